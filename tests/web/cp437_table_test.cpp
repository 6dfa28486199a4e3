// The page's code-page-437 texts (the code page's table, written as UTF-8) are, for every one
// of the 256 bytes, what the C library's converter gives, which is what fondump shows on Linux.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "base/cp437_unicode.h"

namespace {

std::string ByIconv(std::uint8_t byte) {
  iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "no converter";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* in_at = in;
  char* out_at = out;
  std::size_t in_left = 1, out_left = sizeof out;
  const std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return "not converted";
  return std::string(out, static_cast<std::size_t>(out_at - out));
}

TEST(Cp437Table, EveryByteAsTheCLibraryConvertsIt) {
  for (unsigned value = 0; value < 256; ++value) {
    const std::uint8_t byte = static_cast<std::uint8_t>(value);
    EXPECT_EQ(Cp437ToUtf8(&byte, 1), ByIconv(byte)) << "byte 0x" << std::hex << value;
  }
}

TEST(Cp437Table, AWholeTextKeepsItsOrder) {
  const std::uint8_t text[] = {'N', 0x81, 'r', 'n', 'b', 'e', 'r', 'g', ' ', 0xC9, 0xCD, 0xBB, 0};
  EXPECT_EQ(Cp437ToUtf8(text, sizeof text), std::string("N\u00FCrnberg \u2554\u2550\u2557") + '\0');
  EXPECT_EQ(Cp437ToUtf8(text, 0), "");
}

}  // namespace
