#include "platform/clock.h"

#include <ctime>

ClockDate ReadClockDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return ClockDate{1970, 1};
  // tm_year counts from 1900 in an int, so the year in full may not fit in one.
  return ClockDate{static_cast<std::int64_t>(local.tm_year) + 1900,
                   static_cast<std::uint8_t>(local.tm_mon + 1)};
}
