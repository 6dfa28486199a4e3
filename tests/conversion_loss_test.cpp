// What the conversion loses of an entry, against a table worked by hand from the calendar and
// the code's letters, and against the converted entry itself.
#include "convert/conversion_loss.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/convert_entry.h"
#include "support/date_picture.h"

namespace {

// Builds a zeroed 4.x entry from raw bytes: the date text's length at 70, its characters from 71
// to 78, the code at 56. The length is given apart from the characters, so a case can state 10
// with only eight characters present. The bound of 8 keeps a longer text from running into byte
// 79, which belongs to the next field.
PhoneEntry4x Entry(std::uint8_t date_length, const std::string& date_chars, std::uint8_t code) {
  PhoneEntry4x entry{};
  entry.bytes[70] = date_length;
  for (std::size_t i = 0; i < date_chars.size() && i < 8; ++i)
    entry.bytes[71 + i] = static_cast<std::uint8_t>(date_chars[i]);
  entry.bytes[56] = code;
  return entry;
}

}  // namespace

TEST(ConversionLoss, SaysWhyADateTextOfEightIsNoDate) {
  // The start month must lie in the years a day number covers. Otherwise the kStartMonth cases
  // would convert to NoDate too, and the last check in the loop would fail for them.
  SetStartDate(2024, 6);
  // The reason is compared whole and is empty for both fates that lose nothing. When several parts
  // are unreadable the month is named first: "  /  /  " has three blank parts, yet only the month
  // is reported.
  struct Case {
    std::uint8_t length;
    const char* chars;
    DateFate fate;
    const char* reason;
  } cases[] = {
      {8, "12/25/89", DateFate::kRead, ""},
      {8, "02/29/96", DateFate::kRead, ""},  // 1996 was a leap year
      {8, " 7/ 4/90", DateFate::kRead, ""},  // blanks are skipped
      {8, "02/29/00", DateFate::kLost, "02/29/00 is not a date: 1900 had no 29 February"},
      {8, "02/30/96", DateFate::kLost, "02/30/96 is not a date: February has no day 30"},
      {8, "04/31/91", DateFate::kLost, "04/31/91 is not a date: April has no day 31"},
      {8, "13/01/91", DateFate::kLost, "13/01/91 is not a date: there is no month 13"},
      {8, "00/10/91", DateFate::kLost, "00/10/91 is not a date: there is no month 0"},
      {8, "10/00/91", DateFate::kLost, "10/00/91 is not a date: there is no day 0"},
      {8, "10/01/-5", DateFate::kLost, "10/01/-5 is not a date: the year -5 is not from 1900 to 2078"},
      {8, "  /  /  ", DateFate::kLost, "  /  /   is not a date: its month is no number"},
      {8, "ab/01/91", DateFate::kLost, "ab/01/91 is not a date: its month is no number"},
      {8, "10/x1/91", DateFate::kLost, "10/x1/91 is not a date: its day is no number"},
      {8, "10/01/9y", DateFate::kLost, "10/01/9y is not a date: its year is no number"},
      // No text of 8 characters: it is not read, and the start month stands in; a change.
      {0, "", DateFate::kStartMonth, ""},
      {6, "1/2/90", DateFate::kStartMonth, ""},
      {10, "02/29/00", DateFate::kStartMonth, ""},
  };
  for (const Case& c : cases) {
    const PhoneEntry4x entry = Entry(c.length, c.chars, 0);
    EXPECT_EQ(DateFateOf(entry), c.fate) << c.chars;
    EXPECT_EQ(DateLossReason(entry), c.reason) << c.chars;
    // A lost date is exactly an entry converted without one.
    PhoneEntry42 converted{};
    ConvertEntry(entry, converted);
    EXPECT_EQ(c.fate == DateFate::kLost, Date70(converted) == NoDate) << c.chars;
  }
}

TEST(ConversionLoss, ShowsTheDateTextsControlCharactersAsPictures) {
  // Both month characters are the byte 0x01, which the reason must show as U+2401, the Unicode
  // picture of that control character.
  const PhoneEntry4x entry = Entry(8, std::string("\x01\x01/01/91", 8), 0);
  EXPECT_EQ(DateLossReason(entry), "\u2401\u2401/01/91 is not a date: its month is no number");
}

TEST(ConversionLoss, OnlyCodesZeroToTwoGiveALetter) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    const PhoneEntry4x entry = Entry(8, "12/25/89", static_cast<std::uint8_t>(code));
    PhoneEntry42 converted{};
    ConvertEntry(entry, converted);
    EXPECT_EQ(LosesLetter(entry), code > 2) << code;
    // The prediction must agree with the converted byte: code 2 gives 'O' and loses nothing, code
    // 3 gives 0 and counts as a lost letter.
    EXPECT_EQ(LosesLetter(entry), Letter56(converted) == 0) << code;
    EXPECT_EQ(LetterLossReason(entry),
              code > 2 ? "code " + std::to_string(code) +
                             " gives no letter: only 0, 1 and 2 give one (N, E and O)"
                       : "")
        << code;
  }
}
