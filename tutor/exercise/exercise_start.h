// TEST1 and UPP: the exercise in training or as a credit test, and the
// upper-case rule its answers are compared by.
#pragma once

#include <string>
#include <string_view>

namespace exercise {

// The exercise CurExercise for pupil CurPupil (both picked first), in the
// mode TestMode.
void TEST1();

// The exercise CurExercise once both are picked: the screen, the tasks and
// the key loop, until the exercise is left.
void RunExercise();

// The text, as a STRING(78), in upper case. The caller's text is never
// changed: the parameter is a copy.
std::string UPP(std::string_view text);

}  // namespace exercise
