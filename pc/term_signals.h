// Signals of a program that owns the terminal.
//
// SIGTERM, SIGHUP, SIGINT (and SIGQUIT): the terminal is restored (the undo
// bytes are written and the original terminal modes set), then the signal
// is raised again with its default action. SIGTSTP: the same, then the
// process stops; SIGCONT: the program's modes and the redo bytes come back
// and the loop is told to repaint. SIGWINCH only wakes the loop.
//
// The handlers use only write(2), tcsetattr(3) and signal calls: the bytes
// and modes are prepared beforehand, outside the handlers.
#pragma once

#include <termios.h>

#include <string>

namespace pc {

// Installs the handlers (before ncurses starts, so that it installs none
// of its own) and creates the wake pipe.
void InstallTerminalSignals(int in_fd, int out_fd);
void RemoveTerminalSignals();

// What the handlers write and set: `undo` gives the terminal back (ends
// the keyboard protocols, the alternate screen, shows the cursor), `redo`
// takes it again; `original` are the modes the terminal had before the
// program, `program` the ones it runs in.
void SetTerminalRestore(const std::string& undo, const std::string& redo, const termios& original,
                        const termios& program);

// The read end of the pipe the handlers write to; readable after SIGWINCH
// and SIGCONT.
int TerminalWakeFd();
// Empties the wake pipe and tells what happened since the last call.
struct TerminalWake {
  bool resized = false;
  bool continued = false;
};
TerminalWake TakeTerminalWake();

// Writes the undo bytes and sets the original modes (safe to repeat).
void RestoreTerminalNow();

// While graceful ending is on and the program is in a key wait, SIGTERM,
// SIGHUP and SIGINT only note the signal and wake the loop; the key wait
// then takes the note (TakeEndRequest gives the signal, 0 when none).
void SetGracefulEnd(bool on);
void SetInKeyWait(bool waiting);
int TakeEndRequest();

}  // namespace pc
