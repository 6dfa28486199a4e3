// The UTF-8 text of code page 437 characters, for the programs that show or export entries'
// texts (fondump, fonbuild, the page). A unit of its own: fonconv, which needs the C library
// alone, takes the table's routines from cp437_unicode.cpp without this one's C++ strings.
#include "base/cp437_unicode.h"

std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count) {
  std::string out;
  out.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    char utf8[3];
    out.append(utf8, Utf8OfCodePoint(UnicodeOfCp437(chars[i]), utf8));
  }
  return out;
}
