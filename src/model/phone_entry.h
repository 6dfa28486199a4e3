// One entry of a phonebook: its 118 bytes as they stand in the file (RawEntry), and its two
// views, the same bytes read in the version 4.x layout (PhoneEntry4x) or in the 4.2 layout
// (PhoneEntry42).
#pragma once

#include <cstdint>
#include <cstring>

#include "model/phone_entry_42.h"
#include "model/phone_entry_4x.h"
#include "model/phone_file.h"

// 118 bytes of a phonebook as they stand in the file, before a layout is chosen for them.
struct RawEntry {
  std::uint8_t bytes[EntrySize];
};

inline PhoneEntry4x As4x(const RawEntry& raw) {
  PhoneEntry4x entry;
  std::memcpy(entry.bytes, raw.bytes, EntrySize);
  return entry;
}

inline PhoneEntry42 As42(const RawEntry& raw) {
  PhoneEntry42 entry;
  std::memcpy(entry.bytes, raw.bytes, EntrySize);
  return entry;
}
