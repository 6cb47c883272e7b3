// The exercise screen's cursor, its key loop and the idle runner on the frame.
#pragma once

#include <functional>

namespace exercise {

// The waiting on the exercise screen blocks until the next due event: a
// key (seen at once), or after kIdleMs of quiet the runner's first step,
// then one step every kRunnerStepMs, each step's whole time spent in one
// key wait with its cell lit. One wakeup per step, none before the first.
constexpr int kIdleMs = 5000;
constexpr int kRunnerStepMs = 30;

// Hides the text cursor, puts the cursor and the runner at their start and
// shows the task rows (the window is open and the slots are loaded).
void SetUpExerciseScreen();
// Runs until LeaveExercise.
void ExerciseKeyLoop();
// Moves the highlight to CursorRow, CursorColumn (and the title and hint
// lines with it when the row has changed).
void RedrawCursor();
// One step of the runner: its cell lit for a key wait of kRunnerStepMs,
// then painted back in the frame's colours, and the runner moved on. True
// when the wait ended with a key waiting.
bool FrameRunnerStep();
// Ends the exercise: the key loop stops and TEST1 returns.
void LeaveExercise();
// Tests: called at every wakeup of the waiting that finds no key.
void SetIdlePollHook(std::function<void()> hook);

// F1 on an unsolved task: its rule pages.
void ShowRulePages();

}  // namespace exercise
