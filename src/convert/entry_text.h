// Counted texts inside an entry: a length byte at the field's offset, the characters after it.
// Each field is read into and stored from a text of its own capacity, so a field costs no
// more than its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/phone_file.h"
#include "base/counted_string.h"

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

// The conversion moves its four texts straight from the old entry to the new one in blocks of
// fixed size, which the compiler turns into a few register moves and no call: the same bytes as
// LoadEntryText, StripBlanks where asked, and StoreEntryText.

// The block a text field of capacity N moves in: 16 or 32 bytes.
template <std::size_t N>
inline constexpr std::size_t kTextBlockSize = N < 16 ? 16 : 32;

// Stores the first `length` bytes at `chars` as the text field of capacity N at `offset`, its
// other characters zero. A whole block is read from `chars`, so it must lie inside the entry the
// characters come from; the bytes past the length do not count. They are cleared by a block of
// zeros stored at the length, a move of fixed size at a varying place.
template <std::size_t N>
void StoreTextBlock(std::uint8_t* entry, std::size_t offset, const std::uint8_t* chars,
                    std::size_t length) {
  constexpr std::size_t size = kTextBlockSize<N>;
  static_assert(N <= size);
  // A copy of zeros rather than a memset: GCC clears 32 bytes at a varying place with a
  // repeated store, one instruction per word, where it copies them in two moves.
  static constexpr std::uint8_t kZeros[size] = {};
  std::uint8_t block[2 * size];
  std::memcpy(block, chars, size);
  std::memcpy(block + length, kZeros, size);  // length <= N: all N characters are set
  entry[offset] = static_cast<std::uint8_t>(length);
  std::memcpy(entry + offset + 1, block, N);
}

// The text field of capacity N at `Offset`, copied from the old entry to the same place of the
// new one with at most N characters: StoreEntryText(to, Offset, LoadEntryText<N>(from, Offset)).
template <std::size_t Offset, std::size_t N>
void MoveEntryText(const std::uint8_t* from, std::uint8_t* to) {
  static_assert(Offset + 1 + kTextBlockSize<N> <= EntrySize);
  const std::size_t length = from[Offset] < N ? from[Offset] : N;
  StoreTextBlock<N>(to, Offset, from + Offset + 1, length);
}

// As MoveEntryText, the text stripped of blanks after the cut: StoreEntryText(to, Offset,
// StripBlanks(LoadEntryText<N>(from, Offset))). The kept characters start at most N places into
// the field, and the block is read from there.
template <std::size_t Offset, std::size_t N>
void MoveStrippedEntryText(const std::uint8_t* from, std::uint8_t* to) {
  static_assert(Offset + N + kTextBlockSize<N> <= EntrySize);
  const std::uint8_t* const field = from + Offset;  // field[1] is the first character
  std::size_t last = field[0] < N ? field[0] : N;
  while (last > 0 && field[last] <= 0x20) --last;
  std::size_t first = 1;
  while (first <= last && field[first] <= 0x20) ++first;
  StoreTextBlock<N>(to, Offset, field + first, last + 1 - first);
}
