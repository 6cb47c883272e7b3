#include "tutor/files/detail/stamp.h"

#include <memory>

namespace files {

namespace {

pc::Clock& TheClock() {
  if (pc::Installed()) return *pc::M().clock;
  static std::unique_ptr<pc::Clock> system = pc::MakeSystemClock();
  return *system;
}

// Days since 1 March of year 0 (proleptic Gregorian), for differences.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

}  // namespace

uint32_t TimeNumber(const pc::DosTime& t) {
  return static_cast<uint32_t>(t.hour * 360000 + t.minute * 6000 + t.second * 100 + t.hundredths + 1);
}

uint32_t DayNumber(int year, int month, int day) {
  return static_cast<uint32_t>(DaysFromCivil(year, month, day) - DaysFromCivil(1800, 12, 28));
}

Stamp Now() {
  pc::Clock& c = TheClock();
  return {c.Date(), c.Time()};
}

uint64_t TicksTenths() { return TheClock().TicksTenths(); }
void SleepMs(int ms) {
  // A statement's wait for another workstation: the screen is seen, and
  // what is kept across statements is given up, before it sleeps.
  pc::AboutToBlock();
  TheClock().SleepMs(ms);
}

void NextStamp(uint32_t* time, uint32_t* date) {
  Stamp s = Now();
  uint32_t t = TimeNumber(s.time);
  uint32_t d = DayNumber(s.date.year, s.date.month, s.date.day);
  // A clock that stands still (or a fast machine) must still give a new
  // stamp: step past the stored one.
  if ((d & 0xFF) == (*date & 0xFF) && t <= *time && d == *date) t = *time + 1;
  else if (t == *time && (d & 0xFF) == (*date & 0xFF)) t += 1;
  *time = t;
  *date = d;
}

}  // namespace files
