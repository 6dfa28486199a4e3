// Code page 437 against the C library's own converter, and the translation at the program's
// edges in a UTF-8 locale and in the C locale.
#include "platform/locale_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <string>

#include "base/cp437_unicode.h"

namespace {

void UseLocale(const char* name) {
  setenv("LC_ALL", name, 1);
  StartLocaleText();
}

std::string Decoded(const std::string& text) {
  std::uint8_t chars[16];
  std::size_t count = 0;
  if (!DecodeLocaleText(text, chars, sizeof chars, count)) return "(refused)";
  return std::string(reinterpret_cast<const char*>(chars), count);
}

std::string Encoded(const std::string& cp437) {
  char bytes[64];
  std::size_t length = 0;
  if (!EncodeLocaleText(reinterpret_cast<const std::uint8_t*>(cp437.data()), cp437.size(), bytes,
                        sizeof bytes, length))
    return "(refused)";
  return std::string(bytes, length);
}

}  // namespace

TEST(Cp437Unicode, EveryByteAsTheCLibraryConvertsIt) {
  iconv_t to_ucs4 = iconv_open("UTF-32LE", "CP437");
  ASSERT_NE(to_ucs4, reinterpret_cast<iconv_t>(-1)) << "the C library has no CP437 converter";
  for (unsigned b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[4] = {};
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = 4;
    ASSERT_NE(iconv(to_ucs4, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
    const char32_t expected =
        char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
    EXPECT_EQ(UnicodeOfCp437(static_cast<std::uint8_t>(b)), expected) << "byte " << b;
    std::uint8_t back = 0;
    EXPECT_TRUE(Cp437OfUnicode(expected, back));
    EXPECT_EQ(back, b);
  }
  iconv_close(to_ucs4);
  std::uint8_t byte = 0;
  for (char32_t lacking : {U'\u00D8', U'\u0418', U'\u2018', U'\u00C0', U'\u20AC'})
    EXPECT_FALSE(Cp437OfUnicode(lacking, byte)) << static_cast<unsigned>(lacking);
}

// "C.UTF-8" and "C.utf8@euro" name their set, which is then decoded by the program itself;
// "C.Utf-8" spells it in a way only the C library resolves, so the same rows also run through
// the C library.
class Utf8Locale : public testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(DecodedHereAndByTheCLibrary, Utf8Locale,
                         testing::Values("C.UTF-8", "C.utf8@euro", "C.Utf-8"));

TEST_P(Utf8Locale, NamesAndKeys) {
  UseLocale(GetParam());
  if (LocaleTextIsAscii()) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
  const struct {
    std::string text, cp437;
  } rows[] = {
      {"phone", "phone"},
      {"b\xC3\xA4r", "b\x84r"},             // bär
      {"\xC3\x89", "\x90"},                 // É
      {"\xC3\xBF", "\x98"},                 // ÿ
      {"\xE2\x95\x94", "\xC9"},             // ╔
      {"\xE2\x82\xA7", "\x9E"},             // ₧
      {"\xC3\x98", "(refused)"},            // Ø: not in the code page
      {"\xD0\x98", "(refused)"},            // И
      {"\xE2\x80\x98", "(refused)"},        // ‘
      {"\xF0\x9F\x93\x9E", "(refused)"},    // a telephone receiver, past U+FFFF
      {"a\x98", "(refused)"},               // a lone continuation byte
      {"\xC3", "(refused)"},                // a character cut short
      {"\xC3\xA4\xA4", "(refused)"},        // one continuation byte too many
      {"\xC3\x24", "(refused)"},            // a lead byte, then no continuation but $
      {"\xC3\xE4", "(refused)"},            // a lead byte, then another
      {"\xE0\x83\xA4", "(refused)"},        // ä in three bytes: overlong
      {"\xC0\x80", "(refused)"},            // an overlong zero
      {"\xE0\x81\x81", "(refused)"},        // an overlong A
      {"\xED\xA0\x80", "(refused)"},        // a surrogate
      {"\xF4\x90\x80\x80", "(refused)"},    // past U+10FFFF
      {std::string(17, 'a'), "(refused)"},  // more than the room given
  };
  for (const auto& row : rows) EXPECT_EQ(Decoded(row.text), row.cp437) << row.text;
  EXPECT_EQ(Encoded("B\x8eR.FON"), "B\xC3\x84R.FON");
  EXPECT_EQ(Encoded("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");

  std::uint8_t key = 0;
  const std::uint8_t y_diaeresis[] = {0xC3, 0xBF}, o_slash[] = {0xC3, 0x98}, lone[] = {0x98},
                     box[] = {0xE2, 0x95, 0x94};
  EXPECT_EQ(DecodeKeyBytes(y_diaeresis, 1, false, key), KeyBytes::kIncomplete);
  EXPECT_EQ(DecodeKeyBytes(y_diaeresis, 2, false, key), KeyBytes::kCharacter);
  EXPECT_EQ(key, 0x98);
  EXPECT_EQ(DecodeKeyBytes(box, 2, false, key), KeyBytes::kIncomplete);
  EXPECT_EQ(DecodeKeyBytes(box, 3, true, key), KeyBytes::kCharacter);
  EXPECT_EQ(key, 0xC9);
  EXPECT_EQ(DecodeKeyBytes(o_slash, 2, false, key), KeyBytes::kNoCp437Form);
  EXPECT_EQ(DecodeKeyBytes(lone, 1, true, key), KeyBytes::kUndecodable);
}

// Every character of the code page, encoded and decoded back, in both ways of decoding.
TEST_P(Utf8Locale, EveryCharacterOfTheCodePageRoundTrips) {
  UseLocale(GetParam());
  if (LocaleTextIsAscii()) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
  for (unsigned b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Decoded(Encoded(one)), one) << "byte " << b;
  }
}

TEST(LocaleText, TheCLocalePassesBytesAsCodePage437) {
  UseLocale("C");
  ASSERT_TRUE(LocaleTextIsAscii());
  EXPECT_EQ(Decoded("b\x84r\x98"), "b\x84r\x98");
  EXPECT_EQ(Encoded("B\x8eR"), "B\x8eR");
  std::uint8_t key = 0;
  const std::uint8_t lone[] = {0x98}, o_slash[] = {0xC3, 0x98}, face[] = {0xF0, 0x9F, 0x98, 0x80},
                     cut_short[] = {0xC3, 'y'};
  EXPECT_EQ(DecodeKeyBytes(lone, 1, false, key), KeyBytes::kCharacter);
  EXPECT_EQ(key, 0x98);
  EXPECT_EQ(DecodeKeyBytes(o_slash, 1, false, key), KeyBytes::kCharacter);
  EXPECT_EQ(key, 0xC3);
  // A terminal that sends UTF-8: its characters of several bytes are keys that give nothing;
  // a byte that begins none is still its code-page-437 character.
  EXPECT_EQ(DecodeKeyBytes(lone, 1, true, key), KeyBytes::kUndecodable);
  EXPECT_EQ(DecodeKeyBytes(o_slash, 1, true, key), KeyBytes::kIncomplete);
  EXPECT_EQ(DecodeKeyBytes(o_slash, 2, true, key), KeyBytes::kNoCp437Form);
  EXPECT_EQ(DecodeKeyBytes(face, 3, true, key), KeyBytes::kIncomplete);
  EXPECT_EQ(DecodeKeyBytes(face, 4, true, key), KeyBytes::kNoCp437Form);
  EXPECT_EQ(DecodeKeyBytes(cut_short, 2, true, key), KeyBytes::kUndecodable);
}
