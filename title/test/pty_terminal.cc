/*
 * Runs a program on a pseudo-terminal and feeds its output into a libvterm screen, whose rows are
 * read back as text. Start comes first, as it sets the descriptor and process id the other calls
 * use. Output is read only in Pump, which WaitFor and WaitExit call in short slices, so the screen
 * stands still between those calls.
 */
#include "pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>

#include "pc/cp866.h"

namespace title {

namespace {

uint64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

}  // namespace

PtyTerminal::PtyTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  // As a real terminal: a program on the alternate screen leaves nothing
  // behind unless it draws its picture on the normal one.
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
}

PtyTerminal::~PtyTerminal() {
  // Once status_ is set the child has been reaped and its pid may be reused, so it must not be
  // signalled.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

bool PtyTerminal::Start(const std::string& program, const Env& set,
                        const std::vector<std::string>& unset) {
  struct winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    for (const auto& [name, value] : set) setenv(name.c_str(), value.c_str(), 1);
    // Runs after the setenv loop, so a name in both lists ends up unset.
    for (const std::string& name : unset) unsetenv(name.c_str());
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; WaitExit then reports 127. _exit skips the exit handlers
    // inherited from the parent.
    _exit(127);
  }
  return true;
}

bool PtyTerminal::Pump(int timeout_ms) {
  struct pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[8192];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  vterm_input_write(vt_, buf, static_cast<size_t>(n));
  // Answers to the program's queries (cursor position, device attributes).
  char answer[1024];
  size_t len;
  while ((len = vterm_output_read(vt_, answer, sizeof answer)) > 0) Send({answer, len});
  return true;
}

bool PtyTerminal::WaitFor(const std::function<bool()>& done, int timeout_ms) {
  uint64_t until = NowMs() + static_cast<uint64_t>(timeout_ms);
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (NowMs() >= until) return false;
    Pump(20);
  }
  return true;
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::optional<int> PtyTerminal::WaitExit(int timeout_ms) {
  uint64_t until = NowMs() + static_cast<uint64_t>(timeout_ms);
  while (!status_ && NowMs() < until) {
    Pump(20);
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  }
  if (!status_) return std::nullopt;
  // What the program wrote last may still be on its way.
  while (Pump(100)) {
  }
  // Ended by a signal, so there is no exit code.
  if (!WIFEXITED(*status_)) return -1;
  return WEXITSTATUS(*status_);
}

std::string PtyTerminal::Row(int row) const {
  VTermScreen* screen = vterm_obtain_screen(vt_);
  std::string out;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell;
    // libvterm counts rows from 0.
    vterm_screen_get_cell(screen, VTermPos{row - 1, col}, &cell);
    // An empty cell becomes a space, which keeps later glyphs in their columns.
    pc::AppendUtf8(&out, cell.chars[0] ? cell.chars[0] : U' ');
  }
  return out;
}

}  // namespace title
