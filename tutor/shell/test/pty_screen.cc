/*
 * Runs a child program behind a pseudo-terminal and feeds what it writes into a libvterm screen,
 * from which the cell readers take glyphs and colours. Output moves only in Pump, which the
 * waiting methods call and Send calls when a write does not go through, so a reader shows the
 * screen as of the last pump. Start must succeed before the program is sent input or waited for.
 * The exit status is kept once collected, so the pid is not waited for again.
 */
#include "tutor/shell/test/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>

#include "pc/cp866.h"

namespace shell::test {

namespace {

using Clock = std::chrono::steady_clock;

// A deadline already past gives 0, because poll would take a negative timeout as a wait without
// end.
int MsLeft(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

PtyScreen::PtyScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
}

PtyScreen::~PtyScreen() {
  // Only a child not yet waited for is killed, as the system may give a collected pid to another
  // process. The waitpid leaves no zombie behind.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int st = 0;
    waitpid(pid_, &st, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

bool PtyScreen::Start(const std::vector<std::string>& argv, const std::string& dir, const Env& set,
                      const std::vector<std::string>& unset) {
  struct winsize ws = {};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) return false;
  // The child unsets names before it sets them, so a name in both lists ends up set, and `set` can
  // replace the TERM given here. It leaves through _exit, which skips the exit handlers and stdio
  // buffers inherited from the test: 126 for a failed chdir, 127 for a failed exec.
  if (pid_ == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    for (const auto& name : unset) unsetenv(name.c_str());
    setenv("TERM", "xterm-256color", 1);
    for (const auto& [name, value] : set) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // Without O_NONBLOCK the read loop in Pump would hang once the pending output is used up.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

void PtyScreen::Pump(int timeout_ms) {
  struct pollfd p = {master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char buf[8192];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) break;
    output_.append(buf, static_cast<std::size_t>(n));
    vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    // Answers to the program's queries (cursor position, device
    // attributes) go back as a terminal would send them.
    char answer[256];
    std::size_t len;
    while ((len = vterm_output_read(vt_, answer, sizeof answer)) > 0) {
      if (write(master_, answer, len) < 0) break;
    }
  }
}

bool PtyScreen::WaitFor(const std::function<bool()>& done, int timeout_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (MsLeft(end) == 0) return done();
    // Slices of at most 20 ms let the condition be tested again between reads: 50 ms left gives
    // waits of about 20, 20 and 10.
    Pump(MsLeft(end) < 20 ? MsLeft(end) : 20);
  }
}

bool PtyScreen::WaitForText(int row, int col, std::string_view utf8, int timeout_ms) {
  // Text counts cells, not bytes, so the code points are counted first: "МЕНЮ" is 8 bytes but 4
  // cells.
  const int n = [&] {
    int count = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
      pc::DecodeUtf8(utf8, &pos);
      ++count;
    }
    return count;
  }();
  return WaitFor([&] { return Text(row, col, n) == utf8; }, timeout_ms);
}

void PtyScreen::Send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    // The program may not be reading because its own output has filled the terminal, so that
    // output is drained before the next try.
    if (n <= 0) {
      Pump(10);
      continue;
    }
    done += static_cast<std::size_t>(n);
  }
}

std::optional<int> PtyScreen::WaitExit(int timeout_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!status_) {
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      // A death by signal is reported as shells do it: SIGKILL, number 9, gives 137.
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      break;
    }
    if (MsLeft(end) == 0) break;
    Pump(10);
  }
  // One last read picks up what the program wrote just before it ended.
  if (status_) Pump(0);
  return status_;
}

std::string PtyScreen::Text(int row, int col, int n) const {
  VTermScreen* screen = vterm_obtain_screen(vt_);
  std::string out;
  // Columns count from 1 and stop at the right edge: col 78 with n 10 on 80 columns gives 3 cells.
  for (int c = col - 1; c < col - 1 + n && c < cols_; ++c) {
    VTermScreenCell cell;
    VTermPos pos = {row - 1, c};
    vterm_screen_get_cell(screen, pos, &cell);
    char32_t cp = cell.chars[0] ? cell.chars[0] : U' ';
    pc::AppendUtf8(&out, cp);
  }
  return out;
}

std::string PtyScreen::Row(int row) const { return Text(row, 1, cols_); }

namespace {

int Index(const VTermColor& c) {
  // The default colour is tested first because libvterm keeps it as a flag beside an ordinary
  // colour value.
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  // The high bit keeps direct colours apart from palette indexes: RGB 0, 0, 5 becomes 0x1000005,
  // not 5.
  return 0x1000000 | c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
}

}  // namespace

int PtyScreen::Fore(int row, int col) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row - 1, col - 1}, &cell);
  return Index(cell.fg);
}

int PtyScreen::Back(int row, int col) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row - 1, col - 1}, &cell);
  return Index(cell.bg);
}

}  // namespace shell::test
