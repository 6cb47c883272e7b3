// The program kv around its main procedure: every way out.
#pragma once

namespace shell {

// Installs the Ctrl+Break stop screen for the data files' waits, runs KV and
// returns the exit code: 0 at a normal end and after Esc on a stop screen,
// 255 after the "Program Halt" report of a fatal error. Every open data
// file is closed on every way out. The machine must be installed.
int RunProgram();

}  // namespace shell
