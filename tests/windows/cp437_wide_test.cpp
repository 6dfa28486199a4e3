// Code page 437 in UTF-16 against the system's own code page 437 (MultiByteToWideChar).
#include "platform/windows/cp437_wide.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

// Each of the 256 values goes alone through both converters and is then narrowed back from the
// widened result. The way back also shows that no two bytes share a character, since one of them
// would then return as the other.
TEST(Cp437Wide, EveryByteWidensAsTheSystemsCodePage437Has) {
  for (int code = 0; code < 256; ++code) {
    const char narrow = static_cast<char>(code);
    wchar_t system = 0;
    ASSERT_EQ(MultiByteToWideChar(437, 0, &narrow, 1, &system, 1), 1) << code;
    const auto chars = static_cast<std::uint8_t>(code);
    wchar_t ours = 0;
    ASSERT_EQ(WidenCp437(&chars, 1, &ours, 1), 1u);
    EXPECT_EQ(ours, system) << "code " << code;
    std::uint8_t back = 0;
    std::size_t length = 0;
    EXPECT_TRUE(NarrowToCp437(&ours, 1, &back, 1, length)) << code;
    EXPECT_EQ(back, code);
  }
}

TEST(Cp437Wide, NarrowingRefusesWhatTheCodePageLacks) {
  struct Case {
    const wchar_t* wide;
    bool narrows;
  } cases[] = {
      {L"PHONE.FON", true}, {L"Z\u00FCrich", true}, {L"\u2552\u2550\u2555", true},
      {L"\u20AC", false},   {L"\u00C0", false},     {L"a\xD83D\xDE00", false},
  };
  for (const auto& c : cases) {
    std::uint8_t chars[16];
    std::size_t length = 0;
    // A text is refused as a whole: in the last case the "a" would narrow, but the surrogate pair
    // after it has no form.
    EXPECT_EQ(NarrowToCp437(c.wide, wcslen(c.wide), chars, sizeof chars, length), c.narrows)
        << static_cast<int>(c.wide[0]);
  }
  std::uint8_t small[3];
  std::size_t length = 0;
  EXPECT_FALSE(NarrowToCp437(L"PHONE", 5, small, sizeof small, length));
  const std::uint8_t chars[] = {'A', 0x81, 'B'};
  wchar_t wide[2];
  // Widening into too small a buffer is no refusal, unlike narrowing above: it fills the 2 units
  // and returns 2.
  EXPECT_EQ(WidenCp437(chars, 3, wide, 2), 2u);
  EXPECT_EQ(wide[1], L'\u00FC');
}
