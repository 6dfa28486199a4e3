// The system clock: today's local year and month, all a run takes from it (an entry without
// a date gets day 1 of this month).
#pragma once

#include <cstdint>

struct ClockDate {
  std::int64_t year;     // in full, e.g. 2026: whatever year the C library gives
  std::uint8_t month;    // 1 to 12
};

ClockDate ReadClockDate();
