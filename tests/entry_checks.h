// Checks on converted entries shared by the unit tests and the fuzz target: the invariants of
// every version 4.2 entry, and the conversion written once more from the general routines, as
// the rules state it, for ConvertEntry to be compared with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/convert_entry.h"
#include "convert/layout_42.h"
#include "support/date_picture.h"
#include "support/text.h"

// The first invariant of the version 4.2 layout that `got`, converted from `old_entry`, breaks,
// or an empty text: the always-zero bytes, the letter, the date's range, the widened word, the
// copied long, the texts' lengths and zero tails, and no blank at either end of Text0 and
// Text87.
inline std::string BrokenInvariant42(const PhoneEntry4x& old_entry, const PhoneEntry42& got) {
  switch (const LayoutBreak42 broken = FirstLayoutBreak42(got); broken.kind) {
    case LayoutBreak42::Kind::kNone:
      break;
    case LayoutBreak42::Kind::kNonZeroByte:
      return "byte " + std::to_string(broken.offset) + " is not 0";
    case LayoutBreak42::Kind::kLetter:
      return "Letter56 is " + std::to_string(broken.value);
    case LayoutBreak42::Kind::kDate:
      return "Date70 is " + std::to_string(broken.value);
  }
  if (Long111(got) != Word50(old_entry)) return "Long111 is not Word50";
  if (Long79(got) != Long79(old_entry)) return "Long79 is not copied";
  const std::size_t texts[][2] = {{0, 27}, {30, 19}, {57, 12}, {87, 14}};
  for (auto [offset, capacity] : texts) {
    const std::uint8_t length = got.bytes[offset];
    if (length > capacity) return "text at " + std::to_string(offset) + " is too long";
    for (std::size_t i = length + 1u; i <= capacity; ++i)
      if (got.bytes[offset + i] != 0) return "text at " + std::to_string(offset) + " has a tail";
  }
  for (std::size_t offset : {std::size_t{0}, std::size_t{87}}) {
    const std::uint8_t length = got.bytes[offset];
    if (length > 0 && (got.bytes[offset + 1] <= 0x20 || got.bytes[offset + length] <= 0x20))
      return "text at " + std::to_string(offset) + " is not stripped";
  }
  return "";
}

// The conversion as its rules state it, field by field through the general routines: the
// texts loaded, stripped with StripBlanks and stored; the date read by DayNumberFromText with
// the entry's picture. ConvertEntry must give the same bytes.
inline PhoneEntry42 ConvertEntryByTheRules(const PhoneEntry4x& old_entry) {
  PhoneEntry42 e{};
  SetText0(e, StripBlanks(Text0(old_entry)));
  SetText30(e, Text30(old_entry));
  SetText57(e, Text57(old_entry));
  SetText87(e, StripBlanks(Text87(old_entry)));
  SetLong111(e, Word50(old_entry));
  SetWord52(e, Word52(old_entry));
  SetWord54(e, Word54(old_entry));
  SetWord107(e, Word107(old_entry));
  SetByte85(e, Byte85(old_entry));
  SetByte86(e, Byte86(old_entry));
  const std::uint8_t code = Code56(old_entry);
  if (code == 0) SetLetter56(e, 'N');
  if (code == 1) SetLetter56(e, 'E');
  if (code == 2) SetLetter56(e, 'O');
  SetDate70(e, DayNumberFromText(DatePicture(DateSeparator73(old_entry)), DateText70(old_entry)));
  SetLong79(e, Long79(old_entry));
  return e;
}
