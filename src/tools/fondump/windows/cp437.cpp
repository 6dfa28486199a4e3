// Code page 437 shown as UTF-8 through the system's own converters: MultiByteToWideChar from
// code page 437, WideCharToMultiByte to UTF-8.
#include "tools/fondump/cp437.h"

#include <windows.h>

bool StartCp437Conversion() {
  return IsValidCodePage(437) != 0;
}

std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count) {
  // Texts hold at most 255 characters, each one UTF-16 unit and at most 3 bytes of UTF-8.
  wchar_t wide[255];
  if (count > 255) count = 255;
  if (count == 0) return std::string();
  const int units = MultiByteToWideChar(437, 0, reinterpret_cast<const char*>(chars),
                                        static_cast<int>(count), wide, 255);
  char out[3 * 255];
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide, units, out, sizeof out, nullptr, nullptr);
  return std::string(out, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string ShowControlCharacters(const std::string& utf8) {
  std::string shown;
  for (char c : utf8) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      const unsigned picture = byte == 0x7F ? 0x2421 : 0x2400 + byte;
      shown += static_cast<char>(0xE0 | (picture >> 12));
      shown += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
      shown += static_cast<char>(0x80 | (picture & 0x3F));
    } else {
      shown += c;
    }
  }
  return shown;
}
