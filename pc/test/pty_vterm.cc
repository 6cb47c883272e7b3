/*
 * Runs a program on a pseudo-terminal and keeps a libvterm model of what its screen shows. Pump
 * reads the program's bytes from the master side, appends them to output_ and feeds them to the
 * screen; replies libvterm produces return through Answer to the program. The waits go through
 * WaitFor, which asks a condition and pumps in turn, so the screen follows the program only while
 * a wait, a Send that finds the terminal full, or a direct Pump runs. The end comes in two parts:
 * Reap records the exit status in end_, and Pump sets hung_up_ once the slave side is closed.
 */
#include "pc/test/pty_vterm.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "pc/cp866.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;

// The longest a wait goes without asking its condition again, for
// conditions on things other than the terminal (a pipe, the process).
constexpr int kSliceMs = 10;

// Never negative, since poll takes a negative timeout as no limit.
int MsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// The default test comes first, because libvterm marks a default colour with a flag beside an
// ordinary index or RGB value. Direct red 255, green 128, blue 0 becomes kDirectColour | 0xFF8000;
// without the mark, blue 5 alone would look like index 5.
int Colour(const VTermColor& c, bool fore) {
  if (fore ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return kDefaultColour;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return kDirectColour | c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
}

}  // namespace

// Plain functions for libvterm's C interface; `user` is the VtermScreen given at registration, so
// that object must keep its address.
struct VtermScreen::Callbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = value->boolean;
    return 1;
  }
  static void Output(const char* bytes, size_t len, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (self->answer_) self->answer_({bytes, len});
  }
};

VtermScreen::VtermScreen(int rows, int cols, VtermOptions options) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &Callbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer to this table, not a copy.
  static const VTermScreenCallbacks kCallbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &Callbacks::SetTermProp;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_enable_altscreen(screen_, options.alt_screen ? 1 : 0);
  // The reset comes last, so that the properties it sets already reach SetTermProp.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Write(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VtermScreen::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

// Rows and columns count from 1 here and from 0 in libvterm. An empty cell has 0 as its first
// character and leaves the glyph at ScreenCell's default; combining characters after the first are
// not carried over.
ScreenCell VtermScreen::Cell(int row, int col) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  ScreenCell out;
  if (cell.chars[0] != 0) out.glyph = cell.chars[0];
  out.fore = Colour(cell.fg, true);
  out.back = Colour(cell.bg, false);
  out.bold = cell.attrs.bold;
  out.blink = cell.attrs.blink;
  out.reverse = cell.attrs.reverse;
  return out;
}

// Stops at the right edge: on 80 columns, five cells from column 78 give only 78 to 80.
std::string VtermScreen::Text(int row, int col, int n) const {
  std::string out;
  for (int c = col; c < col + n && c <= cols_; ++c) AppendUtf8(&out, Glyph(row, c));
  return out;
}

int VtermScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermScreen::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::ostream& operator<<(std::ostream& os, const ProgramEnd& end) {
  if (end.signal != 0) return os << "killed by signal " << end.signal;
  return os << "exit code " << end.code;
}

PtyTerminal::PtyTerminal(PtyOptions options)
    : options_(options), screen_(options.rows, options.cols, options.screen) {
  screen_.SetAnswer([this](std::string_view bytes) { Answer(bytes); });
}

PtyTerminal::~PtyTerminal() {
  // forkpty makes the child leader of its own session and group, so its pid also names the group.
  // An ended program is still followed by the kill when the slave side is open, as a child of it
  // may be holding on.
  if (pid_ > 0 && (!end_ || !hung_up_)) {
    // The whole group: a program's own children hold the terminal too.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    // Collects the killed process so that no zombie stays; once end_ is set, that has already been
    // done.
    if (!end_) waitpid(pid_, nullptr, 0);
  }
  if (pidfd_ >= 0) close(pidfd_);
  if (master_ >= 0) close(master_);
}

// The child leaves by _exit, which keeps it from running the parent's exit handlers or flushing
// its copied buffers. Code 126 means the directory could not be entered, 127 that `in_child`
// returned, as it does when execv fails.
bool PtyTerminal::Spawn(const std::function<void()>& in_child, const StartOptions& options) {
  struct winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options_.rows);
  ws.ws_col = static_cast<unsigned short>(options_.cols);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    // TERM comes before the options, which can thus remove or replace it; a name both unset and
    // set ends up set.
    for (const std::string& name : options.unset) unsetenv(name.c_str());
    for (const auto& [name, value] : options.set) setenv(name.c_str(), value.c_str(), 1);
    in_child();
    _exit(127);
  }
  // Close-on-exec keeps programs started later from inheriting this master; non-blocking mode lets
  // Pump read until nothing is left.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Through syscall: glibc 2.36 declares pidfd_open without C linkage. -1
  // on an old kernel: the end is then found by the slices.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  return true;
}

// execv does not search PATH, so argv[0] must be a path; a relative one is resolved after the
// change to options.dir.
bool PtyTerminal::Start(const std::vector<std::string>& argv, const StartOptions& options) {
  if (argv.empty()) return false;
  return Spawn(
      [&] {
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
      },
      options);
}

bool PtyTerminal::Fork(const std::function<int()>& child, const StartOptions& options) {
  return Spawn([&] { _exit(child()); }, options);
}

// Waits once, then drains everything the program has written; true only if bytes came. `also`
// merely ends the wait early and is never read here.
bool PtyTerminal::Pump(int timeout_ms, int also) {
  struct pollfd fds[3];
  nfds_t n = 0;
  if (!hung_up_) fds[n++] = {master_, POLLIN, 0};
  const bool watch_end = !end_ && pidfd_ >= 0;
  if (watch_end) fds[n++] = {pidfd_, POLLIN, 0};
  if (also >= 0) fds[n++] = {also, POLLIN, 0};
  // With nothing to watch, only the time passes.
  if (poll(n == 0 ? nullptr : fds, n, timeout_ms) <= 0) return false;
  // The pidfd sits behind the master in the array, or first when the master is no longer watched.
  if (watch_end && (fds[hung_up_ ? 0 : 1].revents & POLLIN)) Reap(0);
  bool got = false;
  char buf[8192];
  while (!hung_up_) {
    const ssize_t r = read(master_, buf, sizeof buf);
    if (r > 0) {
      const std::string_view piece(buf, static_cast<std::size_t>(r));
      output_.append(piece);
      screen_.Write(piece);  // answers go back from inside
      got = true;
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    // EIO (or 0): no process holds the slave side any more.
    if (r == 0 || errno != EAGAIN) hung_up_ = true;
    break;
  }
  return got;
}

// Runs inside screen_.Write, called from Pump, so it waits with its own poll: pumping here would
// enter libvterm again in the middle of a write.
void PtyTerminal::Answer(std::string_view bytes) {
  if (!options_.answer_queries || hung_up_) return;
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      struct pollfd p{master_, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return;  // the program reads nothing
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

// Never blocks. True means only that a stop was reported, which needs WUNTRACED in `flags`; an end
// is stored in end_ and gives false, because waitpid hands out that status once.
bool PtyTerminal::Reap(int flags) {
  if (end_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG | flags) != pid_) return false;
  if (WIFEXITED(status)) end_ = ExitCode(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) end_ = KilledBy(WTERMSIG(status));
  return WIFSTOPPED(status);
}

// The condition is asked before the time is looked at, so a timeout of 0 still tests it, but reads
// no new output.
bool PtyTerminal::WaitFor(const std::function<bool()>& done, int timeout_ms, int also) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    // Nothing more can come: the program has ended and the terminal is closed.
    if (hung_up_ && end_) return done();
    const int left = MsLeft(end);
    if (left == 0) return done();
    Pump(std::min(left, kSliceMs), also);
  }
}

// Counts characters, not bytes, since Text takes cells: two Cyrillic letters are four bytes but n
// is 2.
bool PtyTerminal::WaitForText(int row, int col, std::string_view utf8, int timeout_ms) {
  int n = 0;
  for (std::size_t pos = 0; pos < utf8.size(); ++n) DecodeUtf8(utf8, &pos);
  return WaitFor([&] { return screen_.Text(row, col, n) == utf8; }, timeout_ms);
}

// `from` is a byte offset into output_, which lets a caller pass over earlier output. Each search
// covers all that follows, so a text split between two reads is found.
bool PtyTerminal::WaitForOutput(std::string_view what, std::size_t from, int timeout_ms) {
  return WaitFor(
      [&] { return from <= output_.size() && output_.find(what, from) != std::string::npos; },
      timeout_ms);
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty() && !hung_up_) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      // Reading here prevents a deadlock in which the program waits to write while this side waits
      // to send.
      Pump(kSliceMs);  // the program may wait for its output to be read
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

void PtyTerminal::Resize(int rows, int cols) {
  struct winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  // The model changes first, because the ioctl makes the kernel send SIGWINCH and the redraw must
  // meet the new size.
  screen_.Resize(rows, cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyTerminal::Signal(int signal) { kill(pid_, signal); }

bool PtyTerminal::Running() {
  Reap(0);
  return !end_;
}

// Both waits share one deadline: with 1000 ms and an end after 300, up to 700 remain for the last
// output. If a child keeps the terminal open that long, the result is still returned; nullopt
// means the program itself had not ended.
std::optional<ProgramEnd> PtyTerminal::WaitExit(int timeout_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  if (!WaitFor([&] { return !Running(); }, timeout_ms)) return std::nullopt;
  // What the program wrote last may still be on its way.
  WaitFor([&] { return hung_up_; }, MsLeft(end));
  return end_;
}

bool PtyTerminal::WaitStopped(int timeout_ms) {
  bool stopped = false;  // a stop is reported once
  WaitFor([&] {
    if (!stopped) stopped = Reap(WUNTRACED);
    return stopped;
  }, timeout_ms);
  return stopped;
}

}  // namespace pc
