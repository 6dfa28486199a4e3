/*
 * Gives the year and month in local time, not UTC.
 */
#include "platform/clock.h"

#include <windows.h>

ClockDate ReadClockDate() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Months run 1 to 12, so the narrowing loses nothing.
  return ClockDate{now.wYear, static_cast<std::uint8_t>(now.wMonth)};
}
