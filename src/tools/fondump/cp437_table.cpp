// Code page 437 to UTF-8 by the code page's own table (support/cp437_unicode.h), for hosts
// without a C library converter: the WebAssembly build of the page. The table gives what the
// C library's converter gives, the control characters staying themselves.
#include <cstdint>
#include <string>

#include "support/cp437_unicode.h"
#include "tools/fondump/cp437.h"

namespace {

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count) {
  std::string out;
  out.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) AppendUtf8(out, UnicodeOfCp437(chars[i]));
  return out;
}

bool Cp437ToUtf8Works() {
  return true;
}
