/*
 * Builds the shared state on the first call of State and hands out that same object from then on.
 * ResetProgramState assigns a fresh value into it, so references already taken stay valid and see
 * the start values.
 */
#include "tutor/data/program_state.h"

#include "pc/cp866.h"

namespace data {

using namespace pc::literals;

ProgramState::ProgramState()
    : BrowseAction(ActionNone),
      BoxLine{"│"_cp[0]},
      CurTopic(0),
      CurSubtopic(0),
      CurExercise(0),
      CurTask(0),
      CurGroup(0),
      CurPupil(0),
      KeepRunning(0),
      PickTopic(0),
      PickSubtopic(0),
      PickExercise(0),
      PickGroup(0),
      PickPupil(0),
      PickCancelled(0),
      TestMode(kTraining),
      WaitTotal(0),
      WaitCount(0),
      WaitCellsDue(0),
      WaitCellsShown(0),
      WaitPercent(0) {
  FormMessage.fill(' ');
}

ProgramState& State() {
  static ProgramState state;
  return state;
}

void ResetProgramState() { State() = ProgramState(); }

}  // namespace data
