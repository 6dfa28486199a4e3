// Patterns matched against a folder's entries, as the programs match them where they expand
// wildcards themselves: the expected matches are worked out by hand from the folder below.
#include "support/name_patterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/locale_text.h"

namespace {

namespace fs = std::filesystem;

// Each test runs with the current folder switched to a scratch folder of its own, so that relative
// patterns such as "*.FON" meet a known set of entries. The object's address goes into the
// folder's name.
class PatternsInScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    StartLocaleText();
    folder_ = fs::temp_directory_path() /
              ("fonconv-patterns-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(folder_ / "sub");
    fs::create_directories(folder_ / "DIR.FON");  // a folder: never a match
    // Needs the "sub" folder made above, since a stream does not create missing folders and would
    // write nothing, without an error.
    for (const char* name : {"A.FON", "b.fon", "ab.fon", "PHONE.OLD", "notes.txt", "sub/C.FON"})
      std::ofstream(folder_ / name) << "x";
    saved_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow, and before the scratch folder is removed.
    fs::current_path(saved_);
    fs::remove_all(folder_);
  }
  fs::path folder_, saved_;
};

// Expands the pattern and copies out the names. MatchedName takes only an index, so the names are
// held outside `matches`, which gives the count.
std::vector<std::string> Expanded(const std::string& pattern, PatternMatches& matches) {
  ExpandPattern(MakeText(pattern), matches);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < matches.count; ++i)
    names.emplace_back(AsStringView(MatchedName(i)));
  return names;
}

}  // namespace

TEST(NamePatterns, OnlyTheLastComponentHoldsAPattern) {
  EXPECT_TRUE(HoldsWildcard(MakeText("*.FON")));
  EXPECT_TRUE(HoldsWildcard(MakeText("C:\\COMM\\PH?NE.FON")));
  EXPECT_TRUE(HoldsWildcard(MakeText("sub/*")));
  EXPECT_FALSE(HoldsWildcard(MakeText("PHONE.FON")));
  EXPECT_FALSE(HoldsWildcard(MakeText("a*\\PHONE.FON")));
  EXPECT_FALSE(HoldsWildcard(MakeText("a?/PHONE.FON")));
  EXPECT_FALSE(HoldsWildcard(MakeText("")));
}

TEST_F(PatternsInScratchFolder, MatchesAreTheFilesLetterCaseIgnoredSorted) {
  using Names = std::vector<std::string>;
  // The folder part is given back as the pattern spells it: "SUB\\c*" finds sub/C.FON and yields
  // "SUB\\C.FON".
  const struct {
    const char* pattern;
    Names matches;
  } cases[] = {
      {"*.FON", {"A.FON", "ab.fon", "b.fon"}},
      {"*.fon", {"A.FON", "ab.fon", "b.fon"}},
      {"**.FON", {"A.FON", "ab.fon", "b.fon"}},
      {"?.fon", {"A.FON", "b.fon"}},
      {"??.FON", {"ab.fon"}},
      {"a*", {"A.FON", "ab.fon"}},
      {"*b*", {"ab.fon", "b.fon"}},
      {"a*b.*", {"ab.fon"}},
      {"*", {"A.FON", "ab.fon", "b.fon", "notes.txt", "PHONE.OLD"}},
      {"*.?", {}},
      {"*.old", {"PHONE.OLD"}},
      {"P?ONE.*", {"PHONE.OLD"}},
      {"sub/*.FON", {"sub/C.FON"}},
      {"SUB\\c*", {"SUB\\C.FON"}},
      {"x*", {}},
      {"*.FO", {}},
      {"missing/*", {}},
  };
  for (const auto& c : cases) {
    PatternMatches matches;
    EXPECT_EQ(Expanded(c.pattern, matches), c.matches) << c.pattern;
    // Finding nothing, even in a missing folder, sets neither flag.
    EXPECT_FALSE(matches.too_many || matches.too_long) << c.pattern;
  }
}

TEST_F(PatternsInScratchFolder, EachMatchKeepsTheSpellingOnDisk) {
  PatternMatches matches;
  Expanded("*.FON", matches);
  // Stops the test on a wrong count, before the indexes 0 to 2 are read.
  ASSERT_EQ(matches.count, 3u);
  EXPECT_STREQ(MatchedDiskName(0), "A.FON");
  EXPECT_STREQ(MatchedDiskName(1), "ab.fon");
  EXPECT_STREQ(MatchedDiskName(2), "b.fon");
}
