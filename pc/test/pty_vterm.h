// Test support: what a user's terminal would show, read back through
// libvterm.
//
// VtermScreen is the emulator alone, fed bytes by the test (a renderer
// writing into a pipe). PtyTerminal runs a program (or a function in a
// forked child) on a pseudo-terminal whose master feeds a VtermScreen and
// keeps every byte the program wrote. By default it answers the program's
// queries (device attributes, cursor position) as the emulated terminal
// would, so a program that probes its terminal is not left waiting.
//
// Rows and columns count from 1, as on the system's screens.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace pc {

// A cell colour as the terminal holds it: a palette index 0-255,
// kDefaultColour, or kDirectColour | 0xRRGGBB.
constexpr int kDefaultColour = -1;
constexpr int kDirectColour = 0x1000000;

struct ScreenCell {
  char32_t glyph = U' ';  // an erased cell shows a blank
  int fore = kDefaultColour;
  int back = kDefaultColour;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct VtermOptions {
  // As a real terminal: a program on the alternate screen leaves nothing
  // behind unless it draws its picture on the normal one. Off, both
  // screens are one buffer.
  bool alt_screen = true;
};

class VtermScreen {
 public:
  VtermScreen(int rows, int cols, VtermOptions options = {});
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Write(std::string_view bytes);
  void Resize(int rows, int cols);

  // Bytes the emulator answers with (device attributes, cursor reports).
  void SetAnswer(std::function<void(std::string_view)> answer) { answer_ = std::move(answer); }

  ScreenCell Cell(int row, int col) const;
  char32_t Glyph(int row, int col) const { return Cell(row, col).glyph; }
  // n glyphs of a row from col, as UTF-8 (cut at the right edge).
  std::string Text(int row, int col, int n) const;
  std::string Row(int row) const { return Text(row, 1, cols_); }
  int Fore(int row, int col) const { return Cell(row, col).fore; }
  int Back(int row, int col) const { return Cell(row, col).back; }

  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return cursor_visible_; }
  bool AltScreen() const { return alt_screen_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  struct Callbacks;  // libvterm's screen callbacks
  friend struct Callbacks;

  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::function<void(std::string_view)> answer_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
};

// How a program ended: its exit code, or the signal that killed it.
struct ProgramEnd {
  int code = 0;
  int signal = 0;
  bool operator==(const ProgramEnd&) const = default;
};
inline ProgramEnd ExitCode(int code) { return {code, 0}; }
inline ProgramEnd KilledBy(int signal) { return {-1, signal}; }
std::ostream& operator<<(std::ostream& os, const ProgramEnd& end);

struct StartOptions {
  std::string dir;  // working directory; empty: the test's own
  // Environment changes, after TERM=xterm-256color: `unset` first, then `set`.
  std::vector<std::pair<std::string, std::string>> set;
  std::vector<std::string> unset;
};

struct PtyOptions {
  int rows = 25;
  int cols = 80;
  // Off for tests that answer the program's probes by hand.
  bool answer_queries = true;
  VtermOptions screen;
};

class PtyTerminal {
 public:
  explicit PtyTerminal(PtyOptions options = {});
  ~PtyTerminal();  // kills the program's process group if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts argv[0] (a path) with argv. False when the pseudo-terminal or
  // the process cannot be made; a program that cannot be run ends with 127,
  // a directory that cannot be entered with 126.
  bool Start(const std::vector<std::string>& argv, const StartOptions& options = {});
  // Runs `child` in the forked child on the terminal; its result is the
  // exit code.
  bool Fork(const std::function<int()>& child, const StartOptions& options = {});

  // Reads output until `done` holds, the terminal hangs up (every holder
  // of its slave side has gone) or timeout_ms pass; returns `done`. `done`
  // is asked again after every piece of output, when `also` (a descriptor
  // that `done` reads, -1 for none) has data, and at least every 10 ms.
  bool WaitFor(const std::function<bool()>& done, int timeout_ms, int also = -1);
  // Waits until the row shows `utf8` from column col.
  bool WaitForText(int row, int col, std::string_view utf8, int timeout_ms);
  // Waits until the bytes written from offset `from` on contain `what`.
  bool WaitForOutput(std::string_view what, std::size_t from, int timeout_ms);

  void Send(std::string_view bytes);
  // The terminal's new size; the program gets SIGWINCH.
  void Resize(int rows, int cols);
  void Signal(int signal);

  // True while the program has not ended (reaps it once it has).
  bool Running();
  // How the program ended, once it did within timeout_ms. Output is read
  // meanwhile (so the program never blocks on a full terminal) and, after
  // the end, until the terminal hangs up or the time is over.
  std::optional<ProgramEnd> WaitExit(int timeout_ms);
  // True once the program is stopped (SIGSTOP) within timeout_ms.
  bool WaitStopped(int timeout_ms);

  const VtermScreen& screen() const { return screen_; }
  std::string Row(int row) const { return screen_.Row(row); }
  std::string Text(int row, int col, int n) const { return screen_.Text(row, col, n); }
  int Fore(int row, int col) const { return screen_.Fore(row, col); }
  int Back(int row, int col) const { return screen_.Back(row, col); }
  bool AltScreen() const { return screen_.AltScreen(); }
  // Every byte the program wrote.
  const std::string& Output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  bool Spawn(const std::function<void()>& in_child, const StartOptions& options);
  // Reads what is there within timeout_ms (or until `also` has data);
  // false when nothing came from the terminal.
  bool Pump(int timeout_ms, int also = -1);
  void Answer(std::string_view bytes);
  // Takes the program's end if it has come; true when it reports a stop
  // instead (with WUNTRACED in flags).
  bool Reap(int flags);

  PtyOptions options_;
  VtermScreen screen_;
  int master_ = -1;
  pid_t pid_ = -1;
  int pidfd_ = -1;  // readable once the program has ended
  std::optional<ProgramEnd> end_;
  bool hung_up_ = false;
  std::string output_;
};

}  // namespace pc
