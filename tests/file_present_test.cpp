#include "support/file_present.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/pending_io_error.h"
#include "support/name_matching.h"

namespace {

// Runs each test in a scratch folder of its own, the working directory meanwhile.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fonconv-names-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    TakePendingIoError();
  }
  void TearDown() override {
    ASSERT_EQ(chdir("/"), 0);
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void MakeFile(const std::string& name, mode_t mode = 0644) {
    int fd = open(name.c_str(), O_CREAT | O_WRONLY, mode);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  std::string folder_;
};

std::string Match(const std::string& name, NameMatch expected_result) {
  DiskName found;
  EXPECT_EQ(MatchNameOnDisk(MakeText(name), found), expected_result) << name;
  return found.chars;
}

}  // namespace

TEST_F(InScratchFolder, FilePresentIsTrueOnlyForRegularFiles) {
  MakeFile("plain.fon");
  MakeFile("locked.fon", 0444);
  ASSERT_EQ(mkdir("folder.fon", 0755), 0);
  ASSERT_EQ(mkfifo("pipe.fon", 0644), 0);
  ASSERT_EQ(symlink("plain.fon", "link.fon"), 0);
  ASSERT_EQ(symlink("nowhere.fon", "dangling.fon"), 0);
  struct Case {
    std::string name;
    bool present;
  } cases[] = {
      {"", false},
      {"plain.fon", true},
      {"PLAIN.FON", true},
      {"Plain.Fon", true},
      {"locked.fon", true},
      {"FOLDER.FON", false},
      {"PIPE.FON", false},
      {"LINK.FON", true},
      {"DANGLING.FON", false},
      {"MISSING.FON", false},
      {"/dev/null", false},
      {"./PLAIN.FON", true},
      {".\\PLAIN.FON", true},
      {"FOLDER.FON/../PLAIN.FON", true},
  };
  for (const auto& c : cases) EXPECT_EQ(FilePresent(MakeText(c.name)), c.present) << c.name;
}

TEST_F(InScratchFolder, FilePresentUsesUpAPendingErrorOnlyWhenItsQuerySucceeds) {
  MakeFile("phone.fon");
  RecordIoError(EIO);
  EXPECT_FALSE(FilePresent(MakeText("MISSING.FON")));
  EXPECT_TRUE(IoErrorIsPending());  // a failed query leaves it alone
  EXPECT_FALSE(FilePresent(MakeText("PHONE.FON")));
  EXPECT_FALSE(IoErrorIsPending());
  EXPECT_TRUE(FilePresent(MakeText("PHONE.FON")));
  RecordIoError(EIO);
  EXPECT_FALSE(FilePresent(MakeText("")));  // no query at all
  EXPECT_EQ(TakePendingIoError(), EIO);
}

TEST_F(InScratchFolder, MatchesComponentsIgnoringCaseExactFirst) {
  ASSERT_EQ(mkdir("Comm", 0755), 0);
  MakeFile("Comm/phone.fon");
  MakeFile("both.fon");
  MakeFile("BOTH.FON");
  MakeFile("twice.fon");
  MakeFile("Twice.fon");
  MakeFile("caf\x84.fon");  // code page 437: ä upper-cases to Ä (0x8E)
  EXPECT_EQ(Match("COMM\\PHONE.FON", NameMatch::kFound), "Comm/phone.fon");
  EXPECT_EQ(Match("COMM/PHONE.FON", NameMatch::kFound), "Comm/phone.fon");
  EXPECT_EQ(Match("BOTH.FON", NameMatch::kFound), "BOTH.FON");
  EXPECT_EQ(Match("CAF\x8E.FON", NameMatch::kFound), "caf\x84.fon");
  Match("TWICE.FON", NameMatch::kAmbiguous);
  Match("COMM/OTHER.FON", NameMatch::kMissing);
  Match("NOWHERE/PHONE.FON", NameMatch::kMissing);
  std::string absolute = folder_ + "/COMM/PHONE.FON";
  EXPECT_EQ(Match(absolute, NameMatch::kFound), folder_ + "/Comm/phone.fon");
}

TEST_F(InScratchFolder, AnyCaseVariantThatIsAFileMakesTheNamePresent) {
  MakeFile("phone.old");
  MakeFile("Phone.Old");
  EXPECT_TRUE(FilePresent(MakeText("PHONE.OLD")));
  ASSERT_EQ(mkdir("dirs.old", 0755), 0);
  ASSERT_EQ(mkdir("Dirs.old", 0755), 0);
  EXPECT_FALSE(FilePresent(MakeText("DIRS.OLD")));
}
