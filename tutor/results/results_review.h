// RZAC, REE2 and REE3: the credit results review.
#pragma once

namespace results {

// The credit results of CurPupil for one sub-topic, one row per exercise.
void RZAC();
// The task results of CurExercise.
void REE2();
// The detail of task result CurTask: the pupil's answer beside the correct one.
void REE3();

}  // namespace results
