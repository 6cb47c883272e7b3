// Reading an exercise's tasks from ZAD into the task slots.
#pragma once

#include "tutor/exercise/session.h"

namespace exercise {

// Fills slots 1..TaskCount with the first 20 tasks of CurExercise (in the
// order of key PTEK1), in ascending task number, each prepared for its kind.
void LoadTasks();

// The kind's template, hint lines, categories or word list, from the task
// record in the ZAD buffer.
void PrepareSlot(TaskSlot& slot);

}  // namespace exercise
