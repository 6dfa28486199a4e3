// Any 118 bytes, a start year and a start month: ConvertEntry never fails, and what it writes
// keeps every invariant of the version 4.2 layout.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/convert_entry.h"
#include "support/date_picture.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t input[EntrySize + 3] = {};
  std::memcpy(input, data, size < sizeof input ? size : sizeof input);
  PhoneEntry4x old_entry;
  std::memcpy(old_entry.bytes, input, EntrySize);
  SetStartDate(LoadU16(input + EntrySize), input[EntrySize + 2]);

  PhoneEntry42 new_entry{};
  ConvertEntry(old_entry, new_entry);

  for (std::uint8_t offset : AlwaysZeroOffsets42) Require(new_entry.bytes[offset] == 0);
  const std::uint8_t letter = Letter56(new_entry);
  Require(letter == 'N' || letter == 'E' || letter == 'O' || letter == 0);
  Require(Date70(new_entry) <= 65378 || Date70(new_entry) == NoDate);
  Require(Long111(new_entry) == Word50(old_entry));
  Require(Long79(new_entry) == Long79(old_entry));
  const std::size_t texts[][2] = {{0, 27}, {30, 19}, {57, 12}, {87, 14}};
  for (auto [offset, capacity] : texts) {
    const std::uint8_t length = new_entry.bytes[offset];
    Require(length <= capacity);
    for (std::size_t i = length + 1u; i <= capacity; ++i) Require(new_entry.bytes[offset + i] == 0);
  }
  for (std::size_t offset : {std::size_t{0}, std::size_t{87}}) {
    const std::uint8_t length = new_entry.bytes[offset];
    if (length > 0)
      Require(new_entry.bytes[offset + 1] > 0x20 && new_entry.bytes[offset + length] > 0x20);
  }
  return 0;
}
