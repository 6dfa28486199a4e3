// One entry of a version 4.x phone file, the input of a conversion: a plain block of
// EntrySize bytes, read through the named fields of the 4.x table (FONCONV_FIELDS_4X in
// model/field_table.h) at their fixed offsets: Text0(entry), Word50(entry), ... Bytes 28-29,
// 83-84, 102-106 and 109-117 are never read by the conversion. Whether Text0 and Text87 reach
// into 28-29 and 102-106 is not known (a length byte may say more than 27 or 14 characters):
// only their first 27 and 14 characters count, and nothing past offsets 27 and 101 is taken
// as one of their characters. docs/format.md shows both layouts.
#pragma once

#include <cstdint>

#include "model/field_codec.h"
#include "model/field_table.h"
#include "model/phone_file.h"

struct PhoneEntry4x {
  std::uint8_t bytes[EntrySize];
};
static_assert(sizeof(PhoneEntry4x) == EntrySize);

// Text0, Text30, Text57, Text87: counted texts, of which only the first 27, 19, 12 and 14
// characters count. DateText70: the date text, month first, then day, then a two-digit year
// ("12/25/89"), as the date reader takes it (FieldCodec<kDateText>). The numbers and bytes as
// their types say.
#define FONCONV_ACCESSORS_4X(name, type, offset, capacity, always_zero) \
  FONCONV_FIELD_ACCESSORS(PhoneEntry4x, name, type, offset, capacity)
FONCONV_FIELDS_4X(FONCONV_ACCESSORS_4X)
#undef FONCONV_ACCESSORS_4X

// DateText70's length byte as stored.
inline std::uint8_t DateLength70(const PhoneEntry4x& e) {
  return e.bytes[fields4x::DateText70.offset];
}

// The date's separator, the third place of DateText70, read whatever its length byte says.
inline std::uint8_t DateSeparator73(const PhoneEntry4x& e) {
  return e.bytes[fields4x::DateText70.offset + 3];
}
