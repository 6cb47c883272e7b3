// kv, the tutor.
#include "pc/terminal.h"
#include "tutor/shell/program.h"

int main() {
  pc::TerminalOptions options;
  options.end_in_key_wait = true;  // SIGTERM or SIGHUP at a key wait: close the files first
  if (!pc::StartTerminal(options)) return 1;
  try {
    const int code = shell::RunProgram();
    pc::StopTerminal();
    return code;
  } catch (const pc::EndRequested& end) {
    pc::EndBySignal(end.signal);  // RunProgram has closed the files
  }
}
