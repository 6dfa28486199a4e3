/*
 * Working byte by byte is sound in UTF-8, because the bytes of a multi-byte character are all 0x80
 * or above and pass through.
 */
#include "support/shown_text.h"

#include "base/cp437_unicode.h"

std::string ShowControlCharacters(const std::string& utf8) {
  std::string shown;
  for (char c : utf8) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      const char32_t picture = byte == 0x7F ? 0x2421u : 0x2400u + byte;
      char bytes[3];
      shown.append(bytes, Utf8OfCodePoint(picture, bytes));
    } else {
      shown += c;
    }
  }
  return shown;
}
