// How a field of each type is read from and stored into an entry's bytes: the value type of
// the field's accessor and the bytes it takes. The accessors of PhoneEntry4x and PhoneEntry42
// are made from the field table with these, the offset and capacity fixed at compile time, so
// that an accessor costs what a hand-written load or store costs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/little_endian.h"
#include "model/entry_text.h"
#include "model/field_table.h"
#include "support/calendar.h"
#include "support/date_picture.h"

template <FieldType Type, std::size_t Capacity>
struct FieldCodec;

// Counted texts: only their first `Capacity` characters count.
template <std::size_t Capacity>
struct FieldCodec<FieldType::kText, Capacity> {
  using Value = CountedString<Capacity>;
  using Stored = CountedString<Capacity>;
  static Value Load(const std::uint8_t* entry, std::size_t offset) {
    return LoadEntryText<Capacity>(entry, offset);
  }
  static void Store(std::uint8_t* entry, std::size_t offset, const Stored& text) {
    StoreEntryText(entry, offset, text);
  }
};

// The date text, given as the date reader takes it, cut to PictureText's capacity: its length
// byte stays as stored up to that cut, since a text of any length but `Capacity` is not read
// for its characters, and the characters are those of the field's places.
template <std::size_t Capacity>
struct FieldCodec<FieldType::kDateText, Capacity> {
  using Value = PictureText;
  using Stored = CountedString<Capacity>;
  static Value Load(const std::uint8_t* entry, std::size_t offset) {
    PictureText text;
    const std::uint8_t stored = entry[offset];
    constexpr std::size_t kCut = PictureText::kCapacity;
    text.bytes[0] = stored < kCut ? stored : static_cast<std::uint8_t>(kCut);
    std::memcpy(text.bytes + 1, entry + offset + 1, stored < Capacity ? stored : Capacity);
    return text;
  }
  static void Store(std::uint8_t* entry, std::size_t offset, const Stored& text) {
    StoreEntryText(entry, offset, text);
  }
};

template <std::size_t Capacity>
struct FieldCodec<FieldType::kWord, Capacity> {
  using Value = std::uint16_t;
  using Stored = std::uint16_t;
  static Value Load(const std::uint8_t* entry, std::size_t offset) {
    return LoadU16(entry + offset);
  }
  static void Store(std::uint8_t* entry, std::size_t offset, Stored v) {
    StoreU16(entry + offset, v);
  }
};

// The 4.2 Date70: a DayNumber, stored as a word.
template <std::size_t Capacity>
struct FieldCodec<FieldType::kDate, Capacity> : FieldCodec<FieldType::kWord, Capacity> {
  static_assert(sizeof(DayNumber) == sizeof(std::uint16_t));
};

template <std::size_t Capacity>
struct FieldCodec<FieldType::kLong, Capacity> {
  using Value = std::int32_t;
  using Stored = std::int32_t;
  static Value Load(const std::uint8_t* entry, std::size_t offset) {
    return static_cast<std::int32_t>(LoadU32(entry + offset));
  }
  static void Store(std::uint8_t* entry, std::size_t offset, Stored v) {
    StoreU32(entry + offset, static_cast<std::uint32_t>(v));
  }
};

template <std::size_t Capacity>
struct FieldCodec<FieldType::kULong, Capacity> {
  using Value = std::uint32_t;
  using Stored = std::uint32_t;
  static Value Load(const std::uint8_t* entry, std::size_t offset) {
    return LoadU32(entry + offset);
  }
  static void Store(std::uint8_t* entry, std::size_t offset, Stored v) {
    StoreU32(entry + offset, v);
  }
};

// A byte, and the 4.2 Letter56 ("N", "E", "O" or 0).
template <std::size_t Capacity>
struct FieldCodec<FieldType::kByte, Capacity> {
  using Value = std::uint8_t;
  using Stored = std::uint8_t;
  static Value Load(const std::uint8_t* entry, std::size_t offset) { return entry[offset]; }
  static void Store(std::uint8_t* entry, std::size_t offset, Stored v) { entry[offset] = v; }
};
template <std::size_t Capacity>
struct FieldCodec<FieldType::kLetter, Capacity> : FieldCodec<FieldType::kByte, Capacity> {};

// The accessor and setter of one field of the table for the entry type `View`: name(entry)
// and Setname(entry, value).
#define FONCONV_FIELD_ACCESSORS(View, name, type, offset, capacity)                          \
  inline FieldCodec<FieldType::type, capacity>::Value name(const View& e) {                 \
    return FieldCodec<FieldType::type, capacity>::Load(e.bytes, offset);                    \
  }                                                                                          \
  inline void Set##name(View& e, const FieldCodec<FieldType::type, capacity>::Stored& v) {   \
    FieldCodec<FieldType::type, capacity>::Store(e.bytes, offset, v);                        \
  }
