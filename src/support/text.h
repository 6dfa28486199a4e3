// Text routines: stripping blanks and upper-casing by code page 437.
#pragma once

#include <cstdint>

#include "base/counted_string.h"

// Upper-case forms of the bytes 0x81 to 0xA7, in order: entry k belongs to byte 0x81 + k.
inline constexpr int kUpperCaseTableSize = 39;
extern const std::uint8_t UpperCaseTable[kUpperCaseTableSize];

// The text without its leading and trailing blanks (bytes 0x00 to 0x20); blanks between other
// characters stay. It works on a text of any capacity, so that a field of 27 characters is
// stripped as one and not widened to 255 first.
template <std::size_t N>
CountedString<N> StripBlanks(const CountedString<N>& text) {
  std::size_t last = text.Length();
  while (last > 0 && text.At(last) <= 0x20) --last;
  std::size_t first = 1;
  while (first <= last && text.At(first) <= 0x20) ++first;
  return MakeCountedString<N>(text.Chars() + first - 1, last + 1 - first);
}

// The code-page-437 upper-case form of one byte; never depends on the platform's locale.
std::uint8_t UpperChar(std::uint8_t c);

// A text of the same length in which each character has gone through UpperChar.
Text255 UpperText(const Text255& text);
