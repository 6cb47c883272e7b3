// SERV: deleting every stored result after a confirmation.
#include "tutor/results/results_deletion.h"

#include "pc/keys.h"
#include "tutor/data/files.h"
#include "tutor/files/statements.h"
#include "tutor/results/deletion_window.h"
#include "tutor/screen/screen.h"

namespace results {

void SERV() {
  using pc::key::kCtrlEnter;
  using pc::key::kCtrlEsc;
  using pc::key::kEsc;
  ServWindow& w = Serv();
  screen::Procedure scope;
  screen::OPEN(w.def);
  screen::SETCURSOR();
  // Cleared once, when the window opens: the highlight starts on " НЕТ ".
  w.choice.fill(' ');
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
        screen::SELECT(key == kEsc ? 1 : ServWindow::kMenuField);
        break;
      case ServWindow::kMenuField:
        if (screen::CHOICE() == ServWindow::kKeep) return;
        if (screen::CHOICE() == ServWindow::kDelete) {
          // REZ stays shared while it is emptied; the summary file is left
          // alone, since every review rebuilds it from REZ first.
          files::EMPTY(data::REZ);
          return;
        }
        break;
    }
  }
}

}  // namespace results
