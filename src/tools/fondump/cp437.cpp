/*
 * Turns code page 437 bytes into UTF-8 through one iconv converter that all calls share, and makes
 * control characters visible in text already converted. StartCp437Conversion must have returned
 * true before Cp437ToUtf8 is called, since that uses the converter it opened.
 * ShowControlCharacters needs no converter.
 */
#include "tools/fondump/cp437.h"

#include <iconv.h>

namespace {

iconv_t converter = reinterpret_cast<iconv_t>(-1);

}  // namespace

bool StartCp437Conversion() {
  converter = iconv_open("UTF-8", "CP437");
  return converter != reinterpret_cast<iconv_t>(-1);
}

std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count) {
  // Every code-page-437 character takes at most 3 bytes in UTF-8.
  char out[3 * 255 + 1];
  char* in_at = const_cast<char*>(reinterpret_cast<const char*>(chars));
  std::size_t in_left = count;
  char* out_at = out;
  std::size_t out_left = sizeof out;
  // Puts the shared converter back in its initial state, so that nothing carries over from an
  // earlier call.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  while (in_left > 0) {
    if (iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1))
      break;
    // Code page 437 gives every byte a character; should a converter lack one, show U+FFFD.
    if (out_left < 3) break;
    *out_at++ = '\xEF', *out_at++ = '\xBF', *out_at++ = '\xBD';
    out_left -= 3;
    ++in_at;
    --in_left;
  }
  return std::string(out, static_cast<std::size_t>(out_at - out));
}

std::string ShowControlCharacters(const std::string& utf8) {
  std::string shown;
  for (char c : utf8) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // The picture of 0x0A is U+240A, appended below as E2 90 8A. The bytes of multibyte
      // characters are 0x80 or above and pass unchanged.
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
