// Spacing: Space at a marked position with a character inserts a blank in
// front of it; Del at a marked blank removes it; both shift the template
// with the text, so marks move, get lost and get taken over. The check
// compares the whole 78-character line with answer line 1. The checker
// first plays the obvious way (fix the first difference) and, when that
// meets an unmarked position, searches the reachable lines breadth-first
// within a bound.
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "material/solvable.h"

namespace material {
namespace {

constexpr std::size_t kStateBudget = 50000;

struct Line {
  std::string text, tmpl;
};

bool Del(Line* l, std::size_t p) {
  if (l->tmpl[p] == ' ' || l->text[p] != ' ') return false;
  for (std::size_t i = p + 1; i + 1 < kLineWidth; ++i) l->tmpl[i] = l->tmpl[i + 1];
  l->tmpl[kLineWidth - 1] = ' ';
  l->text.erase(p, 1);
  l->text.push_back(' ');
  return true;
}

bool Space(Line* l, std::size_t p) {
  if (l->tmpl[p] == ' ' || l->text[p] == ' ') return false;
  if (p + 1 < kLineWidth) {
    for (std::size_t i = kLineWidth - 1; i >= p + 2; --i) l->tmpl[i] = l->tmpl[i - 1];
    l->tmpl[p + 1] = ' ';
  }
  l->text.insert(p, 1, ' ');
  l->text.pop_back();
  return true;
}

std::string NonBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

bool Greedy(Line l, const std::string& target) {
  for (std::size_t step = 0; step < 4 * kLineWidth; ++step) {
    std::size_t i = 0;
    while (i < kLineWidth && l.text[i] == target[i]) ++i;
    if (i == kLineWidth) return true;
    bool moved = l.text[i] == ' ' ? Del(&l, i) : Space(&l, i);
    if (!moved) return false;
  }
  return false;
}

// 1 reached, 0 not reachable, -1 bound exhausted.
int Search(const Line& start, const std::string& target) {
  const std::string letters = NonBlanks(target);
  std::unordered_set<std::string> seen;
  std::deque<Line> queue{start};
  seen.insert(start.text + start.tmpl);
  while (!queue.empty()) {
    Line l = queue.front();
    queue.pop_front();
    if (l.text == target) return 1;
    for (std::size_t p = 0; p < kLineWidth; ++p) {
      Line next = l;
      if (!(next.text[p] == ' ' ? Del(&next, p) : Space(&next, p))) continue;
      // A character pushed off the end never comes back.
      if (NonBlanks(next.text) != letters) continue;
      if (!seen.insert(next.text + next.tmpl).second) continue;
      if (seen.size() > kStateBudget) return -1;
      queue.push_back(std::move(next));
    }
  }
  return 0;
}

}  // namespace

std::vector<std::string> SpacingProblems(const Task& task) {
  Line start{task.pscr, task.pctr};
  start.tmpl[kLineWidth - 1] = ' ';  // as loading leaves it
  const std::string& target = task.pcdm[0];
  if (task.pscr == target) return {"task is already solved as shown"};
  if (NonBlanks(task.pscr) != NonBlanks(target))
    return {"answer is not the line with blanks inserted or removed"};
  if (Greedy(start, target)) return {};
  switch (Search(start, target)) {
    case 1: return {};
    case 0: return {"answer cannot be reached by Space and Del at the marked positions"};
    default:
      return {"answer was not reached by Space and Del within the search limit; mark fewer "
              "positions"};
  }
}

}  // namespace material
