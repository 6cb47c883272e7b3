// KVM: the main menu.
#include "tutor/catalogue/catalogue_pickers.h"
#include "tutor/classes/group_list.h"
#include "tutor/classes/pupil_list.h"
#include "tutor/data/program_state.h"
#include "tutor/exercise/exercise_start.h"
#include "tutor/results/results_deletion.h"
#include "tutor/results/results_review.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/main_menu.h"
#include "tutor/shell/titles.h"
#include "tutor/shell/windows.h"

namespace shell {

namespace {

// The values are the choice numbers that Picked receives, so they must follow the order of the
// menu's items.
enum MenuItem {
  kTraining = 1,
  kCreditTest = 2,
  kResults = 3,
  kGroups = 4,
  kPupils = 5,
  kService = 6,
  kExit = 7,
};

// The picks live in the shared program state, so they are reset before each choice is acted on;
// otherwise a procedure could start with a topic, group or pupil left by the previous one.
void ClearPicks(data::ProgramState& st) {
  st.PickTopic = 0;
  st.PickSubtopic = 0;
  st.PickExercise = 0;
  st.PickGroup = 0;
  st.PickPupil = 0;
  st.PickCancelled = 0;
}

// EXIIT, then true when the user confirmed leaving.
bool ConfirmedExit() {
  EXIIT();
  return data::State().KeepRunning == 0;
}

// Runs the chosen procedure to its end and then stays in the menu. Training and the credit test
// both start TEST1 and differ only in TestMode, which must therefore be set before the call.
screen::MenuStep Picked(int choice) {
  data::ProgramState& st = data::State();
  ClearPicks(st);
  switch (choice) {
    case kTraining:
      st.TestMode = data::kTraining;
      exercise::TEST1();
      break;
    case kCreditTest:
      st.TestMode = data::kCreditTest;
      exercise::TEST1();
      break;
    case kResults:
      results::RZAC();
      break;
    case kGroups:
      classes::GSPR();
      break;
    case kPupils:
      classes::SOSGR();
      break;
    case kService:
      results::SERV();
      break;
    case kExit:
      // Leaves the decision to ConfirmedExit, the same question that Esc asks, so this item does
      // not end the menu by itself.
      return screen::MenuStep::kCancel;
  }
  return screen::MenuStep::kStay;
}

}  // namespace

void KVM() {
  TgmenuWindow& w = Tgmenu();
  screen::Procedure scope;
  // Esc, Ctrl+Esc and "ВЫХОД В DOS" all ask EXIIT; the highlight starts on
  // the first item at every pass.
  screen::RunMenuDialog({.window = &w.def,
                         .choice = screen::Var(w.choice),
                         .menu_field = TgmenuWindow::kMenuField,
                         .each_pass =
                             [&w] {
                               // Blanking the variable drops the previous pick.
                               w.choice.fill(' ');
                               w.title = screen::Center(ZagLine(9), 40);
                             },
                         .confirm_leave = ConfirmedExit,
                         .picked = Picked});
}

}  // namespace shell
