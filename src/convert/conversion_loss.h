// What the conversion of a version 4.x entry keeps of its date and its letter, and why it
// loses either, in plain words for a person: fondump's preview notes and the page say it.
// The conversion itself is ConvertEntry's; these routines ask its own rules.
#pragma once

#include <string>

#include "model/phone_entry_4x.h"

// What becomes of an entry's date text.
enum class DateFate {
  kRead,        // a date text of 8 characters that is a date: Date70 holds it
  kStartMonth,  // no date text of 8 characters (empty, shorter or longer): it is not read, and
                // Date70 is day 1 of the start month; a change, not a loss
  kLost,        // a date text of 8 characters that is no date: Date70 holds no date
};

DateFate DateFateOf(const PhoneEntry4x& entry);

// True when the entry's Code56 gives no letter, so that Letter56 is left empty.
bool LosesLetter(const PhoneEntry4x& entry);

// Why the entry loses its date, "" when it does not: "02/29/00 is not a date: 1900 had no
// 29 February", "13/01/99 is not a date: there is no month 13". The date text is given in
// UTF-8 from code page 437, its control characters as their pictures (U+2400 on).
std::string DateLossReason(const PhoneEntry4x& entry);

// Why the entry loses its letter, "" when it does not: "code 7 gives no letter: only 0, 1 and
// 2 give one (N, E and O)".
std::string LetterLossReason(const PhoneEntry4x& entry);
