// EXIIT: the exit confirmation.
#include "pc/keys.h"
#include "tutor/data/program_state.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/main_menu.h"
#include "tutor/shell/windows.h"

namespace shell {

void EXIIT() {
  using pc::key::kCtrlEnter;
  using pc::key::kCtrlEsc;
  using pc::key::kEsc;
  ExiitWindow& w = Exiit();
  data::ProgramState& st = data::State();
  screen::Procedure scope;
  screen::OPEN(w.def);
  screen::SETCURSOR();
  w.choice.fill(' ');
  st.KeepRunning = 1;
  for (;;) {
    screen::ArmExitKeys();
    screen::ACCEPT();
    const int key = screen::KEYCODE();
    if (key == kCtrlEsc) return;
    if (key == kCtrlEnter) {
      screen::CompleteAllFields();
      continue;
    }
    switch (screen::FIELD()) {
      case 1:
        if (key == kEsc) return;
        break;
      case 2:
        screen::SELECT(key == kEsc ? 1 : ExiitWindow::kMenuField);
        break;
      case ExiitWindow::kMenuField:
        if (screen::CHOICE() == 1) {
          st.KeepRunning = 1;
          return;
        }
        if (screen::CHOICE() == 2) {
          st.KeepRunning = 0;
          return;
        }
        break;
    }
  }
}

}  // namespace shell
