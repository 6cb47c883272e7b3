// KV, the main procedure.
#include "tutor/screen/screen.h"
#include "tutor/shell/main_menu.h"
#include "tutor/shell/startup.h"

namespace shell {

void KV() {
  screen::SETCOLOR(7, 0);
  screen::BLANK();
  screen::HELP("ZENKA.HLP");
  // The screen is not cleared after these two: the progress box and the
  // menu open over the title program's last picture and give it back when
  // they close.
  G_RUNPROC("PCXSHOW.EXE L.PCX /Q");
  G_RUNPROC("XQPRUN.EXE");
  G_OPENFILES();
  screen::SETCOLOR();
  KVM();
}

}  // namespace shell
