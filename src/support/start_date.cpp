// The start date from the system clock. Kept apart from the date reader so that a build without
// a platform layer (one that is handed today's date) links the reader without the clock.
#include "platform/clock.h"
#include "support/date_picture.h"

void CaptureStartDate() {
  const ClockDate today = ReadClockDate();
  SetStartDate(StartYearOfClock(today.year), today.month);
}
