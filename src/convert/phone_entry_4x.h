// One entry of a version 4.x phone file, the input of a conversion: a plain block of
// EntrySize bytes, read through the named fields below at their fixed offsets. Bytes 28-29,
// 83-84, 102-106 and 109-117 are never read by the conversion. Whether Text0 and Text87 reach
// into 28-29 and 102-106 is not known (a length byte may say more than 27 or 14 characters):
// only their first 27 and 14 characters count, and nothing past offsets 27 and 101 is taken
// as one of their characters. docs/format.md shows both layouts.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/little_endian.h"
#include "convert/entry_text.h"
#include "convert/phone_file.h"
#include "support/date_picture.h"

struct PhoneEntry4x {
  std::uint8_t bytes[EntrySize];
};
static_assert(sizeof(PhoneEntry4x) == EntrySize);

// Counted texts; only their first 27, 19, 12 and 14 characters count.
inline CountedString<27> Text0(const PhoneEntry4x& e) {
  return LoadEntryText<27>(e.bytes, 0);
}
inline CountedString<19> Text30(const PhoneEntry4x& e) {
  return LoadEntryText<19>(e.bytes, 30);
}
inline CountedString<12> Text57(const PhoneEntry4x& e) {
  return LoadEntryText<12>(e.bytes, 57);
}
inline CountedString<14> Text87(const PhoneEntry4x& e) {
  return LoadEntryText<14>(e.bytes, 87);
}

inline std::uint16_t Word50(const PhoneEntry4x& e) {
  return LoadU16(e.bytes + 50);
}
inline std::uint16_t Word52(const PhoneEntry4x& e) {
  return LoadU16(e.bytes + 52);
}
inline std::uint16_t Word54(const PhoneEntry4x& e) {
  return LoadU16(e.bytes + 54);
}
inline std::uint8_t Code56(const PhoneEntry4x& e) {
  return e.bytes[56];
}

// The date text, month first, then day, then a two-digit year: "12/25/89". It is given as the
// date reader takes it, cut to 20 characters: its length byte stays as stored up to that cut,
// since a text of any length but 8 is not read for its characters, and the characters are
// those of the field's eight places.
inline PictureText DateText70(const PhoneEntry4x& e) {
  PictureText text;
  const std::uint8_t stored = e.bytes[70];
  text.bytes[0] = stored < 20 ? stored : 20;
  std::memcpy(text.bytes + 1, e.bytes + 71, stored < 8 ? stored : 8);
  return text;
}

// DateText70's length byte as stored.
inline std::uint8_t DateLength70(const PhoneEntry4x& e) {
  return e.bytes[70];
}

// The date's separator, the third place of DateText70, read whatever its length byte says.
inline std::uint8_t DateSeparator73(const PhoneEntry4x& e) {
  return e.bytes[73];
}

inline std::int32_t Long79(const PhoneEntry4x& e) {
  return static_cast<std::int32_t>(LoadU32(e.bytes + 79));
}
inline std::uint8_t Byte85(const PhoneEntry4x& e) {
  return e.bytes[85];
}
inline std::uint8_t Byte86(const PhoneEntry4x& e) {
  return e.bytes[86];
}
inline std::uint16_t Word107(const PhoneEntry4x& e) {
  return LoadU16(e.bytes + 107);
}
