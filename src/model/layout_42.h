// Telling a phone file already in the version 4.2 layout from one in the version 4.x layout:
// the rule fonconv's guard and fondump's guess both follow. Neither layout has a version mark,
// so the rule reads the entries: docs/format.md gives it and why it takes no 4.x file for 4.2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/field_table.h"
#include "model/phone_entry_42.h"
#include "support/calendar.h"

// The first thing in an entry that no version 4.2 entry this program writes holds.
struct LayoutBreak42 {
  enum class Kind {
    kNone,
    kNonZeroByte,  // `value` at byte `offset`, one of the 23 places 4.2 keeps zero
    kLetter,       // a Letter56 of `value`, not N, E, O or 0
    kDate,         // a Date70 of `value`, neither a day number nor NoDate
  };
  Kind kind;
  std::uint8_t offset;
  std::uint16_t value;
};

// True for a Letter56 that version 4.2 holds: N, E, O, or 0 for none.
constexpr bool IsLetter42(std::uint8_t letter) {
  return letter == 'N' || letter == 'E' || letter == 'O' || letter == 0;
}

// True for a Date70 that version 4.2 holds: a day number of 1900 to 2078, or NoDate.
constexpr bool IsDate42(DayNumber day) {
  return day <= kLastDayNumber || day == NoDate;
}

inline LayoutBreak42 FirstLayoutBreak42(const PhoneEntry42& e) {
  for (std::uint8_t offset : AlwaysZeroOffsets42)
    if (e.bytes[offset] != 0) return {LayoutBreak42::Kind::kNonZeroByte, offset, e.bytes[offset]};
  if (!IsLetter42(Letter56(e)))
    return {LayoutBreak42::Kind::kLetter, fields42::Letter56.offset, Letter56(e)};
  if (!IsDate42(Date70(e))) return {LayoutBreak42::Kind::kDate, fields42::Date70.offset, Date70(e)};
  return {LayoutBreak42::Kind::kNone, 0, 0};
}

// What only a conversion writes: a Letter56 of N, E or O with a Date70 that is not 0. Read as
// version 4.x, the same bytes are a Code56 of 0x4E, 0x45 or 0x4F, which no 4.x program writes
// (its codes are 0, 1 and 2), and a date text whose length byte or first character is set
// while its other seven places are zero (the 4.2 layout keeps bytes 72 to 78 zero).
inline bool HoldsConversionMark(const PhoneEntry42& e) {
  return Letter56(e) != 0 && IsLetter42(Letter56(e)) && Date70(e) != 0;
}

// True only for a file certainly in the 4.2 layout: every entry meets the 4.2 layout and at
// least one holds the mark of a conversion. An all-zero file (an empty phonebook) fits both
// layouts and holds no mark: it is 4.x. `entries` holds `count` entries back to back.
inline bool CertainlyLayout42(const std::uint8_t* entries, std::size_t count) {
  bool marked = false;
  for (std::size_t i = 0; i < count; ++i) {
    PhoneEntry42 e;
    std::memcpy(e.bytes, entries + i * EntrySize, EntrySize);
    if (FirstLayoutBreak42(e).kind != LayoutBreak42::Kind::kNone) return false;
    marked = marked || HoldsConversionMark(e);
  }
  return marked;
}
