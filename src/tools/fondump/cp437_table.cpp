// Code page 437 to UTF-8 by the code page's own table (base/cp437_unicode.h), for hosts
// without a C library converter: the WebAssembly build of the page. The table gives what the
// C library's converter gives, the control characters staying themselves.
#include <cstdint>
#include <string>

#include "base/cp437_unicode.h"
#include "tools/fondump/cp437.h"

std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count) {
  std::string out;
  out.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    char utf8[3];
    out.append(utf8, Utf8OfCodePoint(UnicodeOfCp437(chars[i]), utf8));
  }
  return out;
}

bool Cp437ToUtf8Works() {
  return true;
}
