// The terminal back end: the video memory shown through ncursesw, and the
// keyboard read from the terminal.
#pragma once

namespace pc {

struct TerminalOptions {
  // The last picture stays on the terminal after StopTerminal (a program
  // that runs alone and ends on its picture); otherwise the terminal comes
  // back as it was before the program.
  bool leave_picture = false;
  // SIGTERM, SIGHUP or SIGINT that arrive while the program waits for a key
  // end that wait with EndRequested instead of ending the process at once,
  // so the program can close its files (and end the holds it has) first.
  // A second such signal, or one outside a key wait, ends the process as
  // before.
  bool end_in_key_wait = false;
};

// Thrown by the keyboard's key wait (see TerminalOptions::end_in_key_wait).
// The program cleans up, calls StopTerminal and ends by the signal.
struct EndRequested {
  int signal;
};

// After EndRequested: restores the terminal and ends the process by the
// signal's default action (as if the signal had not been caught).
[[noreturn]] void EndBySignal(int signal);

// Starts the real machine: the terminal (display and keyboard), the system
// clock and the speaker of MakeSpeaker, and installs it as pc::M(). The
// terminal is restored on every way out (normal end, exit, exceptions that
// reach std::terminate, SIGTERM, SIGHUP, SIGINT). Returns false, with a
// message on stderr, when standard input or output is not a terminal, or
// when the locale names a character set other than UTF-8 (under C and
// POSIX the screen is drawn in UTF-8).
bool StartTerminal(const TerminalOptions& options = {});

// Restores the terminal (idempotent); also run at exit.
void StopTerminal();

}  // namespace pc
