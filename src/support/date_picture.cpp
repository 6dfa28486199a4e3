#include "support/date_picture.h"

namespace {

std::uint16_t start_year = 0;
std::uint8_t start_month = 0;
DayNumber start_month_day_number = NoDate;

std::uint8_t AsciiUpper(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 0x20) : c;
}

int HexDigitValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiUpper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an optional sign, then decimal digits or '$' and hexadecimal digits. The magnitude is
// built in 32 bits (decimal at most 2,147,483,647, hexadecimal at most 32 bits); the number is
// the low 16 bits of the signed result, so 65537 reads as 1 and 40000 as -25536.
bool ReadFieldNumber(const std::uint8_t* chars, std::size_t count, std::int16_t& number) {
  // The usual field: a few plain digits, which cannot reach the limit.
  if (count > 0 && count <= 9) {
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (digits < count && chars[digits] >= '0' && chars[digits] <= '9')
      value = value * 10 + (chars[digits++] - '0');
    if (digits == count) {
      number = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
      return true;
    }
  }
  std::size_t i = 0;
  const std::size_t end = count;
  bool negative = false;
  if (i < end && (chars[i] == '+' || chars[i] == '-')) negative = chars[i++] == '-';
  bool hexadecimal = false;
  if (i < end && chars[i] == '$') {
    hexadecimal = true;
    ++i;
  }
  if (i >= end) return false;
  std::uint32_t magnitude = 0;
  for (; i < end; ++i) {
    const std::uint8_t c = chars[i];
    if (hexadecimal) {
      int digit = HexDigitValue(c);
      if (digit < 0 || magnitude > 0x0FFFFFFFu) return false;
      magnitude = (magnitude << 4) | static_cast<std::uint32_t>(digit);
    } else {
      if (c < '0' || c > '9') return false;
      const std::uint32_t digit = c - '0';
      if (magnitude > 214748364u || (magnitude == 214748364u && digit > 7)) return false;
      magnitude = magnitude * 10 + digit;
    }
  }
  if (negative) magnitude = 0u - magnitude;
  number = static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude));
  return true;
}

// Reads the field whose first run starts at `first` (0-based) in a picture as long as its
// date text: the run goes on while the picture's characters are the same letter in either
// case. A picture character is the small letter `lower` in either case exactly when setting
// its 0x20 bit (which changes only A to Z) gives `lower`.
void ReadFieldAt(const PictureText& picture, const PictureText& date_text, std::size_t first,
                 std::uint8_t lower, std::int16_t& value, std::int16_t error_value) {
  const std::uint8_t* const shape = picture.Chars();
  std::size_t end = first;
  while (end < picture.Length() && (shape[end] | 0x20) == lower) ++end;
  ReadFieldChars(date_text.Chars() + first, end - first, value, error_value);
}

}  // namespace

void ReadFieldChars(const std::uint8_t* chars, std::size_t count, std::int16_t& value,
                    std::int16_t error_value) {
  std::uint8_t field[PictureText::kCapacity];
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count && i < sizeof field; ++i) {
    if (chars[i] != ' ') field[kept++] = chars[i];
  }
  std::int16_t number = 0;
  value = ReadFieldNumber(field, kept, number) ? number : error_value;
}

void ReadPictureField(const PictureText& picture, const PictureText& date_text, char letter,
                      std::int16_t& value, std::int16_t error_value, std::int16_t default_value) {
  value = default_value;
  // Texts of different lengths keep the default whether or not the letter is there, so that
  // test comes first and spares the search.
  if (date_text.Length() != picture.Length()) return;
  const std::uint8_t lower = static_cast<std::uint8_t>(letter);
  std::size_t first = 0;
  while (first < picture.Length() && (picture.Chars()[first] | 0x20) != lower) ++first;
  if (first < picture.Length()) ReadFieldAt(picture, date_text, first, lower, value, error_value);
}

// Reads each field as ReadPictureField does, finding where all three start in one pass.
bool ReadDateByPicture(const PictureText& picture, const PictureText& date_text, CivilDate& date) {
  date = CivilDate{.year = static_cast<std::int16_t>(start_year),
                   .month = static_cast<std::int16_t>(start_month),
                   .day = 1};
  if (date_text.Length() == picture.Length()) {
    constexpr std::size_t kAbsent = PictureText::kCapacity;
    std::size_t month_at = kAbsent, day_at = kAbsent, year_at = kAbsent;
    for (std::size_t at = picture.Length(); at-- > 0;) {  // the last one seen is the first
      switch (picture.Chars()[at] | 0x20) {
        case 'm':
          month_at = at;
          break;
        case 'd':
          day_at = at;
          break;
        case 'y':
          year_at = at;
          break;
        default:
          break;
      }
    }
    if (month_at != kAbsent) ReadFieldAt(picture, date_text, month_at, 'm', date.month, -1);
    if (day_at != kAbsent) ReadFieldAt(picture, date_text, day_at, 'd', date.day, -1);
    if (year_at != kAbsent) ReadFieldAt(picture, date_text, year_at, 'y', date.year, -1);
  }
  return DateIsValid(date);
}

bool ReadDateByPicture(const Text255& picture, const Text255& date_text, CivilDate& date) {
  return ReadDateByPicture(CutText<20>(picture), CutText<20>(date_text), date);
}

DayNumber DayNumberFromText(const PictureText& picture, const PictureText& date_text) {
  CivilDate date;
  if (!ReadDateByPicture(picture, date_text, date)) return NoDate;
  return DayNumberOfValidDate(date);
}

DayNumber DayNumberFromText(const Text255& picture, const Text255& date_text) {
  return DayNumberFromText(CutText<20>(picture), CutText<20>(date_text));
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

DayNumber StartMonthDayNumber() {
  return start_month_day_number;
}

// The three defaults as ReadDateByPicture takes them, so the day is the one it would give.
void SetStartDate(std::uint16_t year, std::uint8_t month) {
  start_year = year;
  start_month = month;
  start_month_day_number = DayNumberOf(CivilDate{.year = static_cast<std::int16_t>(year),
                                                 .month = static_cast<std::int16_t>(month),
                                                 .day = 1});
}
