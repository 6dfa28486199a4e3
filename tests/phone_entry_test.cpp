/*
 * Checks the two phone entry types byte by byte against fixed offsets. The older-layout tests
 * write raw bytes and read them back through the accessors, while the PhoneEntry42 tests call the
 * setters and inspect the raw bytes. Known filler bytes make a read or a store outside its field
 * visible. The last test also ties each listed setter to a row of Layout42, so a change of offset
 * or width must be made in both places.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/phone_entry_42.h"
#include "model/phone_entry_4x.h"

TEST(PhoneEntry4x, ReadsFieldsAtTheirOffsetsLittleEndian) {
  PhoneEntry4x e{};
  // Each byte holds its own offset, so a value shows where it was read from: Word50 takes 0x32
  // (50) and 0x33 (51), low byte first, giving 0x3332.
  for (std::size_t i = 0; i < EntrySize; ++i) e.bytes[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(Word50(e), 0x3332);
  EXPECT_EQ(Word52(e), 0x3534);
  EXPECT_EQ(Word54(e), 0x3736);
  EXPECT_EQ(Code56(e), 56);
  EXPECT_EQ(DateSeparator73(e), 73);
  EXPECT_EQ(Long79(e), 0x5251504F);
  EXPECT_EQ(Byte85(e), 85);
  EXPECT_EQ(Byte86(e), 86);
  EXPECT_EQ(Word107(e), 0x6C6B);
  // The highest byte comes last, so 0x80 at offset 82 sets the sign bit: the value is read as
  // signed.
  e.bytes[79] = 0x00, e.bytes[80] = 0x00, e.bytes[81] = 0x00, e.bytes[82] = 0x80;
  EXPECT_EQ(Long79(e), INT32_MIN);
}

TEST(PhoneEntry4x, TextsTakeNoCharacterFromBeyondTheirField) {
  PhoneEntry4x e{};
  for (std::size_t i = 0; i < EntrySize; ++i) e.bytes[i] = 'a';
  // Each field's text as a capacity-255 text, so that nothing of the field's capacity hides
  // characters taken from beyond it.
  struct Case {
    // `offset` is that of the length byte; `readable` is the most characters the field may give,
    // whatever that byte says.
    std::size_t offset, readable;
    Text255 (*read)(const PhoneEntry4x&);
  } cases[] = {
      {0, 27, [](const PhoneEntry4x& x) { return MakeCountedString<255>(AsStringView(Text0(x))); }},
      {30, 19, [](const PhoneEntry4x& x) { return MakeCountedString<255>(AsStringView(Text30(x))); }},
      {57, 12, [](const PhoneEntry4x& x) { return MakeCountedString<255>(AsStringView(Text57(x))); }},
      {87, 14, [](const PhoneEntry4x& x) { return MakeCountedString<255>(AsStringView(Text87(x))); }},
  };
  for (const auto& c : cases) {
    // Covers zero, each field's exact limit and lengths beyond it: at offset 57 a length of 14
    // must give 12 characters.
    for (unsigned length_value : {0u, 5u, 12u, 14u, 19u, 27u, 29u, 255u}) {
      const auto length = static_cast<std::uint8_t>(length_value);
      e.bytes[c.offset] = length;
      Text255 t = c.read(e);
      EXPECT_EQ(t.Length(), std::min<std::size_t>(length, c.readable)) << c.offset;
      EXPECT_EQ(std::string(AsStringView(t)), std::string(t.Length(), 'a'));
    }
    e.bytes[c.offset] = 'a';
  }
}

TEST(PhoneEntry4x, DateTextKeepsItsLengthByte) {
  PhoneEntry4x e{};
  const char text[] = "12/25/1989";
  // The length claims 10 characters, but only the eight at 71 to 78 belong to the text; the other
  // two must come back as zeros, not as the 'X' of Long79.
  e.bytes[70] = 10;
  for (int i = 0; i < 8; ++i) e.bytes[71 + i] = static_cast<std::uint8_t>(text[i]);
  e.bytes[79] = 'X';  // Long79
  PictureText date = DateText70(e);
  EXPECT_EQ(date.Length(), 10);
  // The explicit 10 keeps the two zero characters, at which a plain literal would end.
  EXPECT_EQ(std::string(AsStringView(date)), std::string("12/25/19\0\0", 10));
  e.bytes[70] = 255;  // cut to the 20 characters a date is read from
  EXPECT_EQ(DateText70(e).Length(), 20);
}

TEST(PhoneEntry42, StoresFieldsAndZeroesTheRestOfEachText) {
  PhoneEntry42 e{};
  // A filler other than zero shows which bytes a setter really writes, zeros included.
  for (auto& b : e.bytes) b = 0xEE;
  SetText0(e, MakeCountedString<27>(std::string(40, 'x')));
  EXPECT_EQ(e.bytes[0], 27);
  EXPECT_EQ(e.bytes[27], 'x');
  // A shorter text over a longer one: the old x's from offset 3 to 27 must be cleared.
  SetText0(e, MakeCountedString<27>("ab"));
  EXPECT_EQ(e.bytes[0], 2);
  for (std::size_t i = 3; i <= 27; ++i) EXPECT_EQ(e.bytes[i], 0) << i;
  EXPECT_EQ(e.bytes[28], 0xEE);  // the store stays inside its field
  // All four bytes are written, low byte first, so the upper two turn from 0xEE to zero.
  SetLong111(e, 0xFFFF);
  EXPECT_EQ(e.bytes[111], 0xFF);
  EXPECT_EQ(e.bytes[112], 0xFF);
  EXPECT_EQ(e.bytes[113], 0x00);
  EXPECT_EQ(e.bytes[114], 0x00);
  // 32865 is 0x8061, stored as 0x61, 0x80; being above 32767, it also shows that the date is read
  // back unsigned.
  SetDate70(e, 32865);
  EXPECT_EQ(Date70(e), 32865);
  EXPECT_EQ(e.bytes[70], 0x61);
  EXPECT_EQ(e.bytes[71], 0x80);
  SetLong79(e, -1);
  EXPECT_EQ(Long79(e), -1);
}

// Each setter, given a value of all one bits, changes only bytes of its own row of Layout42,
// and no row marked always zero holds a field that is ever set.
TEST(PhoneEntry42, EachFieldStaysInsideItsRowOfTheLayout) {
  struct Field {
    std::size_t offset;
    void (*set)(PhoneEntry42&);
  } fields[] = {
      {0, [](PhoneEntry42& e) { SetText0(e, MakeCountedString<27>(std::string(27, '\xFF'))); }},
      {30, [](PhoneEntry42& e) { SetText30(e, MakeCountedString<19>(std::string(19, '\xFF'))); }},
      {52, [](PhoneEntry42& e) { SetWord52(e, 0xFFFF); }},
      {54, [](PhoneEntry42& e) { SetWord54(e, 0xFFFF); }},
      {56, [](PhoneEntry42& e) { SetLetter56(e, 0xFF); }},
      {57, [](PhoneEntry42& e) { SetText57(e, MakeCountedString<12>(std::string(12, '\xFF'))); }},
      {70, [](PhoneEntry42& e) { SetDate70(e, 0xFFFF); }},
      {79, [](PhoneEntry42& e) { SetLong79(e, -1); }},
      {85, [](PhoneEntry42& e) { SetByte85(e, 0xFF); }},
      {86, [](PhoneEntry42& e) { SetByte86(e, 0xFF); }},
      {87, [](PhoneEntry42& e) { SetText87(e, MakeCountedString<14>(std::string(14, '\xFF'))); }},
      {107, [](PhoneEntry42& e) { SetWord107(e, 0xFFFF); }},
      {111, [](PhoneEntry42& e) { SetLong111(e, 0xFFFFFFFF); }},
  };
  for (const Field& field : fields) {
    const LayoutRow* row = nullptr;
    for (const LayoutRow& r : Layout42)
      if (r.offset == field.offset) row = &r;
    // Ends the test when no row starts at this offset, since `row` is dereferenced next.
    ASSERT_NE(row, nullptr) << field.offset;
    EXPECT_FALSE(row->always_zero) << field.offset;
    // A fresh zeroed entry for each field, so any byte that is not zero comes from this setter
    // alone.
    PhoneEntry42 e{};
    field.set(e);
    for (std::size_t i = 0; i < EntrySize; ++i) {
      const bool inside = i >= row->offset && i < row->offset + row->width;
      if (!inside) {
        EXPECT_EQ(e.bytes[i], 0) << "the field at " << field.offset << " set byte " << i;
      }
    }
    // Catches a row wider than its field. Text0 with 27 characters ends at offset 27, so its row
    // must be 28 wide, length byte included.
    EXPECT_NE(e.bytes[row->offset + row->width - 1], 0)
        << "the field at " << field.offset << " does not fill its row";
  }
}
