// The change stamp: time and day numbers of the DOS clock.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace files {

// hours × 360000 + minutes × 6000 + seconds × 100 + hundredths + 1.
uint32_t TimeNumber(const pc::DosTime& t);
// Days counted so that 28 December 1800 is day 0 (Gregorian).
uint32_t DayNumber(int year, int month, int day);

struct Stamp {
  pc::DosDate date;
  pc::DosTime time;
};
// The DOS date and time (the machine's clock, or the system clock when no
// machine is installed, as in the material compiler).
Stamp Now();
// Milliseconds on a monotonic count and sleeping, by the same rule.
uint64_t TicksTenths();
void SleepMs(int ms);

// The next change stamp given the stored one: the clock's time and day,
// one hundredth later when that equals the stored pair (the time and the
// low eight bits of the day compared), so two changes never share one.
void NextStamp(uint32_t* time, uint32_t* date);

}  // namespace files
