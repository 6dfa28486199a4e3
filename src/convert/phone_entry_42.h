// One entry of a version 4.2 phone file, the output of a conversion: a plain block of
// EntrySize bytes with named fields at fixed offsets. A field that kept its offset from the
// version 4.x layout keeps its name. The bytes that belong to no field are 0 in every entry
// this program writes; AlwaysZeroOffsets42 lists them. docs/format.md shows both layouts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/little_endian.h"
#include "convert/entry_text.h"
#include "convert/phone_file.h"
#include "support/calendar.h"

struct PhoneEntry42 {
  std::uint8_t bytes[EntrySize];
};
static_assert(sizeof(PhoneEntry42) == EntrySize);

// Counted texts of capacity 27, 19, 12 and 14.
inline CountedString<27> Text0(const PhoneEntry42& e) {
  return LoadEntryText<27>(e.bytes, 0);
}
inline CountedString<19> Text30(const PhoneEntry42& e) {
  return LoadEntryText<19>(e.bytes, 30);
}
inline CountedString<12> Text57(const PhoneEntry42& e) {
  return LoadEntryText<12>(e.bytes, 57);
}
inline CountedString<14> Text87(const PhoneEntry42& e) {
  return LoadEntryText<14>(e.bytes, 87);
}
inline void SetText0(PhoneEntry42& e, const CountedString<27>& t) {
  StoreEntryText(e.bytes, 0, t);
}
inline void SetText30(PhoneEntry42& e, const CountedString<19>& t) {
  StoreEntryText(e.bytes, 30, t);
}
inline void SetText57(PhoneEntry42& e, const CountedString<12>& t) {
  StoreEntryText(e.bytes, 57, t);
}
inline void SetText87(PhoneEntry42& e, const CountedString<14>& t) {
  StoreEntryText(e.bytes, 87, t);
}

inline std::uint16_t Word52(const PhoneEntry42& e) {
  return LoadU16(e.bytes + 52);
}
inline std::uint16_t Word54(const PhoneEntry42& e) {
  return LoadU16(e.bytes + 54);
}
inline void SetWord52(PhoneEntry42& e, std::uint16_t v) {
  StoreU16(e.bytes + 52, v);
}
inline void SetWord54(PhoneEntry42& e, std::uint16_t v) {
  StoreU16(e.bytes + 54, v);
}

// "N", "E", "O" or 0.
inline std::uint8_t Letter56(const PhoneEntry42& e) {
  return e.bytes[56];
}
inline void SetLetter56(PhoneEntry42& e, std::uint8_t letter) {
  e.bytes[56] = letter;
}

inline DayNumber Date70(const PhoneEntry42& e) {
  return LoadU16(e.bytes + 70);
}
inline void SetDate70(PhoneEntry42& e, DayNumber day) {
  StoreU16(e.bytes + 70, day);
}

inline std::int32_t Long79(const PhoneEntry42& e) {
  return static_cast<std::int32_t>(LoadU32(e.bytes + 79));
}
inline void SetLong79(PhoneEntry42& e, std::int32_t v) {
  StoreU32(e.bytes + 79, static_cast<std::uint32_t>(v));
}

inline std::uint8_t Byte85(const PhoneEntry42& e) {
  return e.bytes[85];
}
inline std::uint8_t Byte86(const PhoneEntry42& e) {
  return e.bytes[86];
}
inline std::uint8_t Byte104(const PhoneEntry42& e) {
  return e.bytes[104];
}
inline std::uint8_t Byte106(const PhoneEntry42& e) {
  return e.bytes[106];
}
inline void SetByte85(PhoneEntry42& e, std::uint8_t v) {
  e.bytes[85] = v;
}
inline void SetByte86(PhoneEntry42& e, std::uint8_t v) {
  e.bytes[86] = v;
}
inline void SetByte104(PhoneEntry42& e, std::uint8_t v) {
  e.bytes[104] = v;
}
inline void SetByte106(PhoneEntry42& e, std::uint8_t v) {
  e.bytes[106] = v;
}

inline std::uint16_t Word107(const PhoneEntry42& e) {
  return LoadU16(e.bytes + 107);
}
inline void SetWord107(PhoneEntry42& e, std::uint16_t v) {
  StoreU16(e.bytes + 107, v);
}

// The version 4.x Word50, moved and widened: 0 to 65,535, bytes 113-114 always 0.
inline std::uint32_t Long111(const PhoneEntry42& e) {
  return LoadU32(e.bytes + 111);
}
inline void SetLong111(PhoneEntry42& e, std::uint32_t v) {
  StoreU32(e.bytes + 111, v);
}

// The layout, byte by byte: each field with its offset and width, and each run of bytes that
// belongs to no field. The accessors above use these offsets (a test checks that each one
// stays inside its row), and the rows must cover the entry's bytes exactly once.
struct LayoutRow42 {
  std::size_t offset, width;
  bool always_zero;  // no field, or a field this program always leaves 0
};
inline constexpr LayoutRow42 Layout42[] = {
    {0, 28, false},   // Text0: length byte and 27 characters
    {28, 2, true},    //
    {30, 20, false},  // Text30: length byte and 19 characters
    {50, 2, true},    // where the version 4.x Word50 was; it is Long111 now
    {52, 2, false},   // Word52
    {54, 2, false},   // Word54
    {56, 1, false},   // Letter56
    {57, 13, false},  // Text57: length byte and 12 characters
    {70, 2, false},   // Date70
    {72, 7, true},    // the rest of the version 4.x date text
    {79, 4, false},   // Long79
    {83, 2, true},    //
    {85, 1, false},   // Byte85
    {86, 1, false},   // Byte86
    {87, 15, false},  // Text87: length byte and 14 characters
    {102, 2, true},   //
    {104, 1, true},   // Byte104, always 0
    {105, 1, true},   //
    {106, 1, true},   // Byte106, always 0
    {107, 2, false},  // Word107
    {109, 2, true},   //
    {111, 4, false},  // Long111: bytes 113-114 are always 0 as well, being a 16-bit value's
    {115, 3, true},   //
};

// True when the rows follow each other without gap or overlap from offset 0 to the entry's end,
// so that every byte has exactly one row.
constexpr bool RowsCoverTheEntryOnce() {
  std::size_t next = 0;
  for (const LayoutRow42& row : Layout42) {
    if (row.offset != next || row.width == 0) return false;
    next += row.width;
  }
  return next == EntrySize;
}
static_assert(RowsCoverTheEntryOnce(), "the layout's rows must cover the 118 bytes exactly once");

constexpr std::size_t CountAlwaysZeroBytes() {
  std::size_t count = 0;
  for (const LayoutRow42& row : Layout42)
    if (row.always_zero) count += row.width;
  return count;
}

// The offsets that belong to no field of this layout, with Byte104 and Byte106, which are
// always 0 as well: 23 bytes that are 0 in every entry this program writes.
inline constexpr std::array<std::uint8_t, CountAlwaysZeroBytes()> AlwaysZeroOffsets42 = [] {
  std::array<std::uint8_t, CountAlwaysZeroBytes()> offsets{};
  std::size_t next = 0;
  for (const LayoutRow42& row : Layout42)
    for (std::size_t i = 0; row.always_zero && i < row.width; ++i)
      offsets[next++] = static_cast<std::uint8_t>(row.offset + i);
  return offsets;
}();
static_assert(AlwaysZeroOffsets42.size() == 23);
static_assert(AlwaysZeroOffsets42.front() == 28 && AlwaysZeroOffsets42.back() == 117);
