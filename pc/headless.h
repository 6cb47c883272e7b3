// The headless machine for tests: keys from a script, tones recorded, a
// clock that only advances, and a display that sends nothing. Cells are
// read back from pc::Video.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"

namespace pc {

// Thrown by a key wait when the script has no key left and no idle hook
// gives one: the test has run out of input.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("headless key script ended") {}
};

class FakeClock : public Clock {
 public:
  DosDate Date() override { return date; }
  DosTime Time() override;
  uint64_t TicksTenths() override { return now_ms / 100; }
  uint64_t MonotonicMs() override { return now_ms; }
  void SleepMs(int ms) override { if (ms > 0) now_ms += static_cast<uint64_t>(ms); }

  DosDate date{1996, 3, 5, 2};
  // Milliseconds since midnight of `date` at the start; the time of day is
  // derived from it.
  uint64_t now_ms = 10ull * 3600 * 1000;
};

class RecordingSpeaker : public Speaker {
 public:
  // One event per call: a tone start (hz > 0), a silence (hz == 0), or a
  // stretch of time (ms > 0, hz == -1).
  struct Event {
    int hz;
    int ms;
    bool operator==(const Event&) const = default;
  };
  void Tone(int hz) override;
  void Silence() override { events.push_back({0, 0}); }
  void Elapse(int ms) override { events.push_back({-1, ms}); }
  bool Audible() const override { return audible; }

  // The sound as (hz, ms) pieces: 0 hz for silence; consecutive stretches
  // of the same state merged.
  std::vector<Event> Pieces() const;

  std::vector<Event> events;
  bool audible = true;
};

class HeadlessKeyboard : public Keyboard {
 public:
  int Peek() override;
  int Read() override;
  // Without a queued key: a timed key due by the end of the wait comes at
  // its time (the clock is moved there); otherwise the clock moves on by
  // timeout_ms and the wakeup is noted.
  bool Await(int timeout_ms) override;
  void Flush() override { keys.clear(); }
  bool TakeBreak() override;

  void Push(int code) { keys.push_back(code); }
  // A key typed at clock time ms (the process's clock, FakeClock::now_ms):
  // a wait that is still waiting then gets it. Keys are pushed in time
  // order.
  void PushAt(uint64_t ms, int code) { timed.push_back({ms, code}); }
  void Push(std::initializer_list<int> codes) { keys.insert(keys.end(), codes); }
  // Pushes the code page 866 bytes of a UTF-8 text as character keys.
  void Type(const std::string& utf8);

  std::deque<int> keys;
  std::deque<std::pair<uint64_t, int>> timed;
  // Called by Read (not Peek) when no key is queued; it may push keys or
  // throw. Without a hook an empty script throws ScriptEnded.
  std::function<void()> on_idle;
  // The clock times at which a timed wait (Await) ended without a key.
  std::vector<uint64_t> wakeups;
  // Ctrl+Break notes to hand out (one per TakeBreak call that finds one).
  int breaks = 0;
  int reads = 0;  // keys consumed so far
};

class HeadlessDisplay : public Display {
 public:
  void Present() override { ++presents; }
  void Bell() override { ++bells; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  void Shutdown() override {}
  int presents = 0, bells = 0, suspends = 0, resumes = 0;
};

// All four parts, installed as the process's machine while the object
// lives (the previous machine comes back when it is destroyed). The video
// memory is reset to blanks in 07h when it is made.
class Headless {
 public:
  Headless();
  ~Headless();
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  FakeClock clock;
  RecordingSpeaker speaker;
  HeadlessKeyboard keyboard;
  HeadlessDisplay display;

  // The visible screen as UTF-8, one string per row (80 glyphs each).
  std::vector<std::string> ScreenText() const;
  // The glyphs of row (1-25) from column col (1-80), n cells, as UTF-8.
  std::string Text(int row, int col, int n) const;
  // The attribute of the visible cell at row, col (1-based).
  int AttrAt(int row, int col) const;

 private:
  Machine previous_;
  bool had_previous_;
};

}  // namespace pc
