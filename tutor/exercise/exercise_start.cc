// TEST1, the exercise for one pupil (both picked first), and UPP, the
// upper-case rule by which answers are compared.
#include "tutor/exercise/exercise_start.h"

#include "pc/cp866.h"
#include "tutor/catalogue/catalogue_pickers.h"
#include "tutor/classes/pupil_list.h"
#include "tutor/data/program_state.h"
#include "tutor/exercise/exercise_screen.h"
#include "tutor/exercise/key_loop.h"
#include "tutor/exercise/load.h"
#include "tutor/exercise/session.h"
#include "tutor/screen/screen.h"

namespace exercise {

using namespace pc::literals;
namespace {

// Both hold ё at position 33, so ё stays ё; Ё is in neither and stays Ё.
constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕёЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_cp;
constexpr std::string_view kSmall = "abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp;
static_assert(kCapitals.size() == 59 && kSmall.size() == 59);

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
  std::string s(text.substr(0, 78));
  s.resize(78, ' ');
  for (char& c : s) {
    std::size_t j = kSmall.find(c);
    if (j != std::string_view::npos) c = kCapitals[j];
  }
  return s;
}

}  // namespace exercise
