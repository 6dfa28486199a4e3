#include "support/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

namespace {

// Code page 437's bytes 0x80 to 0xA7 as the code page's chart shows them, one character each.
const char* const kChart80ToA7[40] = {"Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë",
                                      "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô",
                                      "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥",
                                      "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º"};

// The code page's case rules, stated by character rather than by byte: the small letters that
// have a capital of their own on the page, and the letters whose capital is the plain letter.
const std::pair<std::string, std::string> kOwnCapital[] = {
    {"ü", "Ü"}, {"é", "É"}, {"ä", "Ä"}, {"å", "Å"}, {"ç", "Ç"}, {"æ", "Æ"}, {"ö", "Ö"}, {"ñ", "Ñ"}};
const std::pair<std::string, char> kPlainCapital[] = {
    {"â", 'A'}, {"à", 'A'}, {"á", 'A'}, {"ª", 'A'}, {"ê", 'E'}, {"ë", 'E'}, {"è", 'E'},
    {"ï", 'I'}, {"î", 'I'}, {"ì", 'I'}, {"í", 'I'}, {"ô", 'O'}, {"ò", 'O'}, {"ó", 'O'},
    {"º", 'O'}, {"û", 'U'}, {"ù", 'U'}, {"ú", 'U'}, {"ÿ", 'Y'}};

int ByteOfCharacter(const std::string& character) {
  for (int i = 0; i < 40; ++i)
    if (character == kChart80ToA7[i]) return 0x80 + i;
  return -1;
}

// What each byte upper-cases to by the rules above: a to z to A to Z, the listed letters to
// their capitals, every other byte (capitals, signs, 0xA8 up) to itself.
std::uint8_t ExpectedUpper(int c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  if (c >= 0x80 && c <= 0xA7) {
    const std::string character = kChart80ToA7[c - 0x80];
    for (const auto& [small, capital] : kOwnCapital)
      if (small == character) return static_cast<std::uint8_t>(ByteOfCharacter(capital));
    for (const auto& [small, capital] : kPlainCapital)
      if (small == character) return static_cast<std::uint8_t>(capital);
  }
  return static_cast<std::uint8_t>(c);
}

}  // namespace

TEST(UpperChar, FollowsTheCodePagesCasePairsForEveryByte) {
  for (const auto& [small, capital] : kOwnCapital)
    ASSERT_GE(ByteOfCharacter(capital), 0) << capital;
  for (int c = 0; c < 256; ++c) {
    const std::uint8_t upper = UpperChar(static_cast<std::uint8_t>(c));
    EXPECT_EQ(upper, ExpectedUpper(c)) << std::hex << c;
    // Properties that hold whatever the table: upper-casing twice changes nothing more, no
    // result is a small letter, and only letters change.
    EXPECT_EQ(UpperChar(upper), upper) << std::hex << c;
    EXPECT_FALSE(upper >= 'a' && upper <= 'z') << std::hex << c;
    if (upper != c) {
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 0x81 && c <= 0xA7)) << std::hex << c;
    }
  }
}

TEST(UpperText, UpperCasesEachCharacterAndKeepsTheLength) {
  EXPECT_EQ(Str(UpperText(MakeText("phone.fon"))), "PHONE.FON");
  EXPECT_EQ(Str(UpperText(MakeText(""))), "");
  Text255 mixed = UpperText(MakeText(std::string("c:\\a\x84\x98\0z", 8)));
  EXPECT_EQ(Str(mixed), std::string("C:\\A\x8E\x59\0Z", 8));
  ExpectZeroTail(mixed);
}
