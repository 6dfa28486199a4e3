#include "convert/conversion_loss.h"

#include "base/cp437_unicode.h"
#include "convert/convert_entry.h"
#include "support/calendar.h"
#include "support/date_picture.h"

namespace {

// The date text's characters as a person reads them: code page 437 in UTF-8, control
// characters as their pictures, as fondump's table shows them.
std::string ShownDateText(const PhoneEntry4x& entry) {
  const PictureText text = DateText70(entry);
  std::string shown;
  for (std::size_t i = 0; i < text.Length(); ++i) {
    const std::uint8_t byte = text.Chars()[i];
    char32_t code_point = UnicodeOfCp437(byte);
    if (byte < 0x20) code_point = 0x2400 + byte;
    if (byte == 0x7F) code_point = 0x2421;
    char utf8[3];
    shown.append(utf8, Utf8OfCodePoint(code_point, utf8));
  }
  return shown;
}

const char* MonthName(std::int16_t month) {
  static const char* const kNames[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};
  return kNames[month - 1];
}

// Why a date, read as it stands from a date text, is no date: the first of the calendar's
// tests (DateIsValid) that it fails, in words. A field that is no number reads as -1.
std::string WhyNoDate(const CivilDate& date) {
  if (date.month == -1) return "its month is no number";
  if (date.day == -1) return "its day is no number";
  if (date.year == -1) return "its year is no number";
  if (date.month < 1 || date.month > 12) return "there is no month " + std::to_string(date.month);
  const std::int16_t year = ExpandTwoDigitYear(date.year);
  if (year < 1900 || year > 2078)
    return "the year " + std::to_string(date.year) + " is not from 1900 to 2078";
  if (date.day < 1) return "there is no day " + std::to_string(date.day);
  if (date.month == 2 && date.day == 29) return std::to_string(year) + " had no 29 February";
  return std::string(MonthName(date.month)) + " has no day " + std::to_string(date.day);
}

}  // namespace

DateFate DateFateOf(const PhoneEntry4x& entry) {
  if (DateLength70(entry) != 8) return DateFate::kStartMonth;
  return DayNumberFromText(EntryDatePicture(DateSeparator73(entry)), DateText70(entry)) == NoDate
             ? DateFate::kLost
             : DateFate::kRead;
}

bool LosesLetter(const PhoneEntry4x& entry) {
  return LetterOfCode(Code56(entry)) == 0;
}

std::string DateLossReason(const PhoneEntry4x& entry) {
  if (DateFateOf(entry) != DateFate::kLost) return "";
  // The date as it stands: with a text of the picture's length no field takes the start
  // month's default, so the reading does not depend on it.
  CivilDate date;
  ReadDateByPicture(EntryDatePicture(DateSeparator73(entry)), DateText70(entry), date);
  return ShownDateText(entry) + " is not a date: " + WhyNoDate(date);
}

std::string LetterLossReason(const PhoneEntry4x& entry) {
  if (!LosesLetter(entry)) return "";
  return "code " + std::to_string(Code56(entry)) +
         " gives no letter: only 0, 1 and 2 give one (N, E and O)";
}
