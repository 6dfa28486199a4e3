// UTF-8 decoding, the one decoder of the program: the console's key reader on Linux and
// fonbuild's reading of texts both take characters by it.
#pragma once

#include <cstddef>
#include <cstdint>

enum class Utf8Decoded {
  kCharacter,   // a whole character
  kIncomplete,  // the start of one, cut off by the end of the bytes
  kInvalid,     // no character: a stray or missing continuation byte, an overlong form, a
                // surrogate or a code point past U+10FFFF
};

// One UTF-8 character from the start of the `count` bytes at `bytes` (count at least 1): its
// code point and the bytes it takes, in `used`.
inline Utf8Decoded DecodeUtf8(const std::uint8_t* bytes, std::size_t count, char32_t& code_point,
                              std::size_t& used) {
  const std::uint8_t lead = bytes[0];
  std::size_t length;
  char32_t smallest;
  if (lead < 0x80) {
    code_point = lead;
    used = 1;
    return Utf8Decoded::kCharacter;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, smallest = 0x80, code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, smallest = 0x800, code_point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, smallest = 0x10000, code_point = lead & 0x07u;
  } else {
    return Utf8Decoded::kInvalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == count) return Utf8Decoded::kIncomplete;
    if ((bytes[i] & 0xC0) != 0x80) return Utf8Decoded::kInvalid;
    code_point = (code_point << 6) | (bytes[i] & 0x3Fu);
  }
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    return Utf8Decoded::kInvalid;
  used = length;
  return Utf8Decoded::kCharacter;
}
