// TEST1, the exercise for one pupil (both picked first), and UPP, the
// upper-case rule by which answers are compared.
#include "tutor/exercise/exercise_start.h"

#include "tutor/catalogue/catalogue_pickers.h"
#include "tutor/classes/pupil_list.h"
#include "tutor/data/program_state.h"
#include "tutor/data/task_rules.h"
#include "tutor/exercise/exercise_screen.h"
#include "tutor/exercise/key_loop.h"
#include "tutor/exercise/load.h"
#include "tutor/exercise/session.h"
#include "tutor/screen/screen.h"

namespace exercise {
namespace {

bool PickCancelled() {
  if (data::State().PickCancelled != 1) return false;
  data::State().BrowseAction = data::ActionNone;
  return true;
}

}  // namespace

void TEST1() {
  data::ProgramState& state = data::State();
  state.PickPupil = 1;
  classes::SOSGR();
  if (PickCancelled()) return;
  state.PickExercise = 1;
  catalogue::UPRT();
  if (PickCancelled()) return;

  RunExercise();
}

void RunExercise() {
  screen::Procedure scope;  // the exercise screen closes on every return
  OpenExerciseScreen(data::State().TestMode == data::kCreditTest);
  ResetSession();
  LoadTasks();
  if (Session().TaskCount == 0) return;
  SetUpExerciseScreen();
  ExerciseKeyLoop();
}

std::string UPP(std::string_view text) {
  std::string s(text.substr(0, data::kLineWidth));
  s.resize(data::kLineWidth, ' ');
  for (char& c : s) c = data::UpperCase(c);
  return s;
}

}  // namespace exercise
