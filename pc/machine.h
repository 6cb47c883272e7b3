// The machine both programs run on: clock, keyboard, speaker and the
// display that shows the video memory (pc/video.h).
//
// One machine per process, chosen at start: the terminal back end
// (ncursesw; pc/terminal.h) for the real programs, or the headless back end
// (pc/headless.h) for tests, with keys from a script, tones recorded and a
// clock that does not really sleep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace pc {

struct DosDate {
  int year;   // four digits
  int month;  // 1-12
  int day;    // 1-31
  int weekday;  // 0 Sunday
};
struct DosTime {
  int hour, minute, second, hundredths;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DosDate Date() = 0;
  virtual DosTime Time() = 0;
  // Tenths of a second on a count that only grows, also across midnight
  // (the PC's timer ticks, 18.2 a second, as the file layer measures waits).
  virtual uint64_t TicksTenths() = 0;
  // Milliseconds on the same monotonic count.
  virtual uint64_t MonotonicMs() = 0;
  // Sleeps (never spins). The fake clock of the tests only advances.
  virtual void SleepMs(int ms) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts a tone of hz (the speaker keeps sounding until Silence). A
  // frequency of 18 Hz or less leaves the speaker as it was.
  virtual void Tone(int hz) = 0;
  virtual void Silence() = 0;
  // Time passes with the speaker as it is (called by pc::Delay before the
  // clock sleeps, so a sound back end can produce that much of the tone).
  virtual void Elapse(int ms) = 0;
  // True when a real sound device plays the tones; the warning beep falls
  // back to the terminal bell otherwise.
  virtual bool Audible() const = 0;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The code of a key waiting to be read (pc/keys.h), 0 when none; does not
  // consume it and does not wait.
  virtual int Peek() = 0;
  // Waits for a key (blocking, no CPU while idle) and consumes it. The
  // wait begins with AboutToBlock.
  virtual int Read() = 0;
  // Waits until a key is waiting or timeout_ms have passed, whichever comes
  // first, without consuming the key; true when one is waiting. A key wait
  // like Read (AboutToBlock first, and the terminal's graceful end), woken
  // by the key itself, never in slices.
  virtual bool Await(int timeout_ms) = 0;
  // Drops every key typed ahead (the BIOS buffer emptied).
  virtual void Flush() = 0;
  // Ctrl+Break (Ctrl+C on a terminal) is not a key: it is noted, and the
  // layer that cares asks for it here. Returns and clears the note.
  virtual bool TakeBreak() = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  // Sends what changed in the visible cells since the last call.
  virtual void Present() = 0;
  // The terminal's bell (the beep's fallback).
  virtual void Bell() = 0;
  // Hands the terminal to a child program and takes it back with a full
  // repaint.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Restores the terminal for good (normal end, halt, signals).
  virtual void Shutdown() = 0;
};

struct Machine {
  Clock* clock = nullptr;
  Speaker* speaker = nullptr;
  Keyboard* keyboard = nullptr;
  Display* display = nullptr;
};

// The process's machine. Using it before a back end was started is a
// programming error (it aborts with a message).
Machine& M();
// Installs a machine (back ends call this; the pointers must outlive it).
void Install(const Machine& m);
bool Installed();

// Presenting. On the PC every write to the video memory is seen at once; a
// terminal is sent what changed at these points:
//  - AboutToBlock: before everything that can block for long (every key
//    wait, Delay, a child program, a file lock that another open holds, a
//    file statement's wait, the end of the program). It presents and then
//    runs the about-to-block hook.
//  - Present: before a step that can take long (opening, creating or
//    flushing a file).
//  - KeepPresented: called while the program works (per cell written, per
//    file read or write); it presents once kPresentEveryMs have passed since
//    the last present, so a program that writes without ever waiting is
//    seen all the same.
// A present with nothing changed sends nothing (and costs one comparison of
// the visible cells). Without an installed machine all three do nothing.
constexpr int kPresentEveryMs = 20;
void Present();
void AboutToBlock();
void KeepPresented();
// The one hook AboutToBlock runs after presenting: the place where what the
// program keeps only while it runs on (a file lock kept across statements)
// is given up before it may block. Empty: none.
void SetAboutToBlockHook(std::function<void()> hook);

namespace detail {
extern int g_cells_until_check;
void CheckAfterCells();
}  // namespace detail
// A cell of the video memory was written (the screen layer calls this per
// cell): every 256 cells it is KeepPresented.
inline void NoteVideoWrite() {
  if (--detail::g_cells_until_check <= 0) detail::CheckAfterCells();
}

// AboutToBlock, then lets the speaker play on for ms and sleeps.
void Delay(int ms);
// Tone of hz for hundredths/100 s, then silence; the terminal bell instead
// when no sound device is there.
void Beep(int hz, int hundredths);

// The real clock (CLOCK_REALTIME for the date and time, CLOCK_MONOTONIC for
// ticks).
std::unique_ptr<Clock> MakeSystemClock();

}  // namespace pc
