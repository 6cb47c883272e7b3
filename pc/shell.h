// Running a command through the command interpreter, as kv starts its
// picture viewer and the title program.
//
// The interpreter is the one COMSPEC names, else /bin/sh. A first word
// named the DOS way (XQPRUN.EXE) is looked for under its Linux name
// (xqprun) beside the running program, then on PATH, and the path found
// takes its place; the rest of the command goes to the interpreter as it
// stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

// What a command is run with; CurrentShellEnvironment gives the process's.
struct ShellEnvironment {
  std::string comspec;      // the interpreter; empty: /bin/sh
  std::string path;         // the PATH list, searched after program_dir
  std::string program_dir;  // the running program's directory
};
ShellEnvironment CurrentShellEnvironment();

struct PreparedCommand {
  // The interpreter, its switch ("-c", or "/C" for a DOS-style COMMAND.COM
  // or CMD) and the command as one argument. Empty for a blank command.
  std::vector<std::string> argv;
  // The command's program was not found: the interpreter's complaint about
  // it goes to /dev/null instead of over the screen.
  bool quiet_stderr = false;
};
PreparedCommand PrepareCommand(std::string_view command, const ShellEnvironment& env);

// Runs the command (leading and trailing blanks dropped) and waits for its
// end, with the display suspended meanwhile and repainted after, and SIGINT
// and SIGQUIT ignored by this process while the child runs. Returns the exit
// status: 128 + the signal's number when a signal ended the child, 127 when
// the interpreter could not be started, 0 for a blank command (nothing runs).
int RunCommand(std::string_view command);
int RunCommand(std::string_view command, const ShellEnvironment& env);

}  // namespace pc
