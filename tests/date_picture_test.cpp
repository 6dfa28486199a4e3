#include "support/date_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

class DatePictureTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStartDate(1990, 6); }
};

// The reading routines take texts already cut to their first 20 characters.
DayNumber FromText(const std::string& picture, const std::string& text) {
  return DayNumberFromText(MakeCountedString<20>(picture), MakeCountedString<20>(text));
}

CivilDate Read(const std::string& picture, const std::string& text) {
  CivilDate read;
  ReadDateByPicture(MakeCountedString<20>(picture), MakeCountedString<20>(text), read);
  return read;
}

}  // namespace

TEST_F(DatePictureTest, ReadsMonthDayYearTexts) {
  struct Case {
    std::string text;
    std::int16_t month, day, year;
    DayNumber result;
  } cases[] = {
      {"05/17/89", 5, 17, 89, 32643},   {"12/31/99", 12, 31, 99, 36523},
      {"01/01/00", 1, 1, 0, 0},         {"00/00/00", 0, 0, 0, NoDate},
      {"  /  /  ", -1, -1, -1, NoDate}, {"", 6, 1, 1990, 33023},
      {"5/17/89", 6, 1, 1990, 33023},   {" 5/17/89", 5, 17, 89, 32643},
      {"1 /1 /0 ", 1, 1, 0, 0},         {"05/17/ 9", 5, 17, 9, 3423},
      {"02/29/00", 2, 29, 0, NoDate},   {"02/29/88", 2, 29, 88, 32200},
      {"13/01/89", 13, 1, 89, NoDate},  {"05/17/8x", 5, 17, -1, NoDate},
      {"05-17-89", 5, 17, 89, 32643},   {"+5/17/89", 5, 17, 89, 32643},
      {"$C/17/89", 12, 17, 89, 32857},  {"-1/17/89", -1, 17, 89, NoDate},
      {"$c/17/89", 12, 17, 89, 32857},  {"-$/17/89", -1, 17, 89, NoDate},
      {"+ /17/89", -1, 17, 89, NoDate}, {"1+/17/89", -1, 17, 89, NoDate},
  };
  for (const auto& c : cases) {
    const CivilDate r = Read("mm/dd/yy", c.text);
    EXPECT_EQ(r.month, c.month) << c.text;
    EXPECT_EQ(r.day, c.day) << c.text;
    EXPECT_EQ(r.year, c.year) << c.text;
    EXPECT_EQ(FromText("mm/dd/yy", c.text), c.result) << c.text;
  }
}

TEST_F(DatePictureTest, ReadsAnyPicture) {
  struct Case {
    std::string picture, text;
    DayNumber result;
  } cases[] = {
      {"dd.mm.yy", "17.05.89", 32643},
      {"MM/DD/YY", "05/17/89", 32643},
      {"mM/Dd/yY", "05/17/89", 32643},
      {"mm/dd/yyyy", "12/31/2078", 65378},
      {"mm/dd/yyyy", "01/01/2079", NoDate},
      {"yyyy-mm-dd", "2001-02-03", 36923},
      {"mm/dd", "05/17", 33008},
      {"mm/yy", "05/89", 32627},
      {"mm/dd/yy/mm", "05/17/89/11", 32643},
      {"ddddd/mm/yy", "65537/05/89", 32627},
      {"xx/xx/xx", "05/17/89", 33023},
      {"mm/dd/yy" + std::string(14, ' '), "05/17/89" + std::string(13, ' '), 32643},
  };
  for (const auto& c : cases) EXPECT_EQ(FromText(c.picture, c.text), c.result) << c.picture;
}

// DayNumberFromText reads a phone entry's picture, "mm", a separator, "dd", the separator,
// "yy", at its fields' places. Every separator byte, with every date text shape (each field's
// two places from a set of characters that covers each way of reading them, every length),
// must give what the general reader, ReadDateByPicture and DayNumberOf, gives.
DayNumber ByTheGeneralReader(const PictureText& picture, const PictureText& text) {
  CivilDate date;
  return ReadDateByPicture(picture, text, date) ? DayNumberOf(date) : NoDate;
}

PictureText EntryPicture(char separator, char second_separator) {
  return MakeCountedString<20>(std::string("mm") + separator + "dd" + second_separator + "yy");
}

TEST_F(DatePictureTest, AnEntrysPictureWithEveryDateShapeReadsAsTheGeneralReader) {
  const std::string places = std::string("0123456789 +-$AaFfxmdyMDY") + '\0' + "\x7F\xFF";
  std::vector<std::string> pairs;
  for (char first : places)
    for (char second : places) pairs.push_back({first, second});
  const std::string usual[] = {"12", "02", "29", "31", "00", "89", " 1", "1 ", "  "};
  auto check = [](std::size_t length, char separator, const std::string& month,
                  const std::string& day, const std::string& year, char second_separator) {
    const std::string chars = month + separator + day + second_separator + year;
    const PictureText picture = EntryPicture(separator, second_separator);
    const PictureText text = MakeCountedString<20>(chars.substr(0, length < 8 ? length : 8));
    ASSERT_EQ(DayNumberFromText(picture, text), ByTheGeneralReader(picture, text))
        << length << " '" << chars << "' separators " << int(static_cast<unsigned char>(separator))
        << " " << int(static_cast<unsigned char>(second_separator));
  };
  for (int separator = 0; separator < 256; ++separator) {
    const char s = static_cast<char>(separator);
    for (const std::string& pair : pairs) {
      for (const std::string& other : usual) {
        check(8, s, pair, other, other, s);
        check(8, s, other, pair, other, s);
        check(8, s, other, other, pair, s);
      }
    }
    for (std::size_t length = 0; length < 8; ++length) check(length, s, "12", "25", "89", s);
    // A picture not of an entry, whose two separators differ, one of them a field letter.
    for (char second : std::string("/ mdyMDYx"))
      for (const std::string& other : usual) check(8, s, other, "25", "89", second);
  }
}

// Every date text of six digits, the usual shape, as the general reader reads it.
TEST_F(DatePictureTest, EverySixDigitDateReadsAsTheGeneralReader) {
  const PictureText picture = EntryPicture('/', '/');
  PictureText text = MakeCountedString<20>("00/00/00");
  for (int month = 0; month < 100; ++month) {
    for (int day = 0; day < 100; ++day) {
      for (int year = 0; year < 100; ++year) {
        const int digits[6] = {month / 10, month % 10, day / 10, day % 10, year / 10, year % 10};
        for (int place = 0, at = 1; place < 6; ++place, at += place % 2 == 0 ? 2 : 1)
          text.bytes[at] = static_cast<std::uint8_t>('0' + digits[place]);
        ASSERT_EQ(DayNumberFromText(picture, text), ByTheGeneralReader(picture, text))
            << month << "/" << day << "/" << year;
      }
    }
  }
}

// A field's characters as a number, seen through the day that the picture dd...d reads.
TEST_F(DatePictureTest, ReadsFieldsWithSignAndHexadecimalKeepingTheLow16Bits) {
  struct Case {
    std::string chars;
    std::int16_t value;  // -1 is the error value
  } cases[] = {
      {"65537", 1},
      {"40000", -25536},
      {"$C", 12},
      {"-5", -5},
      {"+7", 7},
      {"-$10", -16},
      {"2147483646", -2},
      {"2147483648", -1},
      {"-2147483647", 1},
      {"$FFFFFFFE", -2},
      {"$100000000", -1},
      {"$0000000001", 1},
      {"00000000000000000012", 12},
      {"", -1},
      {"+", -1},
      {"$", -1},
      {"-$", -1},
      {"1x", -1},
      {"--1", -1},
      {"$G", -1},
      {"1-", -1},
      {"4294967295", -1},
  };
  for (const auto& c : cases) {
    std::string picture(c.chars.empty() ? 1 : c.chars.size(), 'd');
    std::string text = c.chars.empty() ? " " : c.chars;  // blanks are skipped: nothing to read
    EXPECT_EQ(Read(picture, text).day, c.value) << "'" << c.chars << "'";
  }
}

TEST_F(DatePictureTest, FieldsTakeTheDefaultWithoutTheLetterOrOnDifferentLengths) {
  EXPECT_EQ(Read("mm/yy", "05/89"), (CivilDate{.year = 89, .month = 5, .day = 1}));
  EXPECT_EQ(Read("dd", "123"), (CivilDate{.year = 1990, .month = 6, .day = 1}));
  // The earlier of the first lower-case and the first upper-case letter starts the run.
  EXPECT_EQ(Read("xDdxd", "a12b3").day, 12);
}

TEST(StartDate, FallsBackOnTheStartMonthAndYear) {
  SetStartDate(2025, 3);
  EXPECT_EQ(FromText("mm/dd/yy", ""), 45715);
  SetStartDate(2079, 1);
  EXPECT_EQ(FromText("mm/dd/yy", ""), NoDate);
  EXPECT_EQ(FromText("mm/dd/yy", "05/17/89"), 32643);
  SetStartDate(1899, 12);
  EXPECT_EQ(FromText("mm/dd/yy", "5/17/89"), NoDate);
}

// The clock's date as the C library gives it, once before and once after the capture, so that
// a month that ends in between does not fail the test.
TEST(StartDate, CaptureTakesTheClocksYearAndMonth) {
  auto local_now = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::pair<int, int>{local.tm_year + 1900, local.tm_mon + 1};
  };
  SetStartDate(0, 0);
  const auto before = local_now();
  CaptureStartDate();
  const auto after = local_now();
  const std::pair<int, int> captured{StartYear(), StartMonth()};
  EXPECT_TRUE(captured == before || captured == after)
      << captured.first << "-" << captured.second << " is not " << before.first << "-"
      << before.second;
}

// Any clock year outside 1900 to 2078 leaves the defaults no date; kept as a 16-bit year, 1 to
// 99 read as 1901 to 1999, and 65,536 + 2000 as 2000.
TEST(StartDate, AClockYearOutsideTheCalendarGivesNoDefaultDate) {
  struct Case {
    std::int64_t clock_year;
    std::uint16_t start_year;
    DayNumber day_of_june;
  } cases[] = {
      {1900, 1900, 151},         {2024, 2024, 45442},
      {2078, 2078, 65165},       {1899, 1899, NoDate},
      {1, 1899, NoDate},         {50, 1899, NoDate},
      {99, 1899, NoDate},        {100, 1899, NoDate},
      {0, 1899, NoDate},         {-2024, 1899, NoDate},
      {2079, 2079, NoDate},      {32768 + 1990, 2079, NoDate},
      {65535, 2079, NoDate},     {65536 + 2000, 2079, NoDate},
      {INT64_MAX, 2079, NoDate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartYearOfClock(c.clock_year), c.start_year) << c.clock_year;
    SetStartDate(StartYearOfClock(c.clock_year), 6);
    EXPECT_EQ(StartMonthDayNumber(), c.day_of_june) << c.clock_year;
    EXPECT_EQ(FromText("mm/dd/yy", ""), c.day_of_june) << c.clock_year;
    EXPECT_EQ(FromText("mm/dd", "06/15"), c.day_of_june == NoDate ? NoDate : c.day_of_june + 14)
        << c.clock_year;
  }
}
