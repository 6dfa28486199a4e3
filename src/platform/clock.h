// The system clock: today's local calendar date.
#pragma once

#include <cstdint>

struct ClockDate {
  std::int64_t year;     // in full, e.g. 2026: whatever year the C library gives
  std::uint8_t month;    // 1 to 12
  std::uint8_t day;      // 1 to 31
  std::uint8_t weekday;  // 0 = Sunday
};

ClockDate ReadClockDate();
