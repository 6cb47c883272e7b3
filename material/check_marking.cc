// Marking: per category m the check collects, left to right, the letters of
// the cells that carry exactly ZAD:CF[m] on ZAD:CB[m] and compares them with
// the letters of answer line m + 1. A cell reads back a background of 0-7
// only, and uncoloured letters carry the plain 1 on 3. The pupil can give a
// letter the colours of a used category (name not blank, not ending in "-")
// and nothing else, so the task is solvable exactly when every used
// category's colours are showable and unique, every other category's
// colours are carried by no cell and it expects no letters, and the used
// categories' letters can be found in the line in their order on disjoint
// positions.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "material/solvable.h"
#include "material/text.h"
#include "tutor/data/task_rules.h"

namespace material {
namespace {

constexpr std::pair<int, int> kPlain{1, 3};
constexpr long kSearchBudget = 1000000;

bool Used(const std::string& name) {
  std::string n = TrimRight(name);
  return !n.empty() && n.back() != '-';
}

std::string Letters(const std::string& line) {
  std::string out;
  for (char c : line)
    if (data::IsMarkLetter(c)) out.push_back(c);
  return out;
}

std::string Pair(std::pair<int, int> p) {
  return std::to_string(p.first) + " on " + std::to_string(p.second);
}

// Finds positions of the line for every wanted sequence, in order and not
// shared between sequences; false when there are none (or the budget runs
// out, which `*exhausted` tells).
class Embedder {
 public:
  Embedder(const std::string& line, std::vector<std::string> wanted)
      : line_(line), wanted_(std::move(wanted)), taken_(line.size(), false) {}

  bool Run(bool* exhausted) {
    bool ok = Place(0, 0, 0);
    *exhausted = budget_ <= 0;
    return ok;
  }

 private:
  bool Place(std::size_t seq, std::size_t ch, std::size_t from) {
    if (--budget_ <= 0) return false;
    if (seq == wanted_.size()) return true;
    if (ch == wanted_[seq].size()) return Place(seq + 1, 0, 0);
    for (std::size_t p = from; p < line_.size(); ++p) {
      if (taken_[p] || line_[p] != wanted_[seq][ch]) continue;
      taken_[p] = true;
      if (Place(seq, ch + 1, p + 1)) return true;
      taken_[p] = false;
      if (budget_ <= 0) return false;
    }
    return false;
  }

  const std::string& line_;
  std::vector<std::string> wanted_;
  std::vector<bool> taken_;
  long budget_ = kSearchBudget;
};

std::string CategoryName(const Task& task, std::size_t m) {
  return "category " + std::to_string(m) + " (\"" + Shown(task.chv[m - 1]) + "\")";
}

// The letters each category collects when position p carries category
// owner[p] (0: none), as the check collects them.
std::vector<std::string> Collected(const std::string& line, const std::vector<std::size_t>& owner) {
  std::vector<std::string> out(data::kCategories + 1);
  for (std::size_t p = 0; p < line.size(); ++p)
    if (owner[p] != 0 && data::IsMarkLetter(line[p])) out[owner[p]].push_back(line[p]);
  return out;
}

}  // namespace

std::vector<std::string> CreditMarkingProblems(const Task& task) {
  std::vector<std::string> problems;
  for (std::size_t m = 1; m <= data::kCategories; ++m)
    if (Used(task.chv[m - 1]) && Letters(task.pcdm[m]).empty())
      problems.push_back(CategoryName(task, m) +
                         " marks nothing in this credit-test task, so the results review counts "
                         "it as right untouched; use only categories that occur in the line");
  return problems;
}

std::vector<std::string> MarkingWarnings(const Task& task) {
  // The category each position of the line is expected to carry.
  std::vector<std::size_t> owner(task.pscr.size(), 0);
  for (std::size_t m = 1; m <= data::kCategories; ++m)
    for (std::size_t p = 0; p < owner.size(); ++p)
      if (task.pcdm[m][p] != ' ' && data::IsMarkLetter(task.pcdm[m][p]))
        owner[p] = m;
  const std::vector<std::string> expected = Collected(task.pscr, owner);
  for (std::size_t p = 0; p < owner.size(); ++p) {
    for (std::size_t q = p + 1; q < owner.size(); ++q) {
      if (owner[p] == 0 || owner[q] == 0 || owner[p] == owner[q] || task.pscr[p] != task.pscr[q])
        continue;
      std::vector<std::size_t> swapped = owner;
      std::swap(swapped[p], swapped[q]);
      if (Collected(task.pscr, swapped) != expected) continue;
      return {"letters \"" + Shown(std::string(1, task.pscr[p])) + "\" at positions " +
              std::to_string(p + 1) + " and " + std::to_string(q + 1) + " carry " +
              CategoryName(task, owner[p]) + " and " + CategoryName(task, owner[q]) +
              "; marked the other way round they are found right too"};
    }
  }
  return {};
}

std::vector<std::string> MarkingProblems(const Task& task) {
  std::vector<std::string> problems;
  std::vector<std::pair<int, int>> used_pairs;
  std::vector<std::size_t> used;
  for (std::size_t m = 1; m <= data::kCategories; ++m)
    if (Used(task.chv[m - 1])) used.push_back(m);

  auto pair_of = [&](std::size_t m) { return std::pair<int, int>{task.cf[m - 1], task.cb[m - 1]}; };
  for (std::size_t m : used) {
    std::string cat = CategoryName(task, m);
    auto p = pair_of(m);
    if (p.second > 7 || p.first > 31) {
      problems.push_back(cat + ": colours " + Pair(p) + " cannot be shown (background 0-7)");
    } else if (p == kPlain) {
      problems.push_back(cat + ": colours " + Pair(p) + " are those of the plain task text");
    } else if (p.first == p.second) {
      problems.push_back(cat + ": letter colour and background are both " +
                         std::to_string(p.first) + ", the letters would not show");
    }
    for (std::size_t k : used)
      if (k < m && pair_of(k) == p)
        problems.push_back(cat + ": colours " + Pair(p) + " are those of category " +
                           std::to_string(k) + " too");
    used_pairs.push_back(p);
  }

  std::vector<std::string> wanted;
  for (std::size_t m = 1; m <= data::kCategories; ++m) {
    const std::string expected = Letters(task.pcdm[m]);
    bool is_used = Used(task.chv[m - 1]);
    if (is_used) {
      if (!expected.empty()) wanted.push_back(expected);
      continue;
    }
    auto p = pair_of(m);
    bool carried = p == kPlain;
    for (auto q : used_pairs) carried = carried || q == p;
    std::string cat = "category " + std::to_string(m) + " (not used)";
    if (carried)
      problems.push_back(cat + ": colours " + Pair(p) +
                         " are carried by cells of the line; give it a background above 7");
    else if (!expected.empty())
      problems.push_back(cat + ": no key can mark its letters \"" + Shown(expected) + "\"");
  }
  if (!problems.empty()) return problems;

  if (wanted.empty()) return {"task is already solved as shown"};
  bool exhausted = false;
  if (!Embedder(task.pscr, wanted).Run(&exhausted)) {
    problems.push_back(exhausted
                           ? "the categories' letters could not be placed in the line within the "
                             "search limit"
                           : "the categories' letters cannot all be found in the line in their "
                             "order, each letter marked once");
  }
  return problems;
}

}  // namespace material
