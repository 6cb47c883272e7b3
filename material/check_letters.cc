// Letters: the pupil's row starts as the task line; at every position whose
// template class accepts keys the cell may end up holding any character the
// class lets a key type, or the line's own character (Del brings it back).
// The check strips the blanks from row and answer and compares them, through
// data::UpperCase unless the template holds the case mark. Solvable exactly
// when some choice of cell contents gives the stripped answer: a position
// that can hold a blank may drop out of the row.
#include <bitset>
#include <string>
#include <vector>

#include "material/solvable.h"
#include "pc/cp866.h"
#include "tutor/data/task_rules.h"

namespace material {
namespace {

std::string StripBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

std::string Char(uint8_t c) { return pc::FromCp866(std::string(1, static_cast<char>(c))); }

}  // namespace

std::vector<std::string> LettersProblems(const Task& task) {
  // Loading leaves template position 78 blank, whatever the record holds.
  std::string tmpl = task.pctr;
  tmpl[data::kLineWidth - 1] = ' ';
  const bool exact_case = tmpl.find(data::CaseMark) != std::string::npos;
  auto same = [&](uint8_t a, uint8_t b) {
    if (exact_case) return a == b;
    return data::UpperCase(static_cast<char>(a)) == data::UpperCase(static_cast<char>(b));
  };

  const std::string answer = StripBlanks(task.pcdm[0]);
  const std::size_t n = answer.size();
  if (n == 0) return {"the answer is empty"};

  std::vector<std::bitset<256>> options(data::kLineWidth);
  for (std::size_t i = 0; i < data::kLineWidth; ++i) {
    options[i] = data::TypeableChars(tmpl[i]);
    options[i].set(static_cast<uint8_t>(task.pscr[i]));
  }

  // reach[i][j]: the first i cells can give the first j answer characters.
  std::vector<std::vector<char>> reach(data::kLineWidth + 1, std::vector<char>(n + 1, 0));
  reach[0][0] = 1;
  for (std::size_t i = 0; i < data::kLineWidth; ++i) {
    for (std::size_t j = 0; j <= n; ++j) {
      if (!reach[i][j]) continue;
      if (options[i].test(' ')) reach[i + 1][j] = 1;
      if (j < n) {
        for (std::size_t c = 0; c < 256; ++c) {
          if (c != ' ' && options[i].test(c) &&
              same(static_cast<uint8_t>(c), static_cast<uint8_t>(answer[j]))) {
            reach[i + 1][j + 1] = 1;
            break;
          }
        }
      }
    }
  }

  std::vector<std::string> problems;
  if (!reach[data::kLineWidth][n]) {
    std::size_t best = 0;
    for (std::size_t i = 0; i <= data::kLineWidth; ++i)
      for (std::size_t j = 0; j <= n; ++j)
        if (reach[i][j] && j > best) best = j;
    if (best < n) {
      // Named by its place in the answer line as written, blanks counted.
      std::size_t at = 0;
      for (std::size_t seen = 0; at < task.pcdm[0].size(); ++at)
        if (task.pcdm[0][at] != ' ' && seen++ == best) break;
      problems.push_back("answer cannot be reached through the template: no position can give the "
                         "answer's character at position " + std::to_string(at + 1) + " (\"" +
                         Char(static_cast<uint8_t>(answer[best])) + "\") after the ones before it");
    } else {
      // The whole answer fits, but some later character of the line can
      // neither be blanked nor belongs to the answer.
      std::size_t last = 0;
      for (std::size_t i = 0; i <= data::kLineWidth; ++i)
        if (reach[i][n]) last = i;
      problems.push_back("answer cannot be reached through the template: the line's character at "
                         "position " + std::to_string(last + 1) + " (\"" +
                         Char(static_cast<uint8_t>(task.pscr[last])) +
                         "\") stays in the pupil's line but not in the answer");
    }
  }

  const std::string line = StripBlanks(task.pscr);
  bool solved = line.size() == n;
  for (std::size_t j = 0; solved && j < n; ++j)
    solved = same(static_cast<uint8_t>(line[j]), static_cast<uint8_t>(answer[j]));
  if (solved) problems.push_back("task is already solved as shown");
  return problems;
}

}  // namespace material
