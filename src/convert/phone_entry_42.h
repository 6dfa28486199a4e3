// One entry of a version 4.2 phone file, the output of a conversion: a plain block of
// EntrySize bytes with named fields at fixed offsets. A field that kept its offset from the
// version 4.x layout keeps its name. The bytes that belong to no field are 0 in every entry
// this program writes; AlwaysZeroOffsets42 lists them.
#pragma once

#include <cstdint>

#include "convert/entry_text.h"
#include "convert/phone_file.h"
#include "support/calendar.h"
#include "support/little_endian.h"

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

// The offsets that belong to no field of this layout, with Byte104 and Byte106, which are
// always 0 as well: 23 bytes that are 0 in every entry this program writes.
inline constexpr std::uint8_t AlwaysZeroOffsets42[] = {28,  29,  50,  51,  72,  73,  74,  75,
                                                       76,  77,  78,  83,  84,  102, 103, 104,
                                                       105, 106, 109, 110, 115, 116, 117};
static_assert(sizeof(AlwaysZeroOffsets42) == 23);
