#include "convert/convert_entry.h"

#include <cstring>

#include "support/date_picture.h"
#include "support/text.h"

PictureText EntryDatePicture(std::uint8_t separator) {
  PictureText picture;
  const std::uint8_t chars[9] = {8, 'm', 'm', separator, 'd', 'd', separator, 'y', 'y'};
  std::memcpy(picture.bytes, chars, sizeof chars);
  return picture;
}

void ConvertEntry(const PhoneEntry4x& old_entry, PhoneEntry42& new_entry) {
  // Cut to the field first, then stripped: leading blanks count toward the characters taken,
  // and a blank that the cut brings to the end is stripped.
  SetText0(new_entry, StripBlanks(Text0(old_entry)));
  SetText30(new_entry, Text30(old_entry));
  SetText87(new_entry, StripBlanks(Text87(old_entry)));
  SetLong111(new_entry, Word50(old_entry));
  SetWord52(new_entry, Word52(old_entry));
  SetWord54(new_entry, Word54(old_entry));
  SetWord107(new_entry, Word107(old_entry));
  SetByte85(new_entry, Byte85(old_entry));
  SetByte86(new_entry, Byte86(old_entry));
  // A code that gives no letter leaves Letter56 zero.
  if (const std::uint8_t letter = LetterOfCode(Code56(old_entry)); letter != 0)
    SetLetter56(new_entry, letter);
  SetText57(new_entry, Text57(old_entry));
  // Each entry's date is read by a picture built from its own separator, so 12/25/89, 12-25-89
  // and 12 25 89 all read; a date text not 8 long takes day 1 of the start month.
  SetDate70(new_entry,
            DayNumberFromText(EntryDatePicture(DateSeparator73(old_entry)), DateText70(old_entry)));
  SetLong79(new_entry, Long79(old_entry));
  SetByte104(new_entry, 0);  // the rules set both to 0; in the cleared entry they are already
  SetByte106(new_entry, 0);
}
