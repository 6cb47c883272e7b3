/*
 * Sends a stored task to the check of its kind, chosen by vz. A value outside the four kinds
 * yields a list with one problem, not an empty one, so it does not pass as workable.
 */
#include "material/solvable.h"

#include "material/text.h"
#include "pc/cp866.h"

namespace material {

std::string Shown(const std::string& s) { return pc::FromCp866(TrimRight(s)); }

std::vector<std::string> TaskProblems(const Task& task) {
  switch (task.vz) {
    case data::KindLetters: return LettersProblems(task);
    case data::KindMarking: return MarkingProblems(task);
    case data::KindSpacing: return SpacingProblems(task);
    case data::KindWordOrder: return WordOrderProblems(task);
    default: return {"kind " + std::to_string(task.vz) + " is no task kind (1 to 4)"};
  }
}

}  // namespace material
