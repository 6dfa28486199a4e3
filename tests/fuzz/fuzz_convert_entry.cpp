// Any 118 bytes, a start year and a start month: ConvertEntry never fails, what it writes keeps
// every invariant of the version 4.2 layout, and it is byte for byte the conversion that the
// rules, stated once more in tests/entry_checks.h, give.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../entry_checks.h"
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
  const std::uint16_t start_year = LoadU16(input + EntrySize);
  const std::uint8_t start_month = input[EntrySize + 2];
  SetStartDate(start_year, start_month);

  PhoneEntry42 new_entry{};
  ConvertEntry(old_entry, new_entry);
  Require(BrokenInvariant42(old_entry, new_entry).empty());
  const PhoneEntry42 by_the_rules = ConvertEntryByTheRules(old_entry, start_year, start_month);
  Require(std::memcmp(new_entry.bytes, by_the_rules.bytes, EntrySize) == 0);
  return 0;
}
