// The terminal back end: the video memory shown through ncursesw, and the
// keyboard read from the terminal.
#pragma once

namespace pc {

struct TerminalOptions {
  // The last picture stays on the terminal after StopTerminal (a program
  // that runs alone and ends on its picture); otherwise the terminal comes
  // back as it was before the program.
  bool leave_picture = false;
};

// Starts the real machine: the terminal (display and keyboard), the system
// clock and the speaker of MakeSpeaker, and installs it as pc::M(). The
// terminal is restored on every way out (normal end, exit, exceptions that
// reach std::terminate, SIGTERM, SIGHUP, SIGINT). Returns false, with a
// message on stderr, when standard input or output is not a terminal.
bool StartTerminal(const TerminalOptions& options = {});

// Restores the terminal (idempotent); also run at exit.
void StopTerminal();

}  // namespace pc
