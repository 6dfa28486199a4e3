// The bytes of an entry that no field shows: what fondump's JSON carries as an entry's "rest" so
// that fonbuild gives the file back byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/little_endian.h"
#include "model/field_table.h"
#include "model/layout_42.h"
#include "model/phone_file.h"

// The entry's bytes that no field shows, the others zero:
//  - the bytes of no field;
//  - in a text, the places past its length, and its length byte when that is above the
//    field's capacity (the text then shows all its characters, but not the length it had);
//  - a 4.2 Letter56 or Date70 that version 4.2 does not hold, which fonbuild takes back only
//    where these bytes say the same.
inline std::array<std::uint8_t, EntrySize> HiddenBytes(Layout layout, const std::uint8_t* entry) {
  std::array<std::uint8_t, EntrySize> rest;
  std::memcpy(rest.data(), entry, EntrySize);
  for (const FieldPlace& field : FieldPlacesOf(layout)) {
    std::uint8_t* place = rest.data() + field.offset;
    switch (field.type) {
      case FieldType::kText:
      case FieldType::kDateText: {
        const std::size_t length = place[0] < field.capacity ? place[0] : field.capacity;
        if (place[0] <= field.capacity) place[0] = 0;
        std::memset(place + 1, 0, length);
        break;
      }
      case FieldType::kLetter:
        if (IsLetter42(place[0])) place[0] = 0;
        break;
      case FieldType::kDate:
        if (IsDate42(LoadU16(place))) std::memset(place, 0, 2);
        break;
      default:
        std::memset(place, 0, FieldWidth(field));
        break;
    }
  }
  return rest;
}

inline bool HoldsOnlyZeros(const std::array<std::uint8_t, EntrySize>& bytes) {
  for (std::uint8_t byte : bytes)
    if (byte != 0) return false;
  return true;
}

// The bytes as hexadecimal digits, two a byte, lower case: how "rest" holds them.
inline std::string HexOf(const std::array<std::uint8_t, EntrySize>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * EntrySize);
  for (std::uint8_t byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}
