// The conversion of one phone entry from the version 4.x layout to the version 4.2 layout.
#pragma once

#include "model/phone_entry_42.h"
#include "model/phone_entry_4x.h"
#include "support/date_picture.h"

// The letter a 4.x entry's Code56 becomes: 0, 1 and 2 give N, E and O; any other code gives
// none (0), and Letter56 stays empty.
constexpr std::uint8_t LetterOfCode(std::uint8_t code) {
  return code == 0 ? 'N' : code == 1 ? 'E' : code == 2 ? 'O' : 0;
}

// The picture by which an entry's date text is read: "mm", its separator, "dd", the separator,
// "yy", built from the separator at the text's third place.
PictureText EntryDatePicture(std::uint8_t separator);

// Fills `new_entry`, whose bytes are all zero on entry, from `old_entry`, field by field:
// Text0 and Text87 cut to 27 and 14 characters and stripped of blanks; Text30 and Text57 kept
// as they are up to 19 and 12 characters; the date text read into a DayNumber by the entry's
// own picture; Code56 0, 1, 2 made the letters N, E, O; Word50 moved and widened to Long111;
// the rest copied; Byte104 and Byte106 set to 0, which they already are, since the rules name
// them. Bytes that no rule names stay as they were: zero. Every pattern of bytes converts;
// nothing here can fail.
void ConvertEntry(const PhoneEntry4x& old_entry, PhoneEntry42& new_entry);

// The fields of the 4.2 layout that ConvertEntry makes from a 4.x field of another name; every
// other 4.2 field comes from the 4.x field of its own name, or from none (Byte104, Byte106).
struct RenamedField {
  const char* field42;
  const char* from4x;
};
inline constexpr RenamedField kRenamedFields[] = {
    {"Letter56", "Code56"}, {"Date70", "DateText70"}, {"Long111", "Word50"}};
