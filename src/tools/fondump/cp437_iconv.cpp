// Code page 437 to UTF-8 by the C library's iconv, opened once on first use.
#include <iconv.h>

#include "tools/fondump/cp437.h"

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t Converter() {
  static const iconv_t converter = iconv_open("UTF-8", "CP437");
  return converter;
}

}  // namespace

bool Cp437ToUtf8Works() {
  return Converter() != kNoConverter;
}

std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count) {
  // Every code-page-437 character takes at most 3 bytes in UTF-8.
  std::string utf8(3 * count, '\0');
  char* in_at = const_cast<char*>(reinterpret_cast<const char*>(chars));
  std::size_t in_left = count;
  char* out_at = utf8.data();
  std::size_t out_left = utf8.size();
  const iconv_t converter = Converter();
  if (converter != kNoConverter) iconv(converter, nullptr, nullptr, nullptr, nullptr);
  while (in_left > 0) {
    if (converter != kNoConverter &&
        iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1))
      break;
    // Code page 437 gives every byte a character; should a converter lack one, show U+FFFD.
    if (out_left < 3) break;
    *out_at++ = '\xEF', *out_at++ = '\xBF', *out_at++ = '\xBD';
    out_left -= 3;
    ++in_at;
    --in_left;
  }
  utf8.resize(utf8.size() - out_left);
  return utf8;
}
