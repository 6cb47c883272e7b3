// Spacing: Space at a marked position with a character inserts a blank in
// front of it; Del at a marked blank removes it; both shift the template
// with the text, so marks move, get lost and get taken over. The check
// compares the whole 78-character line with answer line 1.
//
// Seen as marks on the elements of the line: Space on a marked character
// puts a marked blank in front of it and unmarks the character; Del on a
// marked blank removes it and marks the element after it. Either changes
// only the run of blanks in front of one character and that character's
// mark, so each run can be searched on its own: a run that cannot get the
// answer's number of blanks makes the task unsolvable. The runs' key
// sequences found are then played together on the real line, which proves
// the answer reachable. Only when that fails (the line's 78 positions get
// in the way) a bounded search over whole lines decides.
#include <algorithm>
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
  for (std::size_t i = p + 1; i + 1 < data::kLineWidth; ++i) l->tmpl[i] = l->tmpl[i + 1];
  l->tmpl[data::kLineWidth - 1] = ' ';
  l->text.erase(p, 1);
  l->text.push_back(' ');
  return true;
}

bool Space(Line* l, std::size_t p) {
  if (l->tmpl[p] == ' ' || l->text[p] == ' ') return false;
  if (p + 1 < data::kLineWidth) {
    for (std::size_t i = data::kLineWidth - 1; i >= p + 2; --i) l->tmpl[i] = l->tmpl[i - 1];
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
  for (std::size_t step = 0; step < 4 * data::kLineWidth; ++step) {
    std::size_t i = 0;
    while (i < data::kLineWidth && l.text[i] == target[i]) ++i;
    if (i == data::kLineWidth) return true;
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
    for (std::size_t p = 0; p < data::kLineWidth; ++p) {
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

// A run of blanks in front of one character: the blanks' marks, then the
// character's mark.
struct Run {
  std::vector<bool> blanks;
  bool mark = false;
  bool operator==(const Run&) const = default;
};

struct RunOp {
  bool space;         // Space on the character, else Del on blank `blank`
  std::size_t blank;
};

std::string RunKey(const Run& r) {
  std::string k(r.blanks.size() + 1, '0');
  for (std::size_t i = 0; i < r.blanks.size(); ++i) k[i] = r.blanks[i] ? '1' : '0';
  k.back() = r.mark ? '1' : '0';
  return k;
}

// 1 with *plan set, 0 unreachable, -1 bound exhausted.
int SearchRun(const Run& start, std::size_t want, std::vector<RunOp>* plan) {
  struct Node {
    Run run;
    std::size_t parent;
    RunOp op;
  };
  std::vector<Node> nodes{{start, 0, {}}};
  std::unordered_set<std::string> seen{RunKey(start)};
  for (std::size_t at = 0; at < nodes.size(); ++at) {
    if (nodes[at].run.blanks.size() == want) {
      plan->clear();
      for (std::size_t n = at; n != 0; n = nodes[n].parent) plan->push_back(nodes[n].op);
      std::reverse(plan->begin(), plan->end());
      return 1;
    }
    std::vector<std::pair<Run, RunOp>> next;
    const Run& r = nodes[at].run;
    if (r.mark && r.blanks.size() < data::kLineWidth) {
      Run n = r;
      n.blanks.push_back(true);
      n.mark = false;
      next.push_back({n, {true, 0}});
    }
    for (std::size_t j = 0; j < r.blanks.size(); ++j) {
      if (!r.blanks[j]) continue;
      Run n = r;
      n.blanks.erase(n.blanks.begin() + static_cast<long>(j));
      if (j < n.blanks.size()) n.blanks[j] = true;
      else n.mark = true;
      next.push_back({n, {false, j}});
    }
    for (auto& [n, op] : next) {
      if (!seen.insert(RunKey(n)).second) continue;
      if (seen.size() > kStateBudget) return -1;
      nodes.push_back({n, at, op});
    }
  }
  return 0;
}

// The position of the k-th character (0-based) that is not a blank.
std::size_t CharAt(const std::string& text, std::size_t k) {
  for (std::size_t p = 0; p < text.size(); ++p)
    if (text[p] != ' ' && k-- == 0) return p;
  return text.size();
}

// 1 solvable, 0 a run cannot be done, -1 undecided; *bad_char names the
// character whose run failed.
int ByRuns(const Line& start, const std::string& target, std::size_t* bad_char) {
  const std::size_t n = NonBlanks(target).size();
  std::vector<std::vector<RunOp>> plans(n);
  bool exhausted = false;
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = CharAt(start.text, k), from = k == 0 ? 0 : CharAt(start.text, k - 1) + 1;
    std::size_t tp = CharAt(target, k), tfrom = k == 0 ? 0 : CharAt(target, k - 1) + 1;
    Run run;
    for (std::size_t i = from; i < p; ++i) run.blanks.push_back(start.tmpl[i] != ' ');
    run.mark = start.tmpl[p] != ' ';
    int found = SearchRun(run, tp - tfrom, &plans[k]);
    if (found == 0) {
      *bad_char = p;
      return 0;
    }
    if (found < 0) exhausted = true;
  }
  if (exhausted) return -1;
  // Right to left, runs that shrink first, so that earlier runs keep their
  // positions and the line has room.
  Line l = start;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = n; k-- > 0;) {
      std::size_t p = CharAt(l.text, k), from = k == 0 ? 0 : CharAt(l.text, k - 1) + 1;
      std::size_t tp = CharAt(target, k), tfrom = k == 0 ? 0 : CharAt(target, k - 1) + 1;
      bool shrinks = tp - tfrom <= p - from;
      if (shrinks != (pass == 0)) continue;
      for (const RunOp& op : plans[k]) {
        p = CharAt(l.text, k);
        from = k == 0 ? 0 : CharAt(l.text, k - 1) + 1;
        if (!(op.space ? Space(&l, p) : Del(&l, from + op.blank))) return -1;
      }
    }
  }
  return l.text == target ? 1 : -1;
}

}  // namespace

std::vector<std::string> SpacingProblems(const Task& task) {
  Line start{task.pscr, task.pctr};
  start.tmpl[data::kLineWidth - 1] = ' ';  // as loading leaves it
  const std::string& target = task.pcdm[0];
  if (task.pscr == target) return {"task is already solved as shown"};
  if (NonBlanks(task.pscr) != NonBlanks(target))
    return {"answer is not the line with blanks inserted or removed"};
  if (Greedy(start, target)) return {};
  std::size_t bad_char = 0;
  int by_runs = ByRuns(start, target, &bad_char);
  if (by_runs == 1) return {};
  if (by_runs == 0)
    return {"answer cannot be reached by Space and Del at the marked positions (the blanks in "
            "front of position " + std::to_string(bad_char + 1) + ")"};
  switch (Search(start, target)) {
    case 1: return {};
    case 0: return {"answer cannot be reached by Space and Del at the marked positions"};
    default:
      return {"answer was not reached by Space and Del within the search limit; mark fewer "
              "positions"};
  }
}

}  // namespace material
