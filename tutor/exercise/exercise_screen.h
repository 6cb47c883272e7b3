// The exercise screen: the frame, the task area and the key legend.
#pragma once

namespace exercise {

// Opens the full-screen window (it closes with the caller's
// screen::Procedure); in the credit test the legend has no Ctrl+Esc entry.
void OpenExerciseScreen(bool credit_test);

}  // namespace exercise
