/*
 * Both directions go character by character through the shared table; widening cuts off what
 * exceeds the room, narrowing fails outright.
 */
#include "platform/windows/cp437_wide.h"

#include "base/cp437_unicode.h"

std::size_t WidenCp437(const std::uint8_t* chars, std::size_t count, wchar_t* wide,
                       std::size_t capacity) {
  if (count > capacity) count = capacity;
  for (std::size_t i = 0; i < count; ++i) wide[i] = static_cast<wchar_t>(UnicodeOfCp437(chars[i]));
  return count;
}

bool NarrowToCp437(const wchar_t* wide, std::size_t count, std::uint8_t* chars,
                   std::size_t capacity, std::size_t& length) {
  length = 0;
  if (count > capacity) return false;
  for (std::size_t i = 0; i < count; ++i) {
    // On failure `length` stays 0, though `chars` may already hold the units before the bad one.
    if (!Cp437OfUnicode(static_cast<char32_t>(wide[i]), chars[i])) return false;
  }
  length = count;
  return true;
}
