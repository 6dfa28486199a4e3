// Counted texts inside an entry: a length byte at the field's offset, the characters after it.
// Each field is read into and stored from a text of its own capacity, so a field costs no
// more than its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/counted_string.h"
#include "model/phone_file.h"

// The text at `offset` as far as its first N characters: a longer length byte (29, or 255 in a
// damaged file) still takes no character from beyond the field.
template <std::size_t N>
CountedString<N> LoadEntryText(const std::uint8_t* entry, std::size_t offset) {
  const std::size_t length = entry[offset] < N ? entry[offset] : N;
  return MakeCountedString<N>(entry + offset + 1, length);
}

// Stores `text` as the field of capacity N at `offset`. The text's bytes past its length are
// zero, so the field's are too.
template <std::size_t N>
void StoreEntryText(std::uint8_t* entry, std::size_t offset, const CountedString<N>& text) {
  std::memcpy(entry + offset, text.bytes, N + 1);
}
