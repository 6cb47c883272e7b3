#include "tutor/shell/program.h"

#include "tutor/files/errors.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/kv.h"
#include "tutor/shell/ten_files.h"

namespace shell {

namespace {

// Closing must not stop the way out: a file that fails to close is left
// to the operating system, which releases its locks when the process ends.
void CloseQuietly() {
  try {
    CloseAllFiles();
  } catch (...) {
  }
}

}  // namespace

int RunProgram() {
  // Enter on the stop screen goes on waiting; Esc throws ProgramExit.
  files::SetBreakHandler([] { screen::STOP("Ctrl-Break"); });
  int code = 0;
  try {
    KV();
  } catch (const screen::ProgramExit& e) {
    code = e.code;
  } catch (const files::Halt& halt) {
    // The report is shown over the screen as the failing statement left
    // it; the files close after the user has read it.
    try {
      screen::ShowHaltReport(halt.lines);
    } catch (const screen::ProgramExit&) {
    }
    code = 255;
  } catch (...) {
    CloseQuietly();
    throw;
  }
  CloseQuietly();
  files::SetBreakHandler(nullptr);
  return code;
}

}  // namespace shell
