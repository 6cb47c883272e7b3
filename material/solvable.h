// Whether a compiled task can be solved by the keys its kind allows. Each
// check plays the tutor's own editing and answer-check rules on the stored
// record; none of them trusts how the source was written.
#pragma once

#include <string>
#include <vector>

#include "material/model.h"

namespace material {

// The reasons the task cannot be solved, or is solved before any key;
// empty when it is workable.
std::vector<std::string> TaskProblems(const Task& task);

// One check per kind, as TaskProblems dispatches them.
std::vector<std::string> LettersProblems(const Task& task);
std::vector<std::string> MarkingProblems(const Task& task);
std::vector<std::string> SpacingProblems(const Task& task);
std::vector<std::string> WordOrderProblems(const Task& task);

// Marking tasks beyond solvability. A task of an exercise used in the credit
// test must not give a category away: the results review counts a used
// category that expects no letters as right when left alone. And the check,
// which compares letters and not positions, must not accept a wrong marking
// that merely trades two equal letters between categories.
std::vector<std::string> CreditMarkingProblems(const Task& task);
std::vector<std::string> MarkingWarnings(const Task& task);

// `s` as the messages show a code page 866 text: UTF-8, trailing blanks cut.
std::string Shown(const std::string& s);

}  // namespace material
