/*
 * Holds the process's one machine and decides when its display is refreshed. Present stamps the
 * time of each refresh, and KeepPresented measures from that stamp, so an explicit present also
 * postpones the periodic one. Delay goes through AboutToBlock, so the hook has run before the
 * clock sleeps.
 */
#include "pc/machine.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace pc {

namespace {
Machine g_machine;
bool g_installed = false;
uint64_t g_last_present_ms = 0;
std::function<void()>& BlockHook() {
  static auto* hook = new std::function<void()>;  // never destroyed: exit paths use it
  return *hook;
}
constexpr int kCellsPerCheck = 256;
}  // namespace

namespace detail {
int g_cells_until_check = kCellsPerCheck;
// Counting cells spares a clock reading per write; the count restarts whether or not the display
// is then presented.
void CheckAfterCells() {
  g_cells_until_check = kCellsPerCheck;
  KeepPresented();
}
}  // namespace detail

Machine& M() {
  if (!g_installed) {
    std::fprintf(stderr, "kv: the machine was used before a back end was started\n");
    std::abort();
  }
  return g_machine;
}

void Install(const Machine& m) {
  g_machine = m;
  // One null part is enough to leave the process without a machine. The parts are not owned here.
  g_installed = m.clock && m.speaker && m.keyboard && m.display;
}

bool Installed() { return g_installed; }

void Present() {
  if (!g_installed) return;
  g_machine.display->Present();
  g_last_present_ms = g_machine.clock->MonotonicMs();
}

void AboutToBlock() {
  Present();
  if (BlockHook()) BlockHook()();
}

void KeepPresented() {
  if (!g_installed) return;
  const uint64_t now = g_machine.clock->MonotonicMs();
  // After a present at 1000, 1019 does nothing and 1020 presents. If a newly installed clock
  // starts lower, the unsigned difference wraps to a huge value and a present follows at once.
  if (now - g_last_present_ms >= static_cast<uint64_t>(kPresentEveryMs)) Present();
}

void SetAboutToBlockHook(std::function<void()> hook) { BlockHook() = std::move(hook); }

void Delay(int ms) {
  Machine& m = M();
  AboutToBlock();
  // A zero or negative delay has still presented and run the hook.
  if (ms <= 0) return;
  m.speaker->Elapse(ms);
  m.clock->SleepMs(ms);
}

void Beep(int hz, int hundredths) {
  Machine& m = M();
  if (!m.speaker->Audible()) {
    // The bell path returns at once, without waiting out the length of the tone.
    m.display->Bell();
    return;
  }
  m.speaker->Tone(hz);
  Delay(hundredths * 10);
  m.speaker->Silence();
}

namespace {

class SystemClock : public Clock {
 public:
  DosDate Date() override {
    struct tm tm = Local();
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
  }
  DosTime Time() override {
    struct timespec ts;
    // One reading supplies both the seconds and the hundredths, so they belong to the same
    // instant.
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    localtime_r(&ts.tv_sec, &tm);
    return {tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 10000000)};
  }
  uint64_t TicksTenths() override { return MonotonicMs() / 100; }
  uint64_t MonotonicMs() override {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
  }
  void SleepMs(int ms) override {
    if (ms <= 0) return;
    struct timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep stores the time left in ts, so the next round
    // sleeps only the remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
  }

 private:
  static struct tm Local() {
    time_t t = time(nullptr);
    struct tm tm;
    localtime_r(&t, &tm);
    return tm;
  }
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace pc
