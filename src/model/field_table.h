// The phonebook's fields, declared once for each entry layout: each field's name, type, offset,
// capacity and whether the layout always holds 0 there. Everything that reads or writes a
// field by name is made from these two lists: the accessors of PhoneEntry4x and PhoneEntry42
// (phone_entry_4x.h, phone_entry_42.h), the rows of each layout and the places 4.2 keeps zero
// (below), fondump's fields, columns and hidden bytes, fonbuild's field names and setters,
// fonsample's writer, and the fields the page shows. docs/format.md shows both layouts and
// docs/phonebook.ksy describes them for other languages; tests hold all three against each
// other.
//
// Bytes of an entry that belong to no field: in the 4.x layout they are never read; in the 4.2
// layout they are 0 in every entry a conversion writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/phone_file.h"

// The two entry layouts a phone file may be in; nothing in the file says which.
enum class Layout { k4x, k42 };

// "4.x" or "4.2".
constexpr const char* LayoutName(Layout layout) {
  return layout == Layout::k42 ? "4.2" : "4.x";
}

enum class FieldType {
  kText,      // a counted text: the length byte, then `capacity` characters (code page 437)
  kDateText,  // the 4.x DateText70: a counted text of `capacity` characters holding a date
  kWord,      // unsigned 16-bit
  kLong,      // signed 32-bit
  kULong,     // unsigned 32-bit (the 4.2 Long111)
  kByte,      // one byte, 0 to 255
  kLetter,    // the 4.2 Letter56: N, E, O or none (0)
  kDate,      // the 4.2 Date70: a day number or none (NoDate)
};

// The type's name where the model is handed on as text (the page's field table): "text",
// "date-text", "word", "long", "ulong", "byte", "letter" or "date".
constexpr const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::kText:
      return "text";
    case FieldType::kDateText:
      return "date-text";
    case FieldType::kWord:
      return "word";
    case FieldType::kLong:
      return "long";
    case FieldType::kULong:
      return "ulong";
    case FieldType::kByte:
      return "byte";
    case FieldType::kLetter:
      return "letter";
    case FieldType::kDate:
      return "date";
  }
  return "";
}

struct FieldPlace {
  const char* name;
  FieldType type;
  std::uint8_t offset;
  std::uint8_t capacity;  // characters of a text; 0 for the others
  bool always_zero;       // a field the layout always holds 0 in
};

// The fields of each layout in the order of their offsets, which is the order fondump shows
// them in: FIELD(name, type, offset, capacity, always_zero). The name is also the accessor's
// (Text0(entry), SetText0(entry, text)). A field that kept its offset from the version 4.x
// layout keeps its name in 4.2.
#define FONCONV_FIELDS_4X(FIELD)         \
  FIELD(Text0, kText, 0, 27, false)      \
  FIELD(Text30, kText, 30, 19, false)    \
  FIELD(Word50, kWord, 50, 0, false)     \
  FIELD(Word52, kWord, 52, 0, false)     \
  FIELD(Word54, kWord, 54, 0, false)     \
  FIELD(Code56, kByte, 56, 0, false)     \
  FIELD(Text57, kText, 57, 12, false)    \
  FIELD(DateText70, kDateText, 70, 8, false) \
  FIELD(Long79, kLong, 79, 0, false)     \
  FIELD(Byte85, kByte, 85, 0, false)     \
  FIELD(Byte86, kByte, 86, 0, false)     \
  FIELD(Text87, kText, 87, 14, false)    \
  FIELD(Word107, kWord, 107, 0, false)

// Long111 is the version 4.x Word50, moved and widened: 0 to 65,535, so its bytes 113-114 are
// always 0 as well, being a 16-bit value's.
#define FONCONV_FIELDS_42(FIELD)          \
  FIELD(Text0, kText, 0, 27, false)       \
  FIELD(Text30, kText, 30, 19, false)     \
  FIELD(Word52, kWord, 52, 0, false)      \
  FIELD(Word54, kWord, 54, 0, false)      \
  FIELD(Letter56, kLetter, 56, 0, false)  \
  FIELD(Text57, kText, 57, 12, false)     \
  FIELD(Date70, kDate, 70, 0, false)      \
  FIELD(Long79, kLong, 79, 0, false)      \
  FIELD(Byte85, kByte, 85, 0, false)      \
  FIELD(Byte86, kByte, 86, 0, false)      \
  FIELD(Text87, kText, 87, 14, false)     \
  FIELD(Byte104, kByte, 104, 0, true)     \
  FIELD(Byte106, kByte, 106, 0, true)     \
  FIELD(Word107, kWord, 107, 0, false)    \
  FIELD(Long111, kULong, 111, 0, false)

// Whether the bytes of no field are 0 in every entry of the layout.
inline constexpr bool kUnusedBytesZero4x = false;  // never read: they hold what they hold
inline constexpr bool kUnusedBytesZero42 = true;

// Each field by its name, for code that names one: fields4x::Text0, fields42::Date70.
#define FONCONV_FIELD_CONSTANT(name, type, offset, capacity, always_zero) \
  inline constexpr FieldPlace name{#name, FieldType::type, offset, capacity, always_zero};
namespace fields4x {
FONCONV_FIELDS_4X(FONCONV_FIELD_CONSTANT)
}
namespace fields42 {
FONCONV_FIELDS_42(FONCONV_FIELD_CONSTANT)
}
#undef FONCONV_FIELD_CONSTANT

#define FONCONV_FIELD_OF_4X(name, type, offset, capacity, always_zero) fields4x::name,
#define FONCONV_FIELD_OF_42(name, type, offset, capacity, always_zero) fields42::name,
inline constexpr FieldPlace kFields4x[] = {FONCONV_FIELDS_4X(FONCONV_FIELD_OF_4X)};
inline constexpr FieldPlace kFields42[] = {FONCONV_FIELDS_42(FONCONV_FIELD_OF_42)};
#undef FONCONV_FIELD_OF_4X
#undef FONCONV_FIELD_OF_42

constexpr std::span<const FieldPlace> FieldPlacesOf(Layout layout) {
  if (layout == Layout::k42) return kFields42;
  return kFields4x;
}

// The layout's field named `name`, or nullptr.
constexpr const FieldPlace* FieldNamed(Layout layout, std::string_view name) {
  for (const FieldPlace& field : FieldPlacesOf(layout))
    if (name == field.name) return &field;
  return nullptr;
}

// Bytes a field of this type takes (a text: its length byte and its characters).
constexpr std::size_t FieldWidth(const FieldPlace& field) {
  switch (field.type) {
    case FieldType::kText:
    case FieldType::kDateText:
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

// The layout byte by byte: each field with its offset and width, and each run of bytes between
// fields that belongs to none.
struct LayoutRow {
  std::size_t offset, width;
  const FieldPlace* field;  // nullptr for bytes of no field
  bool always_zero;         // bytes the layout always holds 0 in
};

constexpr std::size_t CountLayoutRows(std::span<const FieldPlace> fields) {
  std::size_t rows = 0, next = 0;
  for (const FieldPlace& field : fields) {
    rows += field.offset > next ? 2 : 1;
    next = field.offset + FieldWidth(field);
  }
  return rows + (next < EntrySize ? 1 : 0);
}

template <std::size_t N>
constexpr std::array<LayoutRow, N> LayoutRowsOf(std::span<const FieldPlace> fields,
                                                bool unused_bytes_zero) {
  std::array<LayoutRow, N> rows{};
  std::size_t count = 0, next = 0;
  for (const FieldPlace& field : fields) {
    if (field.offset > next) rows[count++] = {next, field.offset - next, nullptr, unused_bytes_zero};
    rows[count++] = {field.offset, FieldWidth(field), &field, field.always_zero};
    next = field.offset + FieldWidth(field);
  }
  if (next < EntrySize) rows[count++] = {next, EntrySize - next, nullptr, unused_bytes_zero};
  return rows;
}

inline constexpr auto Layout4x =
    LayoutRowsOf<CountLayoutRows(kFields4x)>(kFields4x, kUnusedBytesZero4x);
inline constexpr auto Layout42 =
    LayoutRowsOf<CountLayoutRows(kFields42)>(kFields42, kUnusedBytesZero42);

// True when the fields lie in order of their offsets, none over another, all inside the entry:
// then the rows cover every byte exactly once.
constexpr bool FieldsFollowEachOther(std::span<const FieldPlace> fields) {
  std::size_t next = 0;
  for (const FieldPlace& field : fields) {
    if (field.offset < next || FieldWidth(field) == 0) return false;
    next = field.offset + FieldWidth(field);
  }
  return next <= EntrySize;
}
static_assert(FieldsFollowEachOther(kFields4x), "the 4.x fields must not overlap");
static_assert(FieldsFollowEachOther(kFields42), "the 4.2 fields must not overlap");

template <std::size_t N>
constexpr std::size_t CountAlwaysZeroBytes(const std::array<LayoutRow, N>& rows) {
  std::size_t count = 0;
  for (const LayoutRow& row : rows)
    if (row.always_zero) count += row.width;
  return count;
}

// The bytes that are 0 in every entry of the 4.2 layout: those of no field, with Byte104 and
// Byte106.
inline constexpr std::array<std::uint8_t, CountAlwaysZeroBytes(Layout42)> AlwaysZeroOffsets42 =
    [] {
      std::array<std::uint8_t, CountAlwaysZeroBytes(Layout42)> offsets{};
      std::size_t next = 0;
      for (const LayoutRow& row : Layout42)
        for (std::size_t i = 0; row.always_zero && i < row.width; ++i)
          offsets[next++] = static_cast<std::uint8_t>(row.offset + i);
      return offsets;
    }();
