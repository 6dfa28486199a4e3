#include "support/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Str(const Text255& t) {
  return std::string(AsStringView(t));
}

// Bytes past the length must be zero in every text the routines give.
void ExpectZeroTail(const Text255& t) {
  for (std::size_t i = t.Length() + 1; i <= 255; ++i) ASSERT_EQ(t.At(i), 0) << "position " << i;
}

}  // namespace

TEST(StripBlanks, RemovesLeadingAndTrailingBytesUpToSpace) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"  A  B  ", "A  B"},
      {std::string("\tX\r", 3), "X"},
      {std::string("\0Y\0", 3), "Y"},
      {std::string("\x1F"
                   "Z\x20",
                   3),
       "Z"},
      {"\xFF", "\xFF"},  // 0xFF is no blank
      {"\x7F ", "\x7F"},
      {" \x21", "\x21"},
      {"no blanks", "no blanks"},
  };
  for (const auto& c : cases) {
    Text255 stripped = StripBlanks(MakeText(c.in));
    EXPECT_EQ(Str(stripped), c.out) << "input of length " << c.in.size();
    ExpectZeroTail(stripped);
  }
}

TEST(StripBlanks, WorksOnAFullText) {
  std::string full(255, 'x');
  full[0] = ' ';
  full[254] = ' ';
  EXPECT_EQ(Str(StripBlanks(MakeText(full))), std::string(253, 'x'));
}

TEST(UpperChar, MapsEveryByteClass) {
  struct Case {
    std::uint8_t in, out;
  } cases[] = {
      {0x00, 0x00}, {0x41, 0x41}, {0x60, 0x60}, {0x61, 0x41}, {0x7A, 0x5A}, {0x7B, 0x7B},
      {0x7F, 0x7F}, {0x80, 0x80}, {0x81, 0x9A}, {0x87, 0x80}, {0x91, 0x92}, {0x98, 0x59},
      {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F}, {0xA8, 0xA8}, {0xE1, 0xE1}, {0xFF, 0xFF},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperChar(c.in), c.out) << std::hex << int(c.in);
}

TEST(UpperChar, FollowsTheTableForItsRangeAndIsIdentityOutsideLetters) {
  const std::uint8_t expected_table[39] = {
      0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49,
      0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A,
      0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0x41, 0x4F};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t want = static_cast<std::uint8_t>(c);
    if (c >= 0x61 && c <= 0x7A) want = static_cast<std::uint8_t>(c - 0x20);
    if (c >= 0x81 && c <= 0xA7) want = expected_table[c - 0x81];
    EXPECT_EQ(UpperChar(static_cast<std::uint8_t>(c)), want) << std::hex << c;
  }
}

TEST(UpperText, UpperCasesEachCharacterAndKeepsTheLength) {
  EXPECT_EQ(Str(UpperText(MakeText("phone.fon"))), "PHONE.FON");
  EXPECT_EQ(Str(UpperText(MakeText(""))), "");
  Text255 mixed = UpperText(MakeText(std::string("c:\\a\x84\x98\0z", 8)));
  EXPECT_EQ(Str(mixed), std::string("C:\\A\x8E\x59\0Z", 8));
  ExpectZeroTail(mixed);
}
