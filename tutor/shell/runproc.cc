// G_RUNPROC: a command through the command interpreter.
//
// The interpreter is COMSPEC's, else /bin/sh (pc/shell.h). Only the
// command's ending matters: its exit code is not looked at, the screen is
// repainted from the video memory when it ends (so whatever the child or
// its interpreter wrote to the terminal is painted over), and an
// interpreter's complaint about a program that is not there goes to
// /dev/null instead of over the screen.
#include <string>

#include "pc/shell.h"
#include "tutor/screen/screen.h"
#include "tutor/shell/startup.h"

namespace shell {

void G_RUNPROC(std::string_view command) {
  // The parameter is a STRING(20): the argument cut or padded to it.
  std::string param(command.substr(0, 20));
  param.resize(20, ' ');
  screen::SETCURSOR(25, 1);
  const std::size_t first = param.find_first_not_of(' ');
  std::string_view trimmed;
  if (first != std::string::npos)
    trimmed = std::string_view(param).substr(first, param.find_last_not_of(' ') - first + 1);
  screen::SETCURSOR(25, 1);
  pc::RunCommand(trimmed);
}

}  // namespace shell
