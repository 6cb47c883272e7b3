/*
 * Gives the terminal back when a signal ends or stops the program, and takes it again on
 * continuing. SetTerminalRestore stores the bytes and modes ahead of time, so a handler only has
 * to send them. Resizes and continuations also set a flag and put a byte in a pipe, whose read end
 * can be polled; TakeTerminalWake collects the flags. An ending signal may instead be noted for
 * TakeEndRequest while the program waits for a key.
 */
#include "pc/term_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pc {

namespace {

// Prepared outside the handlers; the handlers only read them.
struct Restore {
  char undo[512];
  std::size_t undo_len;
  char redo[512];
  std::size_t redo_len;
  termios original;
  termios program;
  bool have_modes;
};
Restore g_restore{};
volatile sig_atomic_t g_restore_ready = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_undone = 0;  // the terminal was given back by SIGTSTP
volatile sig_atomic_t g_graceful = 0;
volatile sig_atomic_t g_in_key_wait = 0;
volatile sig_atomic_t g_end_signal = 0;  // noted, not yet taken by the key wait
volatile sig_atomic_t g_end_taken = 0;   // the program is on its way out
int g_in_fd = 0, g_out_fd = 1;
int g_wake[2] = {-1, -1};
bool g_installed = false;

constexpr int kFatal[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void Wake() {
  if (g_wake[1] >= 0) {
    char c = 1;
    ssize_t ignored = write(g_wake[1], &c, 1);  // a full pipe already wakes the loop
    (void)ignored;
  }
}

void Undo() {
  if (!g_restore_ready) return;
  WriteAll(g_out_fd, g_restore.undo, g_restore.undo_len);
  if (g_restore.have_modes) tcsetattr(g_in_fd, TCSADRAIN, &g_restore.original);
}

void Redo() {
  if (!g_restore_ready) return;
  if (g_restore.have_modes) tcsetattr(g_in_fd, TCSADRAIN, &g_restore.program);
  // After a stop that did not pass through OnStop, such as SIGSTOP, nothing was undone, so only
  // the modes are set again.
  if (g_undone) WriteAll(g_out_fd, g_restore.redo, g_restore.redo_len);
  g_undone = 0;
  g_continued = 1;
  Wake();
}

void OnFatal(int sig) {
  int saved = errno;
  // Only the first signal during a key wait is put off; a second one, or one after TakeEndRequest
  // has taken it, ends the program at once. SIGQUIT is never put off.
  if (g_graceful && g_in_key_wait && !g_end_signal && !g_end_taken && sig != SIGQUIT) {
    g_end_signal = sig;
    Wake();
    errno = saved;
    return;
  }
  Undo();
  // The signal is blocked while its handler runs, so the raise takes effect on return, and the
  // process then dies of that very signal.
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved;
}

void OnStop(int sig) {
  int saved = errno;
  Undo();
  g_undone = 1;
  // The default action must be in place and the signal unblocked, or the raise below would not
  // stop the program at this point.
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT, whose handler runs first
  // In an orphaned process group the stop is ignored: take the terminal
  // back at once.
  if (g_undone) Redo();
  struct sigaction sa{};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  (void)sig;
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  Redo();
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  g_resized = 1;
  Wake();
  errno = saved;
}

void Handle(int sig, void (*fn)(int)) {
  struct sigaction sa{};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

void Copy(const std::string& s, char* dst, std::size_t* len) {
  // Cut at 512 bytes, with no closing zero; the length says how much is valid.
  std::size_t n = s.size() < 512 ? s.size() : 512;
  std::copy_n(s.data(), n, dst);
  *len = n;
}

}  // namespace

void InstallTerminalSignals(int in_fd, int out_fd) {
  g_in_fd = in_fd;
  g_out_fd = out_fd;
  // Kept open by RemoveTerminalSignals, so a later install reuses it. Non-blocking, so a handler
  // never hangs on a full pipe and the drain in TakeTerminalWake ends once it is empty.
  if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  for (int sig : kFatal) Handle(sig, OnFatal);
  Handle(SIGTSTP, OnStop);
  Handle(SIGCONT, OnContinue);
  Handle(SIGWINCH, OnResize);
  g_installed = true;
}

void RemoveTerminalSignals() {
  if (!g_installed) return;
  // Cleared first, so a signal arriving while the handlers are being removed makes Undo and Redo
  // leave the terminal alone.
  g_restore_ready = 0;
  for (int sig : kFatal) signal(sig, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  g_installed = false;
}

void SetTerminalRestore(const std::string& undo, const std::string& redo, const termios& original,
                        const termios& program) {
  // Block the handlers while their data changes.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  Copy(undo, g_restore.undo, &g_restore.undo_len);
  Copy(redo, g_restore.redo, &g_restore.redo_len);
  g_restore.original = original;
  g_restore.program = program;
  g_restore.have_modes = true;
  g_restore_ready = 1;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

int TerminalWakeFd() { return g_wake[0]; }

TerminalWake TakeTerminalWake() {
  char buf[64];
  if (g_wake[0] >= 0)
    while (read(g_wake[0], buf, sizeof buf) > 0) {
    }
  TerminalWake w;
  w.resized = g_resized != 0;
  w.continued = g_continued != 0;
  g_resized = 0;
  g_continued = 0;
  return w;
}

void RestoreTerminalNow() { Undo(); }

void SetGracefulEnd(bool on) { g_graceful = on ? 1 : 0; }
void SetInKeyWait(bool waiting) { g_in_key_wait = waiting ? 1 : 0; }

int TakeEndRequest() {
  int sig = g_end_signal;
  if (sig) {
    // A request is handed out once, while g_end_taken stays set for good.
    g_end_signal = 0;
    g_end_taken = 1;
  }
  return sig;
}

}  // namespace pc
