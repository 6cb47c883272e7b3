// kv, the tutor.
#include "pc/terminal.h"
#include "tutor/shell/program.h"

int main() {
  if (!pc::StartTerminal()) return 1;
  const int code = shell::RunProgram();
  pc::StopTerminal();
  return code;
}
