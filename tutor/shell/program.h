// The program kv around its main procedure: every way out.
#pragma once

#include <string>

namespace shell {

// Installs the Ctrl+Break stop screen for the data files' waits, runs KV and
// returns the exit code: 0 at a normal end and after Esc on a stop screen,
// 255 after the "Program Halt" report of a fatal error. Every open data
// file is closed on every way out. The machine must be installed. After a
// stop screen or a halt, *why (when given) receives what ended the program
// for stderr, in UTF-8 lines: the whole message and the path concerned, or
// the report.
int RunProgram(std::string* why = nullptr);

// The program kv: the terminal started, RunProgram, the terminal restored,
// then *why on stderr. Returns the exit code; SIGTERM, SIGHUP or SIGINT at a
// key wait end the process by that signal once the files are closed.
int Main();

}  // namespace shell
