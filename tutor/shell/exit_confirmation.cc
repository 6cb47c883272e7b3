// EXIIT: the exit confirmation.
#include "tutor/data/program_state.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/main_menu.h"
#include "tutor/shell/windows.h"

namespace shell {

void EXIIT() {
  ExiitWindow& w = Exiit();
  screen::Procedure scope;
  // Set before the dialog runs, so that ending it without a pick counts as staying; only choice 2
  // below changes it to 0.
  data::State().KeepRunning = 1;
  screen::RunMenuDialog({.window = &w.def,
                         .choice = screen::Var(w.choice),
                         .menu_field = ExiitWindow::kMenuField,
                         .picked = [](int choice) {
                           // 1 "ВОЗВРАТ В ПРОГРАММУ", 2 "ВЫХОД В DOS".
                           if (choice != 1 && choice != 2) return screen::MenuStep::kStay;
                           // Any other choice has already returned kStay, so KeepRunning is
                           // written only for a real answer.
                           data::State().KeepRunning = choice == 1 ? 1 : 0;
                           return screen::MenuStep::kLeave;
                         }});
}

}  // namespace shell
