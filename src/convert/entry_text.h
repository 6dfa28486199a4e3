// Counted texts inside an entry: a length byte at the field's offset, the characters after it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/counted_string.h"

// The text at `offset` as far as its first `readable` characters: a longer length byte (29, or
// 255 in a damaged file) still takes no character from beyond the field.
inline Text255 LoadEntryText(const std::uint8_t* entry, std::size_t offset, std::size_t readable) {
  std::size_t length = entry[offset];
  return MakeCountedString<255>(entry + offset + 1, length < readable ? length : readable);
}

// Stores `text` as a field of capacity `capacity` at `offset`: at most that many characters,
// and zero bytes in the rest of the field.
inline void StoreEntryText(std::uint8_t* entry, std::size_t offset, std::size_t capacity,
                           const Text255& text) {
  std::size_t length = text.Length() < capacity ? text.Length() : capacity;
  entry[offset] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 1; i <= capacity; ++i) entry[offset + i] = i <= length ? text.At(i) : 0;
}
