/*
 * Checks the conversion of a 4.x phone entry to the 4.2 layout, byte by byte. Most tests write raw
 * bytes at fixed offsets of an old entry, run it through ConvertEntry by way of one helper, and
 * read the result through the new layout's accessors or directly from its bytes. The result also
 * depends on the start date held outside the entries, so the fixture sets it before each test.
 * Hand-worked cases come first, then random entries compared with a second statement of the rules,
 * and last a check that the table of renamed fields agrees with the conversion.
 */
#include "convert/convert_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "entry_checks.h"
#include "support/date_picture.h"

namespace {

class ConvertEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStartDate(2024, 6); }  // day 1 of the start month: 45442
};

// Writes a counted text: the length byte at `offset`, the characters right after it. The length is
// stored as given and need not match the number of characters, which is how the cases state
// lengths past a field's end. Nothing limits the characters to the field, so a long text runs on
// into the fields behind it.
void PutText(PhoneEntry4x& e, std::size_t offset, std::uint8_t length, const std::string& chars) {
  e.bytes[offset] = length;
  for (std::size_t i = 0; i < chars.size(); ++i)
    e.bytes[offset + 1 + i] = static_cast<std::uint8_t>(chars[i]);
}

// The result starts as zeros, so comparing whole entries never reads an indeterminate byte.
PhoneEntry42 Convert(const PhoneEntry4x& old_entry) {
  PhoneEntry42 new_entry{};
  ConvertEntry(old_entry, new_entry);
  return new_entry;
}

PhoneEntry4x WithDateText(std::uint8_t length, const std::string& chars) {
  PhoneEntry4x e{};
  PutText(e, 70, length, chars);
  return e;
}

std::string Str(const Text255& t) {
  return std::string(AsStringView(t));
}

}  // namespace

// The date length is 0, so the start month's first day is used: 45442 is 0xB182, stored low byte
// first as 0x82, 0xB1. Code 0 gives 0x4E, 'N'. Every other byte must be 0.
TEST_F(ConvertEntryTest, AllZeroEntryGivesLetterNAndTheFirstOfTheStartMonth) {
  PhoneEntry42 expected{};
  expected.bytes[56] = 0x4E;
  expected.bytes[70] = 0x82;
  expected.bytes[71] = 0xB1;
  const PhoneEntry42 got = Convert(PhoneEntry4x{});
  for (std::size_t i = 0; i < EntrySize; ++i) EXPECT_EQ(got.bytes[i], expected.bytes[i]) << i;
}

// Day numbers count from 1 January 1900 as 0, and two-digit years belong to the 1900s: 12/31/20 is
// 7304 days to the start of 1920 plus 365, so 7669. The two separators may differ from each other,
// but a digit or one of the letters m, D or y in their place gives no date. Only a length of
// exactly 8 has the text read; 0, 7, 10 and 255 all give the start month, even where the eight
// characters would form a date.
TEST_F(ConvertEntryTest, ReadsTheDateTextByItsOwnSeparator) {
  struct Case {
    PhoneEntry4x old_entry;
    DayNumber date;
  } cases[] = {
      {WithDateText(8, "12/25/89"), 32865},
      {WithDateText(8, "12-25-89"), 32865},
      {WithDateText(8, "12 25 89"), 32865},
      {WithDateText(8, "12/25-89"), 32865},
      {WithDateText(8, " 1/ 5/91"), 33241},
      {WithDateText(8, "01/01/00"), 0},
      {WithDateText(8, "12/31/20"), 7669},
      {WithDateText(8, "02/29/92"), 33661},
      {WithDateText(8, "02/29/00"), NoDate},
      {WithDateText(8, "13/01/89"), NoDate},
      {WithDateText(8, "00/00/00"), NoDate},
      {WithDateText(8, "  /  /  "), NoDate},
      {WithDateText(8, "12251989"), NoDate},
      {WithDateText(8, "12m25m89"), NoDate},
      {WithDateText(8, "12D25D89"), NoDate},
      {WithDateText(8, "12y25y89"), NoDate},
      {WithDateText(8, std::string(8, '\0')), NoDate},
      {WithDateText(0, ""), 45442},
      {WithDateText(7, "1/25/89"), 45442},
      {WithDateText(10, "12/25/19"), 45442},  // 12/25/1989 cut to the field's eight places
      {WithDateText(255, "12/25/89"), 45442},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Date70(Convert(c.old_entry)), c.date)
        << int(c.old_entry.bytes[70]) << " "
        << std::string(c.old_entry.bytes + 71, c.old_entry.bytes + 79);
  }
}

// An unusable start year affects only the entries that fall back on it; a readable date text still
// gives its own day. The fixture's SetUp puts the start date back before the next test.
TEST_F(ConvertEntryTest, DateOfAStartYearOutsideTheRangeIsNoDate) {
  SetStartDate(2079, 1);
  EXPECT_EQ(Date70(Convert(WithDateText(0, ""))), NoDate);
  EXPECT_EQ(Date70(Convert(WithDateText(8, "12/25/89"))), 32865);
}

// The cut comes before the strip, so leading blanks use up room. Text0 takes 27 characters: three
// blanks and 26 letters are cut to three blanks and a to x, then stripped to 24 letters. Text87
// takes 14, Text30 19 and Text57 12. Stripping also removes control characters at the ends, but
// the "\r" before 0xFF stays because 0xFF is not stripped.
TEST_F(ConvertEntryTest, CutsThenStripsText0AndText87AndKeepsText30AndText57) {
  struct Case {
    std::size_t offset;
    std::uint8_t length;
    std::string chars, expected;
  } cases[] = {
      {0, 13, "  abcdefghij ", "abcdefghij"},
      {0, 29, "   abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
      {0, 29, "abcdefghijklmnopqrstuvwxyz ab", "abcdefghijklmnopqrstuvwxyz"},
      {0, 255, " 123456789012345678901234567", "12345678901234567890123456"},
      {0, 5, "     ", ""},
      {0, 5, std::string(5, '\0'), ""},
      {0, 4, "\tA\r\xFF", "A\r\xFF"},
      {87, 16, " 12345678901234 ", "1234567890123"},
      {87, 14, std::string(14, ' '), ""},
      {87, 3, "x y", "x y"},
      {30, 25, "  Leading and trailing  ", "  Leading and trail"},
      {30, 4, " a  ", " a  "},
      {57, 14, " 555-0100    xx", " 555-0100   "},
      {57, 2, "  ", "  "},
  };
  for (const auto& c : cases) {
    PhoneEntry4x old_entry{};
    // Some cases overrun their field: the 15 characters put at 57 reach byte 72, inside the date
    // text. This does not disturb the test, since only the field under test is checked.
    PutText(old_entry, c.offset, c.length, c.chars);
    const PhoneEntry42 got = Convert(old_entry);
    // The four texts are copied into one common type so that a single variable can hold whichever
    // field the case is about.
    Text255 text = c.offset == 0    ? MakeCountedString<255>(AsStringView(Text0(got)))
                   : c.offset == 30 ? MakeCountedString<255>(AsStringView(Text30(got)))
                   : c.offset == 57 ? MakeCountedString<255>(AsStringView(Text57(got)))
                                    : MakeCountedString<255>(AsStringView(Text87(got)));
    EXPECT_EQ(Str(text), c.expected) << c.offset << " '" << c.chars << "'";
    // The length byte must be that of the stripped text, at the same offset as in the old layout.
    EXPECT_EQ(got.bytes[c.offset], c.expected.size());
  }
}

TEST_F(ConvertEntryTest, MapsCode56ToALetter) {
  // 0x4E as an old code gives 0, not 'N': a byte that already is a letter is not passed through.
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0, 0x4E}, {1, 0x45}, {2, 0x4F},
                                                         {3, 0},    {0x4E, 0}, {255, 0}};
  for (auto [code, letter] : cases) {
    PhoneEntry4x old_entry{};
    old_entry.bytes[56] = code;
    EXPECT_EQ(Letter56(Convert(old_entry)), letter) << int(code);
  }
}

// Word 50 widens to four bytes at 111 without sign extension: 0xFFFF must become 65535, with bytes
// 113 and 114 zero, and its old place must be cleared. The other numbers keep their offsets and
// are stored low byte first, so 0x34, 0x12 at 52 read as 0x1234.
TEST_F(ConvertEntryTest, MovesWord50AndCopiesTheNumbers) {
  PhoneEntry4x old_entry{};
  const std::uint8_t fields[][2] = {{50, 0xFF}, {51, 0xFF}, {52, 0x34}, {53, 0x12},  {54, 0xCD},
                                    {55, 0xAB}, {85, 0x85}, {86, 0x86}, {107, 0x07}, {108, 0x01}};
  for (auto [offset, value] : fields) old_entry.bytes[offset] = value;
  const PhoneEntry42 got = Convert(old_entry);
  EXPECT_EQ(Long111(got), 65535u);
  EXPECT_EQ(got.bytes[113], 0);
  EXPECT_EQ(got.bytes[114], 0);
  EXPECT_EQ(got.bytes[50], 0);
  EXPECT_EQ(got.bytes[51], 0);
  EXPECT_EQ(Word52(got), 0x1234);
  EXPECT_EQ(Word54(got), 0xABCD);
  EXPECT_EQ(Byte85(got), 0x85);
  EXPECT_EQ(Byte86(got), 0x86);
  EXPECT_EQ(Word107(got), 0x0107);

  for (std::int32_t value : {-1, INT32_MIN, INT32_MAX, 0, 123456789}) {
    StoreU32(old_entry.bytes + 79, static_cast<std::uint32_t>(value));
    const PhoneEntry42 copied = Convert(old_entry);
    EXPECT_EQ(Long79(copied), value);
    for (int i = 79; i <= 82; ++i) EXPECT_EQ(copied.bytes[i], old_entry.bytes[i]);
  }
}

TEST_F(ConvertEntryTest, BytesThatAreNeverReadHaveNoEffect) {
  PhoneEntry4x plain{};
  // A stated length of 29 would take in bytes 28 and 29, so the noise put there would show if the
  // text were not cut to its 27 characters.
  PutText(plain, 0, 29, "abcdefghijklmnopqrstuvwxyzab");  // length past the field
  PutText(plain, 70, 8, "12/25/89");
  PhoneEntry4x noisy = plain;
  for (int offset :
       {28, 29, 83, 84, 102, 103, 104, 105, 106, 109, 110, 111, 112, 113, 114, 115, 116, 117}) {
    noisy.bytes[offset] = 0xA5;
  }
  const PhoneEntry42 a = Convert(plain), b = Convert(noisy);
  for (std::size_t i = 0; i < EntrySize; ++i) EXPECT_EQ(a.bytes[i], b.bytes[i]) << i;
}

// Random entries, half of them with a real-looking date text and a quarter with one made of
// signs, '$', digits, letters and blanks, so that the date paths are exercised: each keeps every invariant of the new layout and is the conversion that the
// rules, stated once more in tests/entry_checks.h, give.
TEST_F(ConvertEntryTest, EveryEntryKeepsTheInvariantsAndFollowsTheRules) {
  // The fixed seed gives the same entries on every run, so a failing round number can be
  // reproduced.
  std::mt19937 random(20241);
  for (int round = 0; round < 20000; ++round) {
    PhoneEntry4x old_entry;
    for (auto& b : old_entry.bytes) b = static_cast<std::uint8_t>(random());
    if (round % 2 == 0) {
      // Months run from 10 to 12, days from 10 to 28 and years from 10 to 99, so the text always
      // has eight characters and names a day that exists.
      PutText(old_entry, 70, 8,
              std::to_string(10 + round % 3) + "/" + std::to_string(10 + round % 19) + "/" +
                  std::to_string(10 + round % 90));
    }
    if (round % 4 == 1) {  // a date text of the characters that a field may hold, and others
      const char kinds[] = " +-$0123456789aAfFgmMdDyY/";
      old_entry.bytes[70] = 8;
      for (std::size_t i = 71; i <= 78; ++i)
        old_entry.bytes[i] = static_cast<std::uint8_t>(kinds[random() % (sizeof kinds - 1)]);
    }
    // A random length byte is mostly far past the field's end. Lengths of 0 to 29 here, and 0 to
    // 16 for Text87, fall on both sides of the limits of 27 and 14, so uncut texts are covered as
    // well.
    if (round % 5 == 0) old_entry.bytes[0] = static_cast<std::uint8_t>(random() % 30);
    if (round % 7 == 0) old_entry.bytes[87] = static_cast<std::uint8_t>(random() % 17);
    const PhoneEntry42 got = Convert(old_entry);
    ASSERT_EQ(BrokenInvariant42(old_entry, got), "") << round;
    // The year and month must be the ones SetUp sets, or entries that fall back on the start month
    // would differ.
    const PhoneEntry42 expected = ConvertEntryByTheRules(old_entry, 2024, 6);
    for (std::size_t i = 0; i < EntrySize; ++i)
      ASSERT_EQ(got.bytes[i], expected.bytes[i]) << "round " << round << ", byte " << i;
  }
}

// kRenamedFields, which the page shows a conversion's changes by, says what ConvertEntry does:
// a change of the named 4.x field alone changes the 4.2 field it names and no other.
TEST_F(ConvertEntryTest, EachRenamedFieldIsMadeFromTheFieldItNames) {
  for (const RenamedField& renamed : kRenamedFields) {
    SCOPED_TRACE(renamed.field42);
    const FieldPlace* from = FieldNamed(Layout::k4x, renamed.from4x);
    const FieldPlace* field = FieldNamed(Layout::k42, renamed.field42);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(field, nullptr);
    // An empty entry, and the same with the 4.x field set: a date text of 01/02/03, code 1,
    // a number of 7.
    PhoneEntry4x plain{}, changed{};
    if (from->type == FieldType::kDateText) {
      PutText(changed, from->offset, 8, "01/02/03");
    } else {
      // Only the first byte is set, which is the low byte of a number. For a code, 1 turns the
      // letter from 'N' to 'E'.
      changed.bytes[from->offset] = from->type == FieldType::kByte ? 1 : 7;
    }
    const PhoneEntry42 a = Convert(plain), b = Convert(changed);
    for (std::size_t i = 0; i < EntrySize; ++i) {
      const bool inside = i >= field->offset && i < field->offset + FieldWidth(*field);
      if (!inside) {
        EXPECT_EQ(a.bytes[i], b.bytes[i]) << "byte " << i;
      }
    }
    // Without this check, a table row naming a field that the change does not reach could go
    // unnoticed. For the date, the empty entry gives 45442 and 01/02/03 gives 1096, so the bytes
    // differ.
    EXPECT_NE(std::memcmp(a.bytes + field->offset, b.bytes + field->offset, FieldWidth(*field)), 0);
  }
}
