// The keyboard of the terminal back end: raw bytes read from the terminal
// (read(2) after poll(2); the descriptor stays blocking, since a child
// program shares it) and decoded by DecodeKey.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "pc/keydecode.h"
#include "pc/machine.h"

namespace pc {

class TerminalKeyboard : public Keyboard {
 public:
  struct Hooks {
    std::function<void()> present;  // before every wait
    std::function<void()> wake;     // the wake descriptor became readable
    // False while the screen cannot be seen (the terminal is too small):
    // keys typed then are dropped, never acted on unseen.
    std::function<bool()> visible;
  };
  // `wake_fd` may be -1. `escape_delay_ms`: how long an Esc waits for the
  // rest of a sequence.
  TerminalKeyboard(int in_fd, int wake_fd, int escape_delay_ms, KeySequences extra, Hooks hooks);

  int Peek() override;
  int Read() override;
  bool Await(int timeout_ms) override;
  void Flush() override;
  bool TakeBreak() override;

  // Waits at most timeout_ms (-1: for ever) for a key; 0 when none came.
  int ReadFor(int timeout_ms);

  // Waits until the terminal has answered the device attributes request
  // (or timeout_ms has passed); true when it also answered the keyboard
  // protocol probe. Keys typed meanwhile are kept.
  bool AwaitProbeReplies(int timeout_ms);

  void set_extra(KeySequences extra) { extra_ = std::move(extra); }

 private:
  // Reads what the terminal has sent, waiting at most timeout_ms, and
  // decodes it. False when the wait ended without input (its time was up,
  // or a signal cut it short).
  bool Wait(int timeout_ms);
  // The key wait of Read and Await: true once a key is queued, false when
  // timeout_ms (-1: never) have passed.
  bool WaitForKey(int timeout_ms);
  // A key is queued and the screen can be seen (keys typed while it cannot
  // are dropped here).
  bool Ready();
  // Turns the pending bytes into keys, the Ctrl+Break note and the
  // terminal's replies; an unfinished sequence stays pending until the
  // escape delay has passed since it began to arrive.
  void Decode();
  uint64_t NowMs() const;

  int in_fd_, wake_fd_, escape_delay_ms_;
  KeySequences extra_;
  Hooks hooks_;
  std::string pending_;
  uint64_t pending_since_ms_ = 0;
  std::deque<int> keys_;
  bool break_ = false;
  bool kitty_reply_ = false;
  bool attributes_reply_ = false;
};

}  // namespace pc
