#include "support/date_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DatePictureTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStartDate(1990, 6); }
};

DayNumber FromText(const std::string& picture, const std::string& text) {
  return DayNumberFromText(MakeText(picture), MakeText(text));
}

struct FieldRead {
  std::int16_t month, day, year;
};

FieldRead Read(const std::string& picture, const std::string& text) {
  FieldRead r{};
  ReadDateByPicture(MakeText(picture), MakeText(text), r.day, r.month, r.year);
  return r;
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
    FieldRead r = Read("mm/dd/yy", c.text);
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

TEST(ReadPictureField, ReadsNumbersWithSignAndHexadecimalKeepingTheLow16Bits) {
  struct Case {
    std::string chars;
    std::int16_t value;  // -999 marks the error value
  } cases[] = {
      {"65537", 1},
      {"40000", -25536},
      {"$C", 12},
      {"-5", -5},
      {"+7", 7},
      {"-$10", -16},
      {"2147483647", -1},
      {"2147483648", -999},
      {"-2147483647", 1},
      {"$FFFFFFFF", -1},
      {"$100000000", -999},
      {"$0000000001", 1},
      {"00000000000000000012", 12},
      {"", -999},
      {"+", -999},
      {"$", -999},
      {"-$", -999},
      {"1x", -999},
      {"--1", -999},
      {"$G", -999},
      {"1-", -999},
      {"4294967295", -999},
  };
  for (const auto& c : cases) {
    std::string picture(c.chars.empty() ? 1 : c.chars.size(), 'd');
    std::string text = c.chars.empty() ? " " : c.chars;  // blanks are skipped: nothing to read
    std::int16_t value = 0;
    ReadPictureField(MakeCountedString<20>(picture), MakeCountedString<20>(text), 'd', value, -999,
                     77);
    EXPECT_EQ(value, c.value) << "'" << c.chars << "'";
  }
}

TEST(ReadPictureField, TakesTheDefaultWithoutTheLetterOrOnDifferentLengths) {
  std::int16_t value = 0;
  ReadPictureField(MakeCountedString<20>("mm/yy"), MakeCountedString<20>("05/89"), 'd', value, -1,
                   42);
  EXPECT_EQ(value, 42);
  ReadPictureField(MakeCountedString<20>("dd"), MakeCountedString<20>("123"), 'd', value, -1, 42);
  EXPECT_EQ(value, 42);
  // The earlier of the first lower-case and the first upper-case letter starts the run.
  ReadPictureField(MakeCountedString<20>("xDdxd"), MakeCountedString<20>("a12b3"), 'd', value, -1,
                   42);
  EXPECT_EQ(value, 12);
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

TEST(StartDate, CaptureTakesTheClocksYearAndMonth) {
  SetStartDate(0, 0);
  CaptureStartDate();
  EXPECT_GE(StartYear(), 2024);
  EXPECT_GE(StartMonth(), 1);
  EXPECT_LE(StartMonth(), 12);
}
