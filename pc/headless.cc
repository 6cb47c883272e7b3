/*
 * Scripted keys drive a simulated clock here: a key wait takes queued keys first, then timed ones,
 * and moves the clock forward instead of sleeping. Timed waits reach that clock through M(), so
 * they need an installed machine. Sounds pile up as events that Pieces folds into durations, and
 * screen text is read back from the shared Video object.
 */
#include "pc/headless.h"

#include <cstdint>

#include "pc/cp866.h"
#include "pc/video.h"

namespace pc {

DosTime FakeClock::Time() {
  // Wraps at midnight; 36061230 ms gives 10:01:01.23.
  uint64_t day_ms = now_ms % (24ull * 3600 * 1000);
  return {static_cast<int>(day_ms / 3600000), static_cast<int>(day_ms / 60000 % 60),
          static_cast<int>(day_ms / 1000 % 60), static_cast<int>(day_ms / 10 % 100)};
}

void RecordingSpeaker::Tone(int hz) {
  // Keeps negative values out too, which Pieces would take for elapsed time.
  if (hz <= 18) return;
  events.push_back({hz, 0});
}

std::vector<RecordingSpeaker::Event> RecordingSpeaker::Pieces() const {
  std::vector<Event> out;
  // Events {440,0}, {-1,100}, {-1,50}, {0,0}, {-1,30} give {440,150}, {0,30}; a tone with no time
  // after it leaves no piece.
  int state = 0;
  for (const Event& e : events) {
    if (e.hz >= 0) {
      state = e.hz;
      continue;
    }
    out.push_back({state, e.ms});
  }
  // Merge neighbours of the same state.
  std::vector<Event> merged;
  for (const Event& e : out) {
    if (!merged.empty() && merged.back().hz == e.hz)
      merged.back().ms += e.ms;
    else
      merged.push_back(e);
  }
  return merged;
}

int HeadlessKeyboard::Peek() { return keys.empty() ? 0 : keys.front(); }

namespace {

// Moves the first timed key into the queue when it is due by `deadline`,
// the clock to its time.
bool TakeTimed(HeadlessKeyboard& k, uint64_t deadline) {
  if (k.timed.empty() || k.timed.front().first > deadline) return false;
  Clock& clock = *M().clock;
  const uint64_t now = clock.MonotonicMs();
  // A key whose time has already passed is queued at once; the clock never moves back.
  if (k.timed.front().first > now) clock.SleepMs(static_cast<int>(k.timed.front().first - now));
  k.keys.push_back(k.timed.front().second);
  k.timed.pop_front();
  return true;
}

}  // namespace

bool HeadlessKeyboard::Await(int timeout_ms) {
  AboutToBlock();
  if (!keys.empty()) return true;
  if (timeout_ms < 0) {
    // The largest deadline makes any timed key due, however far ahead.
    if (TakeTimed(*this, UINT64_MAX)) return true;
    if (on_idle) on_idle();
    if (keys.empty()) throw ScriptEnded();
    return true;
  }
  Clock& clock = *M().clock;
  // With the clock at 1000 and a timeout of 500, a key at 1200 ends the wait at 1200; one at 1600
  // stays timed and the clock stops at 1500.
  if (TakeTimed(*this, clock.MonotonicMs() + static_cast<uint64_t>(timeout_ms))) return true;
  clock.SleepMs(timeout_ms);
  wakeups.push_back(clock.MonotonicMs());
  return false;
}

int HeadlessKeyboard::Read() {
  AboutToBlock();
  if (keys.empty()) TakeTimed(*this, UINT64_MAX);
  if (keys.empty() && on_idle) on_idle();
  if (keys.empty()) throw ScriptEnded();
  int k = keys.front();
  keys.pop_front();
  ++reads;
  return k;
}

bool HeadlessKeyboard::TakeBreak() {
  if (breaks <= 0) return false;
  --breaks;
  return true;
}

void HeadlessKeyboard::Type(const std::string& utf8) {
  for (unsigned char c : ToCp866(utf8)) keys.push_back(c);
}

Headless::Headless() {
  // Asked before M(), which aborts when nothing is installed.
  had_previous_ = Installed();
  if (had_previous_) previous_ = M();
  Install({&clock, &speaker, &keyboard, &display});
  Video::Get().Reset();
}

Headless::~Headless() {
  if (had_previous_) Install(previous_);
  else Install({});
}

std::vector<std::string> Headless::ScreenText() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= kScreenRows; ++r) rows.push_back(Text(r, 1, kScreenCols));
  return rows;
}

std::string Headless::Text(int row, int col, int n) const {
  std::string out;
  Video& v = Video::Get();
  // Cells past the right edge are dropped, so the result can hold fewer than n glyphs.
  for (int c = col; c < col + n && c <= kScreenCols; ++c)
    AppendUtf8(&out, kCp866ToUnicode[v.VisibleChar(row - 1, c - 1)]);
  return out;
}

int Headless::AttrAt(int row, int col) const { return Video::Get().VisibleAttr(row - 1, col - 1); }

}  // namespace pc
