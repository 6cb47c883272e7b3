// The exercise screen's cursor, its key loop and the idle runner on the frame.
#pragma once

#include <functional>

namespace exercise {

// Polls without a key before the runner starts, and the real time of one
// poll: about 5 s of quiet, then one runner step about every 30 ms.
constexpr int kIdlePolls = 500;
constexpr int kPollMs = 10;
constexpr int kRunnerLitMs = 20;

// Hides the text cursor, puts the cursor and the runner at their start and
// shows the task rows (the window is open and the slots are loaded).
void SetUpExerciseScreen();
// Runs until LeaveExercise.
void ExerciseKeyLoop();
// Moves the highlight to CursorRow, CursorColumn (and the title and hint
// lines with it when the row has changed).
void RedrawCursor();
// One step of the runner.
void FrameRunnerStep();
// Ends the exercise: the key loop stops and TEST1 returns.
void LeaveExercise();
// Tests: called at every poll that finds no key.
void SetIdlePollHook(std::function<void()> hook);

// F1 on an unsolved task: its rule pages.
void ShowRulePages();

}  // namespace exercise
