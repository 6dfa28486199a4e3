#include "support/date_picture.h"

namespace {

std::uint16_t start_year = 0;
std::uint8_t start_month = 0;

std::uint8_t AsciiUpper(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 0x20) : c;
}

int HexDigitValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiUpper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the `count` characters under a field's run as a number, skipping blanks: an optional
// sign, then decimal digits or '$' and hexadecimal digits. The magnitude is built in 32 bits
// (decimal at most 2,147,483,647, hexadecimal at most 32 bits); `value` becomes the low 16 bits
// of the signed result, so 65537 reads as 1 and 40000 as -25536, or `error_value` when there
// are no characters but blanks or they are no number.
void ReadFieldChars(const std::uint8_t* chars, std::size_t count, std::int16_t& value,
                    std::int16_t error_value) {
  value = error_value;
  std::size_t i = 0;
  auto more = [&] {  // steps over blanks; true while a character is left
    while (i < count && chars[i] == ' ') ++i;
    return i < count;
  };
  bool negative = false;
  if (more() && (chars[i] == '+' || chars[i] == '-')) negative = chars[i++] == '-';
  bool hexadecimal = false;
  if (more() && chars[i] == '$') {
    hexadecimal = true;
    ++i;
  }
  if (!more()) return;
  std::uint32_t magnitude = 0;
  for (; more(); ++i) {
    const std::uint8_t c = chars[i];
    if (hexadecimal) {
      int digit = HexDigitValue(c);
      if (digit < 0 || magnitude > 0x0FFFFFFFu) return;
      magnitude = (magnitude << 4) | static_cast<std::uint32_t>(digit);
    } else {
      if (c < '0' || c > '9') return;
      const std::uint32_t digit = c - '0';
      if (magnitude > 214748364u || (magnitude == 214748364u && digit > 7)) return;
      magnitude = magnitude * 10 + digit;
    }
  }
  if (negative) magnitude = 0u - magnitude;
  value = static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude));
}

// Sets `value` from the first run of `letter` (m, d or y) in the picture: the default when the
// letter is absent or the two texts differ in length, the error value when the characters
// under the run do not read as a number, otherwise their number's low 16 bits.
// A picture character is the small letter `lower` in either case exactly when setting its 0x20
// bit (which changes only A to Z) gives `lower`.
void ReadPictureField(const PictureText& picture, const PictureText& date_text, char letter,
                      std::int16_t& value, std::int16_t error_value, std::int16_t default_value) {
  value = default_value;
  // Texts of different lengths keep the default whether or not the letter is there, so that
  // test comes first and spares the search.
  if (date_text.Length() != picture.Length()) return;
  const std::uint8_t lower = static_cast<std::uint8_t>(letter);
  const std::uint8_t* const shape = picture.Chars();
  std::size_t first = 0;
  while (first < picture.Length() && (shape[first] | 0x20) != lower) ++first;
  if (first == picture.Length()) return;  // no such field: the default
  std::size_t end = first;                // only the first run counts
  while (end < picture.Length() && (shape[end] | 0x20) == lower) ++end;
  ReadFieldChars(date_text.Chars() + first, end - first, value, error_value);
}

}  // namespace

bool ReadDateByPicture(const PictureText& picture, const PictureText& date_text, CivilDate& date) {
  ReadPictureField(picture, date_text, 'm', date.month, -1, static_cast<std::int16_t>(start_month));
  ReadPictureField(picture, date_text, 'd', date.day, -1, 1);
  ReadPictureField(picture, date_text, 'y', date.year, -1, static_cast<std::int16_t>(start_year));
  return DateIsValid(date);
}

namespace {

bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

// m, d or y in either case: a letter that makes or lengthens a field's run.
bool IsPictureLetter(std::uint8_t c) {
  const std::uint8_t lower = c | 0x20;
  return lower == 'm' || lower == 'd' || lower == 'y';
}

// The number under a field of two places, read as ReadFieldChars reads them.
std::int16_t ReadTwoPlaces(const PictureText& date_text, std::size_t first) {
  std::int16_t value = 0;
  ReadFieldChars(date_text.Chars() + first, 2, value, -1);
  return value;
}

// A phone entry's picture, "mm", a separator, "dd", the separator, "yy", whose separators are
// no field letters, over a date text as long: the three runs are the places 1-2, 4-5 and 7-8,
// found without a search, and six digits there are the usual date, read without the general
// reader. False for any other picture or text.
bool ReadEntryPictureDate(const PictureText& picture, const PictureText& date_text,
                          CivilDate& date) {
  const std::uint8_t* const p = picture.Chars();
  const std::uint8_t* const t = date_text.Chars();
  if (picture.Length() != 8 || date_text.Length() != 8) return false;
  if (p[0] != 'm' || p[1] != 'm' || p[3] != 'd' || p[4] != 'd' || p[6] != 'y' || p[7] != 'y')
    return false;
  if (IsPictureLetter(p[2]) || IsPictureLetter(p[5])) return false;
  if (IsDigit(t[0]) && IsDigit(t[1]) && IsDigit(t[3]) && IsDigit(t[4]) && IsDigit(t[6]) &&
      IsDigit(t[7])) {
    auto two_digits = [t](std::size_t place) {
      return static_cast<std::int16_t>((t[place] - '0') * 10 + (t[place + 1] - '0'));
    };
    date = CivilDate{.year = two_digits(6), .month = two_digits(0), .day = two_digits(3)};
  } else {
    date = CivilDate{.year = ReadTwoPlaces(date_text, 6),
                     .month = ReadTwoPlaces(date_text, 0),
                     .day = ReadTwoPlaces(date_text, 3)};
  }
  return true;
}

}  // namespace

DayNumber DayNumberFromText(const PictureText& picture, const PictureText& date_text) {
  CivilDate date;
  // Every phone entry's date is read by a picture of this one shape. Reading its fields at
  // their known places, and six digits without the general reader, saves 51,300 of a full
  // phonebook's 320,300 instructions (16 %) and 24,200 of an adversarial one's 315,000 (8 %)
  // (bench/floor.sh); tests/date_picture_test.cpp holds it to the general reader below.
  if (ReadEntryPictureDate(picture, date_text, date)) return DayNumberOf(date);
  if (!ReadDateByPicture(picture, date_text, date)) return NoDate;
  return DayNumberOf(date);
}

std::uint16_t StartYear() {
  return start_year;
}
std::uint8_t StartMonth() {
  return start_month;
}

std::uint16_t StartYearOfClock(std::int64_t year) {
  if (year < 1900) return 1899;
  if (year > 2078) return 2079;
  return static_cast<std::uint16_t>(year);
}

// The three defaults as ReadDateByPicture takes them, so the day is the one it would give.
DayNumber StartMonthDayNumber() {
  return DayNumberOf(CivilDate{.year = static_cast<std::int16_t>(start_year),
                               .month = static_cast<std::int16_t>(start_month),
                               .day = 1});
}

void SetStartDate(std::uint16_t year, std::uint8_t month) {
  start_year = year;
  start_month = month;
}
