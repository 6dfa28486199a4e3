// Checks on converted entries shared by the unit tests and the fuzz target: the invariants of
// every version 4.2 entry, and the conversion stated once more from the raw bytes, for
// ConvertEntry to be compared with. The second statement shares no routine with the program:
// the offsets are the numbers of the two layout tables (docs/format.md), the blanks are
// stripped by a scan of their own, and the date is read by hand for the one picture shape an
// entry has, its day numbers counted by tests/reference_calendar.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/layout_42.h"
#include "model/phone_entry_42.h"
#include "model/phone_entry_4x.h"
#include "reference_calendar.h"

// The first invariant of the version 4.2 layout that `got`, converted from `old_entry`, breaks,
// or an empty text: the always-zero bytes, the letter, the date's range, the widened word, the
// copied long, the texts' lengths and zero tails, and no blank at either end of Text0 and
// Text87.
inline std::string BrokenInvariant42(const PhoneEntry4x& old_entry, const PhoneEntry42& got) {
  switch (const LayoutBreak42 broken = FirstLayoutBreak42(got); broken.kind) {
    case LayoutBreak42::Kind::kNone:
      break;
    case LayoutBreak42::Kind::kNonZeroByte:
      return "byte " + std::to_string(broken.offset) + " is not 0";
    case LayoutBreak42::Kind::kLetter:
      return "Letter56 is " + std::to_string(broken.value);
    case LayoutBreak42::Kind::kDate:
      return "Date70 is " + std::to_string(broken.value);
  }
  if (Long111(got) != Word50(old_entry)) return "Long111 is not Word50";
  if (Long79(got) != Long79(old_entry)) return "Long79 is not copied";
  const std::size_t texts[][2] = {{0, 27}, {30, 19}, {57, 12}, {87, 14}};
  for (auto [offset, capacity] : texts) {
    const std::uint8_t length = got.bytes[offset];
    if (length > capacity) return "text at " + std::to_string(offset) + " is too long";
    for (std::size_t i = length + 1u; i <= capacity; ++i)
      if (got.bytes[offset + i] != 0) return "text at " + std::to_string(offset) + " has a tail";
  }
  for (std::size_t offset : {std::size_t{0}, std::size_t{87}}) {
    const std::uint8_t length = got.bytes[offset];
    if (length > 0 && (got.bytes[offset + 1] <= 0x20 || got.bytes[offset + length] <= 0x20))
      return "text at " + std::to_string(offset) + " is not stripped";
  }
  return "";
}

namespace by_the_rules {

// The counted text at `from` of the old entry, its first `limit` characters, to `to` of the
// new one; with `strip`, the characters of code 0 to 32 at either end of those are dropped.
inline void MoveText(const std::uint8_t* old_bytes, std::size_t from, std::size_t limit,
                     bool strip, std::uint8_t* new_bytes, std::size_t to) {
  std::size_t first = 0, end = old_bytes[from] < limit ? old_bytes[from] : limit;
  if (strip) {
    while (first < end && old_bytes[from + 1 + first] <= 0x20) ++first;
    while (end > first && old_bytes[from + end] <= 0x20) --end;
  }
  new_bytes[to] = static_cast<std::uint8_t>(end - first);
  for (std::size_t i = first; i < end; ++i) new_bytes[to + 1 + i - first] = old_bytes[from + 1 + i];
}

// The number that the two characters under a field give, blanks skipped: an optional sign,
// then decimal digits or '$' and hexadecimal digits, at least one. -1 when they are no number
// (which no valid month, day or year is); two places never overflow.
inline int FieldNumber(std::uint8_t first, std::uint8_t second) {
  std::uint8_t c[2];
  int n = 0;
  if (first != ' ') c[n++] = first;
  if (second != ' ') c[n++] = second;
  int i = 0, sign = 1, base = 10;
  if (i < n && (c[i] == '+' || c[i] == '-')) sign = c[i++] == '-' ? -1 : 1;
  if (i < n && c[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == n) return -1;
  int value = 0;
  for (; i < n; ++i) {
    int digit = -1;
    if (c[i] >= '0' && c[i] <= '9') digit = c[i] - '0';
    if (base == 16 && c[i] >= 'A' && c[i] <= 'F') digit = c[i] - 'A' + 10;
    if (base == 16 && c[i] >= 'a' && c[i] <= 'f') digit = c[i] - 'a' + 10;
    if (digit < 0) return -1;
    value = value * base + digit;
  }
  return sign * value;
}

// The day number of the date, a year 0 to 99 taken as 1900 to 1999, or NoDate when it is no
// real date from 1 January 1900 to 31 December 2078.
inline std::uint16_t DayNumberByHand(int year, int month, int day) {
  if (year >= 0 && year <= 99) year += 1900;
  if (year < 1900 || year > 2078 || month < 1 || month > 12 || day < 1) return 0xFFFF;
  const int month_start = ReferenceDayNumber(year, month, 1);
  const int next_month_start =
      month == 12 ? ReferenceDayNumber(year + 1, 1, 1) : ReferenceDayNumber(year, month + 1, 1);
  if (day > next_month_start - month_start) return 0xFFFF;
  return static_cast<std::uint16_t>(month_start + day - 1);
}

// The date of an old entry (text at 70, separator at 73) read by its picture mm?dd?yy, ? the
// separator. A text not 8 long gives day 1 of the start month. A separator that is m, d or y
// in either case lengthens or starts a field's run over the text's third character, which is
// that same letter and no number: no date. Otherwise the fields stand at the places 1-2, 4-5
// and 7-8, and the characters between them are never looked at.
inline std::uint16_t DateOfEntry(const std::uint8_t* old_bytes, std::uint16_t start_year,
                                 std::uint8_t start_month) {
  if (old_bytes[70] != 8) return DayNumberByHand(start_year, start_month, 1);
  const std::uint8_t separator = old_bytes[73];
  for (char letter : {'m', 'M', 'd', 'D', 'y', 'Y'})
    if (separator == letter) return 0xFFFF;
  const std::uint8_t* t = old_bytes + 71;
  return DayNumberByHand(FieldNumber(t[6], t[7]), FieldNumber(t[0], t[1]),
                         FieldNumber(t[3], t[4]));
}

}  // namespace by_the_rules

// The conversion as its rules state it, byte by byte, for a run that started in `start_month`
// of `start_year`. ConvertEntry must give the same bytes.
inline PhoneEntry42 ConvertEntryByTheRules(const PhoneEntry4x& old_entry, std::uint16_t start_year,
                                           std::uint8_t start_month) {
  const std::uint8_t* o = old_entry.bytes;
  PhoneEntry42 e{};
  std::uint8_t* n = e.bytes;
  by_the_rules::MoveText(o, 0, 27, true, n, 0);
  by_the_rules::MoveText(o, 30, 19, false, n, 30);
  by_the_rules::MoveText(o, 57, 12, false, n, 57);
  by_the_rules::MoveText(o, 87, 14, true, n, 87);
  n[111] = o[50], n[112] = o[51];  // Word50 widened without sign; 113-114 stay 0
  const std::size_t copied[] = {52, 53, 54, 55, 79, 80, 81, 82, 85, 86, 107, 108};
  for (std::size_t offset : copied) n[offset] = o[offset];
  const std::uint8_t letters[] = {'N', 'E', 'O'};  // for Code56 0, 1, 2; any other leaves 0
  if (o[56] <= 2) n[56] = letters[o[56]];
  const std::uint16_t day = by_the_rules::DateOfEntry(o, start_year, start_month);
  n[70] = static_cast<std::uint8_t>(day & 0xFF), n[71] = static_cast<std::uint8_t>(day >> 8);
  n[104] = 0, n[106] = 0;
  return e;
}
