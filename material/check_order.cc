// Word order: a swap exchanges two neighbouring words and keeps the blanks
// between them, so the rows a pupil can reach are exactly the line's words
// in any order over the line's own pattern of blanks. The check compares
// all 78 characters with answer line 1.
#include <algorithm>
#include <string>
#include <vector>

#include "material/solvable.h"

namespace material {
namespace {

struct Shape {
  std::vector<std::size_t> starts, lengths;
  std::vector<std::string> words;
};

Shape Split(const std::string& s) {
  Shape out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    out.starts.push_back(i);
    out.lengths.push_back(j - i);
    out.words.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The blanks in front of each word: the same for every reachable row.
std::vector<std::size_t> Gaps(const Shape& s) {
  std::vector<std::size_t> gaps;
  std::size_t end = 0;
  for (std::size_t i = 0; i < s.starts.size(); ++i) {
    gaps.push_back(s.starts[i] - end);
    end = s.starts[i] + s.lengths[i];
  }
  return gaps;
}

}  // namespace

std::vector<std::string> WordOrderProblems(const Task& task) {
  const std::string& target = task.pcdm[0];
  if (task.pscr == target) return {"task is already solved as shown"};
  Shape line = Split(task.pscr), answer = Split(target);
  std::vector<std::string> a = line.words, b = answer.words;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) return {"answer is not a reordering of the line's words"};
  if (Gaps(line) != Gaps(answer))
    return {"answer does not keep the line's blanks between the words (a swap keeps them)"};
  return {};
}

}  // namespace material
