#include "pc/term_input.h"

#include "pc/term_signals.h"
#include "pc/terminal.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

TerminalKeyboard::TerminalKeyboard(int in_fd, int wake_fd, int escape_delay_ms, KeySequences extra,
                                   Hooks hooks)
    : in_fd_(in_fd),
      wake_fd_(wake_fd),
      escape_delay_ms_(escape_delay_ms),
      extra_(std::move(extra)),
      hooks_(std::move(hooks)) {}

uint64_t TerminalKeyboard::NowMs() const {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

void TerminalKeyboard::Decode() {
  while (!pending_.empty()) {
    // With a delay of 50, bytes that are 49 ms old may still be the start of a sequence; at 50 ms
    // DecodeKey is told that no more will come.
    const bool final = NowMs() - pending_since_ms_ >= static_cast<uint64_t>(escape_delay_ms_);
    KeyEvent e = DecodeKey(pending_, final, extra_);
    if (e.kind == KeyEvent::kNeedMore) return;
    switch (e.kind) {
      case KeyEvent::kKey: keys_.push_back(e.code); break;
      case KeyEvent::kBreak: break_ = true; break;
      case KeyEvent::kKittyFlags: kitty_reply_ = true; break;
      case KeyEvent::kDeviceAttributes: attributes_reply_ = true; break;
      default: break;
    }
    pending_.erase(0, e.length);
    // The bytes left over begin a new sequence, so their delay starts afresh.
    pending_since_ms_ = NowMs();
  }
}

bool TerminalKeyboard::Wait(int timeout_ms) {
  // An unfinished sequence waits no longer than the escape delay.
  if (!pending_.empty()) {
    uint64_t waited = NowMs() - pending_since_ms_;
    int left = waited >= static_cast<uint64_t>(escape_delay_ms_)
                   ? 0
                   : static_cast<int>(escape_delay_ms_ - waited);
    if (timeout_ms < 0 || left < timeout_ms) timeout_ms = left;
  }
  struct pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  int n = poll(fds, wake_fd_ >= 0 ? 2 : 1, timeout_ms);
  if (n < 0) return false;  // EINTR: a signal; the caller looks again
  if (wake_fd_ >= 0 && (fds[1].revents & POLLIN) && hooks_.wake) hooks_.wake();
  bool got_input = false;
  // POLLNVAL too: a descriptor that is no terminal any more must end the
  // program, not make every poll return at once.
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
    char buf[4096];
    ssize_t got = read(in_fd_, buf, sizeof buf);
    if (got > 0) {
      if (pending_.empty()) pending_since_ms_ = NowMs();
      pending_.append(buf, static_cast<std::size_t>(got));
      got_input = true;
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone: end as on a hang-up (the handler restores).
      raise(SIGHUP);
    }
  }
  Decode();
  return got_input;
}

bool TerminalKeyboard::Ready() {
  if (!keys_.empty() && hooks_.visible && !hooks_.visible()) keys_.clear();
  return !keys_.empty();
}

int TerminalKeyboard::Peek() {
  if (keys_.empty()) Wait(0);
  return Ready() ? keys_.front() : 0;
}

bool TerminalKeyboard::WaitForKey(int timeout_ms) {
  const uint64_t deadline = timeout_ms < 0 ? 0 : NowMs() + static_cast<uint64_t>(timeout_ms);
  // Marks the wait for the signal handlers (graceful ending), also when a
  // hook or the end request leaves it by an exception.
  struct InKeyWait {
    InKeyWait() { SetInKeyWait(true); }
    ~InKeyWait() { SetInKeyWait(false); }
  } in_key_wait;
  for (;;) {
    if (int sig = TakeEndRequest()) throw EndRequested{sig};
    if (Ready()) return true;
    if (hooks_.present) hooks_.present();
    int wait = -1;
    if (timeout_ms >= 0) {
      uint64_t now = NowMs();
      if (now >= deadline) return false;
      wait = static_cast<int>(deadline - now);
    }
    Wait(wait);
  }
}

int TerminalKeyboard::ReadFor(int timeout_ms) {
  if (!WaitForKey(timeout_ms)) return 0;
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

int TerminalKeyboard::Read() { return ReadFor(-1); }

bool TerminalKeyboard::Await(int timeout_ms) { return WaitForKey(timeout_ms); }

void TerminalKeyboard::Flush() {
  // What the terminal has sent so far, read without waiting (a paste may
  // come in several pieces); an unfinished sequence stays for its rest.
  for (int pieces = 0; pieces < 64 && Wait(0); ++pieces) {
  }
  keys_.clear();
}

bool TerminalKeyboard::TakeBreak() {
  // Takes in waiting input without blocking. Several breaks since the last call are reported as
  // one.
  Wait(0);
  bool b = break_;
  break_ = false;
  return b;
}

bool TerminalKeyboard::AwaitProbeReplies(int timeout_ms) {
  const uint64_t deadline = NowMs() + static_cast<uint64_t>(timeout_ms);
  // The probe asks for the attributes last, so a terminal that answers in order has sent its
  // keyboard reply by then.
  while (!attributes_reply_) {
    uint64_t now = NowMs();
    if (now >= deadline) break;
    Wait(static_cast<int>(deadline - now));
  }
  return kitty_reply_;
}

}  // namespace pc
