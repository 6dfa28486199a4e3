/*
 * Pins down how a file name gets a new extension: which dot counts as its start, what is joined to
 * the name, and where the result is cut. The tables go through Replace, which turns plain strings
 * into the program's text type and back; the dot search and the length calculation are also called
 * directly.
 */
#include "support/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Replace(const std::string& name, const std::string& ext) {
  return std::string(AsStringView(ReplaceExtension(MakeText(name), MakeText(ext))));
}

}  // namespace

// Only the last dot after the last separator is replaced, so ".." becomes "..FON" while "..\PHONE"
// keeps both dots. An empty extension still leaves the dot.
TEST(ReplaceExtension, GivesTheNameTheNewExtension) {
  struct Case {
    std::string name, extension, result;
  } cases[] = {
      {"PHONE", "FON", "PHONE.FON"},
      {"PHONE.TXT", "FON", "PHONE.FON"},
      {"PHONE.", "FON", "PHONE.FON"},
      {"A.B.C", "FON", "A.B.FON"},
      {"DIR.X\\PHONE", "FON", "DIR.X\\PHONE.FON"},
      {"DIR.X\\PHONE.TXT", "FON", "DIR.X\\PHONE.FON"},
      {"..\\PHONE", "FON", "..\\PHONE.FON"},
      {"..", "FON", "..FON"},
      {"", "FON", ".FON"},
      {"PHONE.FON", "txt", "PHONE.txt"},
      {"PHONE", "", "PHONE."},
      {"C:\\COMM\\PHONE", "OLD", "C:\\COMM\\PHONE.OLD"},
      // The slash separates directories as the backslash does.
      {"DIR.X/PHONE", "FON", "DIR.X/PHONE.FON"},
      {"dir.x/phone.txt", "FON", "dir.x/phone.FON"},
      {"../PHONE", "FON", "../PHONE.FON"},
      {"./a.b/c.d/PHONE", "OLD", "./a.b/c.d/PHONE.OLD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Replace(c.name, c.extension), c.result) << c.name;
}

TEST(FindExtensionDot, ADotBeforeTheLastSeparatorStartsNoExtension) {
  // Starts at a value no case expects, so the 0 below proves the call sets it even when returning
  // false.
  std::uint16_t dot = 99;
  EXPECT_FALSE(FindExtensionDot(MakeText("PHONE"), dot));
  EXPECT_EQ(dot, 0);
  EXPECT_TRUE(FindExtensionDot(MakeText("A.B.C"), dot));
  // Positions count from 1: the second dot of "A.B.C" is its fourth character.
  EXPECT_EQ(dot, 4);
  EXPECT_FALSE(FindExtensionDot(MakeText("DIR.X\\PHONE"), dot));
  EXPECT_EQ(dot, 4);  // given back even when the dot belongs to a directory

  // However far behind the dot the separator stands: a folder "my.xxx...x" holds no extension.
  for (char separator : {'\\', '/'}) {
    // With the longest gap the result has 213 characters, so the 255 limit cuts nothing here.
    for (std::size_t gap : {63u, 64u, 65u, 200u}) {
      const std::string name = "my." + std::string(gap, 'x') + separator + "phone";
      EXPECT_FALSE(FindExtensionDot(MakeText(name), dot)) << gap;
      EXPECT_EQ(dot, 3);
      EXPECT_EQ(Replace(name, "FON"), name + ".FON") << gap;
    }
  }
}

TEST(ReplaceExtension, KeepsAtMost255Characters) {
  std::string long_name(254, 'N');
  EXPECT_EQ(Replace(long_name, "FON"), long_name + ".");
  // The length is the uncut one, 254 + 1 + 3, though the text above stops at 255.
  EXPECT_EQ(ReplacedExtensionLength(MakeText(long_name), MakeText("FON")), 258u);
  EXPECT_EQ(ReplacedExtensionLength(MakeText("A.TXT"), MakeText("FON")), 5u);
  EXPECT_EQ(ReplacedExtensionLength(MakeText("A"), MakeText("FON")), 5u);
}
