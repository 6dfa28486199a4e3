// Where each field that fondump shows lies in an entry, and the bytes of an entry that no field
// shows: what fondump's JSON carries as an entry's "rest" so that fonbuild gives the file back
// byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "base/little_endian.h"
#include "convert/phone_file.h"
#include "support/calendar.h"
#include "tools/fondump/layout_detection.h"

enum class FieldType {
  kText,    // a counted text: the length byte, then `capacity` characters
  kWord,    // unsigned 16-bit
  kLong,    // signed 32-bit
  kULong,   // unsigned 32-bit (the 4.2 Long111)
  kByte,    // one byte, 0 to 255
  kLetter,  // the 4.2 Letter56: N, E, O or none (0)
  kDate,    // the 4.2 Date70: a day number or none (NoDate)
};

struct FieldPlace {
  const char* name;
  FieldType type;
  std::uint8_t offset;
  std::uint8_t capacity;  // characters of a text; 0 for the others
};

// In the order fondump shows them.
inline constexpr FieldPlace kFieldPlaces4x[] = {
    {"Text0", FieldType::kText, 0, 27},    {"Text30", FieldType::kText, 30, 19},
    {"Word50", FieldType::kWord, 50, 0},   {"Word52", FieldType::kWord, 52, 0},
    {"Word54", FieldType::kWord, 54, 0},   {"Code56", FieldType::kByte, 56, 0},
    {"Text57", FieldType::kText, 57, 12},  {"DateText70", FieldType::kText, 70, 8},
    {"Long79", FieldType::kLong, 79, 0},   {"Byte85", FieldType::kByte, 85, 0},
    {"Byte86", FieldType::kByte, 86, 0},   {"Text87", FieldType::kText, 87, 14},
    {"Word107", FieldType::kWord, 107, 0},
};
inline constexpr FieldPlace kFieldPlaces42[] = {
    {"Text0", FieldType::kText, 0, 27},      {"Text30", FieldType::kText, 30, 19},
    {"Word52", FieldType::kWord, 52, 0},     {"Word54", FieldType::kWord, 54, 0},
    {"Letter56", FieldType::kLetter, 56, 0}, {"Text57", FieldType::kText, 57, 12},
    {"Date70", FieldType::kDate, 70, 0},     {"Long79", FieldType::kLong, 79, 0},
    {"Byte85", FieldType::kByte, 85, 0},     {"Byte86", FieldType::kByte, 86, 0},
    {"Text87", FieldType::kText, 87, 14},    {"Byte104", FieldType::kByte, 104, 0},
    {"Byte106", FieldType::kByte, 106, 0},   {"Word107", FieldType::kWord, 107, 0},
    {"Long111", FieldType::kULong, 111, 0},
};

inline std::span<const FieldPlace> FieldPlacesOf(Layout layout) {
  if (layout == Layout::k42) return kFieldPlaces42;
  return kFieldPlaces4x;
}

// Bytes a field of this type takes (a text: its length byte and its characters).
constexpr std::size_t FieldWidth(const FieldPlace& field) {
  switch (field.type) {
    case FieldType::kText:
      return 1u + field.capacity;
    case FieldType::kWord:
    case FieldType::kDate:
      return 2;
    case FieldType::kLong:
    case FieldType::kULong:
      return 4;
    case FieldType::kByte:
    case FieldType::kLetter:
      return 1;
  }
  return 0;
}

// True for a Letter56 that version 4.2 holds: N, E, O, or 0 for none.
constexpr bool IsLetter42(std::uint8_t letter) {
  return letter == 'N' || letter == 'E' || letter == 'O' || letter == 0;
}

// True for a Date70 that version 4.2 holds: a day number of 1900 to 2078, or NoDate.
constexpr bool IsDate42(DayNumber day) {
  return day <= kLastDayNumber || day == NoDate;
}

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
      case FieldType::kText: {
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
