// SERV: deleting every stored result after a confirmation.
#include "tutor/results/results_deletion.h"

#include "tutor/data/files.h"
#include "tutor/files/statements.h"
#include "tutor/results/deletion_window.h"
#include "tutor/screen/screen.h"

namespace results {

void SERV() {
  ServWindow& w = Serv();
  screen::Procedure scope;
  // The choice is blanked once, when the window opens: the highlight starts
  // on " НЕТ ".
  screen::RunMenuDialog({.window = &w.def,
                         .choice = screen::Var(w.choice),
                         .menu_field = ServWindow::kMenuField,
                         .picked = [](int choice) {
                           if (choice == ServWindow::kKeep) return screen::MenuStep::kLeave;
                           if (choice != ServWindow::kDelete) return screen::MenuStep::kStay;
                           // REZ stays shared while it is emptied; the summary file is left
                           // alone, since every review rebuilds it from REZ first.
                           files::EMPTY(data::REZ);
                           return screen::MenuStep::kLeave;
                         }});
}

}  // namespace results
