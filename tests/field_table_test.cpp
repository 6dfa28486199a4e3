// The field table against the two layouts worked out by hand from the format's description
// (docs/format.md): every field's name, offset, width, type and capacity, the bytes of no
// field, and the 23 places the 4.2 layout keeps zero. And the 4.2 rule at its edges, as both
// the layout guess and fondump's hidden bytes follow it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/field_table.h"
#include "model/layout_42.h"
#include "model/phone_entry.h"
#include "tools/fondump/hidden_bytes.h"

namespace {

struct HandField {
  std::string name;
  std::size_t offset, width;
  FieldType type;
  std::size_t capacity;
};

// The tables of docs/format.md, row by row.
const std::vector<HandField> kHand4x = {
    {"Text0", 0, 28, FieldType::kText, 27},        {"Text30", 30, 20, FieldType::kText, 19},
    {"Word50", 50, 2, FieldType::kWord, 0},        {"Word52", 52, 2, FieldType::kWord, 0},
    {"Word54", 54, 2, FieldType::kWord, 0},        {"Code56", 56, 1, FieldType::kByte, 0},
    {"Text57", 57, 13, FieldType::kText, 12},      {"DateText70", 70, 9, FieldType::kDateText, 8},
    {"Long79", 79, 4, FieldType::kLong, 0},        {"Byte85", 85, 1, FieldType::kByte, 0},
    {"Byte86", 86, 1, FieldType::kByte, 0},        {"Text87", 87, 15, FieldType::kText, 14},
    {"Word107", 107, 2, FieldType::kWord, 0},
};
const std::vector<HandField> kHand42 = {
    {"Text0", 0, 28, FieldType::kText, 27},     {"Text30", 30, 20, FieldType::kText, 19},
    {"Word52", 52, 2, FieldType::kWord, 0},     {"Word54", 54, 2, FieldType::kWord, 0},
    {"Letter56", 56, 1, FieldType::kLetter, 0}, {"Text57", 57, 13, FieldType::kText, 12},
    {"Date70", 70, 2, FieldType::kDate, 0},     {"Long79", 79, 4, FieldType::kLong, 0},
    {"Byte85", 85, 1, FieldType::kByte, 0},     {"Byte86", 86, 1, FieldType::kByte, 0},
    {"Text87", 87, 15, FieldType::kText, 14},   {"Byte104", 104, 1, FieldType::kByte, 0},
    {"Byte106", 106, 1, FieldType::kByte, 0},   {"Word107", 107, 2, FieldType::kWord, 0},
    {"Long111", 111, 4, FieldType::kULong, 0},
};
// The rows of no field: never read in 4.x, 0 in 4.2.
const std::vector<std::pair<std::size_t, std::size_t>> kUnused4x = {
    {28, 2}, {83, 2}, {102, 5}, {109, 9}};
const std::vector<std::pair<std::size_t, std::size_t>> kUnused42 = {
    {28, 2}, {50, 2}, {72, 7}, {83, 2}, {102, 2}, {105, 1}, {109, 2}, {115, 3}};
const std::vector<int> kAlwaysZero42 = {28,  29,  50,  51,  72,  73,  74,  75,
                                        76,  77,  78,  83,  84,  102, 103, 104,
                                        105, 106, 109, 110, 115, 116, 117};

void ExpectTable(std::span<const FieldPlace> table, const std::vector<HandField>& hand) {
  ASSERT_EQ(table.size(), hand.size());
  for (std::size_t i = 0; i < hand.size(); ++i) {
    SCOPED_TRACE(hand[i].name);
    EXPECT_EQ(table[i].name, hand[i].name);
    EXPECT_EQ(table[i].offset, hand[i].offset);
    EXPECT_EQ(FieldWidth(table[i]), hand[i].width);
    EXPECT_EQ(table[i].type, hand[i].type);
    EXPECT_EQ(table[i].capacity, hand[i].capacity);
  }
}

template <std::size_t N>
std::vector<std::pair<std::size_t, std::size_t>> UnusedRows(const std::array<LayoutRow, N>& rows) {
  std::vector<std::pair<std::size_t, std::size_t>> unused;
  for (const LayoutRow& row : rows)
    if (row.field == nullptr) unused.push_back({row.offset, row.width});
  return unused;
}

TEST(FieldTable, HoldsTheLayoutsWorkedOutByHand) {
  ExpectTable(kFields4x, kHand4x);
  ExpectTable(kFields42, kHand42);
  EXPECT_EQ(UnusedRows(Layout4x), kUnused4x);
  EXPECT_EQ(UnusedRows(Layout42), kUnused42);
  EXPECT_EQ(std::vector<int>(AlwaysZeroOffsets42.begin(), AlwaysZeroOffsets42.end()),
            kAlwaysZero42);
  for (const LayoutRow& row : Layout4x) EXPECT_FALSE(row.always_zero) << row.offset;
}

// Every accessor reads the bytes of its own place: an entry whose byte i holds i, read through
// the accessors made from the table, gives what the hand-worked offsets say.
TEST(FieldTable, AccessorsReadTheirHandWorkedPlaces) {
  RawEntry raw{};
  for (std::size_t i = 0; i < EntrySize; ++i) raw.bytes[i] = static_cast<std::uint8_t>(i);
  const PhoneEntry4x old = As4x(raw);
  const PhoneEntry42 e = As42(raw);
  EXPECT_EQ(Text0(old).Length(), 0);
  EXPECT_EQ(Text30(old).Length(), 19);  // 30, cut to 19
  EXPECT_EQ(Text30(old).At(1), 31);
  EXPECT_EQ(Text57(old).At(1), 58);
  EXPECT_EQ(DateText70(old).Length(), 20);  // 70, cut as the date reader takes it
  EXPECT_EQ(DateText70(old).At(8), 78);
  EXPECT_EQ(DateText70(old).At(9), 0);
  EXPECT_EQ(Text87(old).At(14), 101);
  EXPECT_EQ(Word50(old), 0x3332);
  EXPECT_EQ(Letter56(e), 56);
  EXPECT_EQ(Date70(e), 0x4746);
  EXPECT_EQ(Byte104(e), 104);
  EXPECT_EQ(Byte106(e), 106);
  EXPECT_EQ(Long111(e), 0x7271706Fu);
}

// The 4.2 Date70 at the calendar's last day and just past it, and NoDate: the layout guess and
// the bytes fondump's JSON carries as "rest" follow the same rule.
TEST(FieldTable, TheDateRuleOf42HoldsAlikeForTheGuessAndTheHiddenBytes) {
  struct Case {
    DayNumber day;
    bool held;
  } cases[] = {{0, true}, {65377, true}, {65378, true}, {65379, false}, {65534, false},
               {0xFFFF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    PhoneEntry42 e{};
    SetLetter56(e, 'N');
    SetDate70(e, c.day);
    EXPECT_EQ(FirstLayoutBreak42(e).kind == LayoutBreak42::Kind::kNone, c.held);
    const auto rest = HiddenBytes(Layout::k42, e.bytes);
    EXPECT_EQ(HoldsOnlyZeros(rest), c.held);
  }
  struct LetterCase {
    std::uint8_t letter;
    bool held;
  } letters[] = {{0, true}, {'N', true}, {'E', true}, {'O', true}, {'n', false}, {1, false}};
  for (const LetterCase& c : letters) {
    SCOPED_TRACE(static_cast<int>(c.letter));
    PhoneEntry42 e{};
    SetLetter56(e, c.letter);
    EXPECT_EQ(FirstLayoutBreak42(e).kind == LayoutBreak42::Kind::kNone, c.held);
    EXPECT_EQ(HoldsOnlyZeros(HiddenBytes(Layout::k42, e.bytes)), c.held);
  }
}

}  // namespace
