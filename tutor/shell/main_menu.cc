// KVM: the main menu.
#include "pc/keys.h"
#include "tutor/catalogue/catalogue_pickers.h"
#include "tutor/classes/group_list.h"
#include "tutor/classes/pupil_list.h"
#include "tutor/data/program_state.h"
#include "tutor/exercise/exercise_start.h"
#include "tutor/results/results_deletion.h"
#include "tutor/results/results_review.h"
#include "tutor/screen/center.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/main_menu.h"
#include "tutor/shell/titles.h"
#include "tutor/shell/windows.h"

namespace shell {

namespace {

enum MenuItem {
  kTraining = 1,
  kCreditTest = 2,
  kResults = 3,
  kGroups = 4,
  kPupils = 5,
  kService = 6,
  kExit = 7,
};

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

}  // namespace

void KVM() {
  using pc::key::kCtrlEnter;
  using pc::key::kCtrlEsc;
  using pc::key::kEsc;
  TgmenuWindow& w = Tgmenu();
  data::ProgramState& st = data::State();
  screen::Procedure scope;
  screen::OPEN(w.def);
  screen::SETCURSOR();
  for (;;) {
    w.choice.fill(' ');
    w.title = screen::Center(ZagLine(9), 40);
    screen::ArmExitKeys();
    screen::ACCEPT();
    const int key = screen::KEYCODE();
    if (key == kCtrlEsc) {
      if (ConfirmedExit()) return;
      screen::SELECT(TgmenuWindow::kMenuField);
      continue;
    }
    if (key == kCtrlEnter) {
      screen::CompleteAllFields();
      continue;
    }
    switch (screen::FIELD()) {
      case 1:
        if (key == kEsc) {
          if (ConfirmedExit()) return;
          screen::SELECT(TgmenuWindow::kMenuField);
        }
        break;
      case 2:
        screen::SELECT(key == kEsc ? 1 : TgmenuWindow::kMenuField);
        break;
      case TgmenuWindow::kMenuField:
        ClearPicks(st);
        switch (screen::CHOICE()) {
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
            if (ConfirmedExit()) return;
            screen::SELECT(TgmenuWindow::kMenuField);
            break;
        }
        break;
    }
  }
}

}  // namespace shell
