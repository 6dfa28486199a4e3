// One entry of a version 4.2 phone file, the output of a conversion: a plain block of
// EntrySize bytes with the named fields of the 4.2 table (FONCONV_FIELDS_42 in
// model/field_table.h) at fixed offsets: Text0(entry), SetText0(entry, text), ... The bytes
// that belong to no field are 0 in every entry this program writes; AlwaysZeroOffsets42 lists
// them. docs/format.md shows both layouts.
#pragma once

#include <cstdint>

#include "model/field_codec.h"
#include "model/field_table.h"
#include "model/phone_file.h"

struct PhoneEntry42 {
  std::uint8_t bytes[EntrySize];
};
static_assert(sizeof(PhoneEntry42) == EntrySize);

// Text0, Text30, Text57, Text87: counted texts of capacity 27, 19, 12 and 14. Letter56: "N",
// "E", "O" or 0. Date70: a day number or NoDate. Long111: the version 4.x Word50, moved and
// widened, 0 to 65,535. The numbers and bytes as their types say.
#define FONCONV_ACCESSORS_42(name, type, offset, capacity, always_zero) \
  FONCONV_FIELD_ACCESSORS(PhoneEntry42, name, type, offset, capacity)
FONCONV_FIELDS_42(FONCONV_ACCESSORS_42)
#undef FONCONV_ACCESSORS_42
