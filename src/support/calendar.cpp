// The calendar routines are constexpr and live in calendar.h, where the compiler checks the
// calendar's landmarks; this unit compiles them once on their own.
#include "support/calendar.h"
