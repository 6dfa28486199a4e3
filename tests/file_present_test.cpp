#include "support/file_present.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/locale_text.h"
#include "platform/pending_io_error.h"
#include "support/name_matching.h"

namespace {

// FilePresent for a whole name, its folders matched as OpenNamedFolder matches them, as the
// tables below give it.
bool FilePresent(const Text255& name) {
  if (name.Length() == 0) return false;
  Folder folder;
  if (OpenNamedFolder(name, folder) != NameMatch::kFound) return false;
  const bool present = ::FilePresent(folder, LastComponent(name));
  CloseFolder(folder);
  return present;
}

// Runs each test in a scratch folder of its own, the working directory meanwhile.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fonconv-names-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    TakePendingIoError();
    UseLocale("C");
  }
  void TearDown() override {
    UseLocale("C");
    ASSERT_EQ(chdir("/"), 0);
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void MakeFile(const std::string& name, mode_t mode = 0644) {
    int fd = open(name.c_str(), O_CREAT | O_WRONLY, mode);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  static void UseLocale(const char* name) {
    setenv("LC_ALL", name, 1);
    StartLocaleText();
    ForgetListedFolder();
  }
  std::string folder_;
};

// What a whole name resolves to: the spelling of the one regular file it matches, or why none.
std::string Resolve(const std::string& name) {
  Folder folder;
  switch (OpenNamedFolder(MakeText(name), folder)) {
    case NameMatch::kAmbiguous:
      return "(ambiguous)";
    case NameMatch::kMissing:
      return "(missing)";
    case NameMatch::kFound:
      break;
  }
  FolderMatch match;
  FilePresent(folder, LastComponent(MakeText(name)), match);
  CloseFolder(folder);
  if (match.count > 1) return "(ambiguous)";
  if (match.count == 0) return "(missing)";
  return match.first.chars;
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

TEST_F(InScratchFolder, MatchesComponentsIgnoringCaseEachAmongItsKind) {
  ASSERT_EQ(mkdir("Comm", 0755), 0);
  MakeFile("Comm/phone.fon");
  MakeFile("both.fon");
  MakeFile("BOTH.FON");
  MakeFile("twice.fon");
  MakeFile("Twice.fon");
  MakeFile("caf\x84.fon");  // code page 437's ä, which in the C locale matches only itself
  ASSERT_EQ(mkdir("x", 0755), 0);
  ASSERT_EQ(mkdir("X", 0755), 0);
  MakeFile("x/phone.fon");
  ASSERT_EQ(mkdir("HIDDEN.FON", 0755), 0);  // a folder of the exact name beside a file
  MakeFile("hidden.fon");
  MakeFile("sub");  // a file named like a folder in another case
  ASSERT_EQ(mkdir("SUB", 0755), 0);
  MakeFile("SUB/phone.fon");
  struct Case {
    std::string name, resolved;
  } cases[] = {
      {"COMM\\PHONE.FON", "phone.fon"},
      {"COMM/PHONE.FON", "phone.fon"},
      {"./COMM//PHONE.FON", "phone.fon"},
      {"COMM/../COMM/PHONE.FON", "phone.fon"},
      {folder_ + "/COMM/PHONE.FON", "phone.fon"},
      {"CAF\x84.FON", "caf\x84.fon"},
      {"CAF\x8E.FON", "(missing)"},
      {"HIDDEN.FON", "hidden.fon"},
      {"SUB/PHONE.FON", "phone.fon"},
      // More than one match is ambiguous, even when one of them is spelled exactly.
      {"BOTH.FON", "(ambiguous)"},
      {"TWICE.FON", "(ambiguous)"},
      {"X/PHONE.FON", "(ambiguous)"},
      {"COMM/OTHER.FON", "(missing)"},
      {"NOWHERE/PHONE.FON", "(missing)"},
      {"COMM", "(missing)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolve(c.name), c.resolved) << c.name;
}

// Names in folders are in the locale's character set: decoded before they are compared, and a
// name that does not decode matches nothing but its exact bytes.
TEST_F(InScratchFolder, NamesInFoldersAreDecodedFromTheLocalesCharacterSet) {
  MakeFile("b\xC3\xA4r.fon");    // bär, in UTF-8
  MakeFile("b\xC3\xA5r.fon");    // bår
  MakeFile("\xC3\x8A.fon");      // Ê, which code page 437 lacks
  MakeFile("ph\xC3\xB3ne.fon");  // phóne: ó upper-cases to O in code page 437
  MakeFile(
      "d\xA2"
      "al.fon");  // not UTF-8; in code page 437 dóal
  struct Case {
    const char* locale;
    std::string name, resolved;
  } cases[] = {
      {"C.UTF-8", "B\x8eR.FON", "b\xC3\xA4r.fon"},
      {"C.UTF-8", "B\x8fR.FON", "b\xC3\xA5r.fon"},
      {"C.UTF-8", "\x90.FON", "(missing)"},  // É finds no Ê
      {"C.UTF-8", "PHONE.FON", "ph\xC3\xB3ne.fon"},
      {"C.UTF-8", "DOAL.FON", "(missing)"},
      // In the C locale a byte from 0x80 up matches only itself.
      {"C", "B\x8eR.FON", "(missing)"},
      {"C", "PHONE.FON", "(missing)"},
      {"C", "DOAL.FON", "(missing)"},
      {"C", "D\xA2" "AL.FON", "d\xA2" "al.fon"},
      {"C", "B\xC3\xA4R.FON", "b\xC3\xA4r.fon"},
  };
  for (const auto& c : cases) {
    UseLocale(c.locale);
    EXPECT_EQ(Resolve(c.name), c.resolved) << c.locale << " " << c.name;
  }
}

TEST_F(InScratchFolder, AnyCaseVariantThatIsAFileMakesTheNamePresent) {
  MakeFile("phone.old");
  MakeFile("Phone.Old");
  EXPECT_TRUE(FilePresent(MakeText("PHONE.OLD")));
  ASSERT_EQ(mkdir("dirs.old", 0755), 0);
  ASSERT_EQ(mkdir("Dirs.old", 0755), 0);
  EXPECT_FALSE(FilePresent(MakeText("DIRS.OLD")));
  ASSERT_EQ(mkdir("MIXED.OLD", 0755), 0);  // a folder of the exact name hides no file
  MakeFile("mixed.old");
  EXPECT_TRUE(FilePresent(MakeText("MIXED.OLD")));
}

// In the C locale only ASCII letters fold: the bytes of two UTF-8 characters whose second
// bytes are a code-page-437 letter and its capital (Á C3 81 and Ú C3 9A: ü and Ü) name two
// files, each found by its own bytes alone.
TEST_F(InScratchFolder, InTheCLocaleOnlyAsciiLettersFold) {
  struct Pair {
    const char* what;
    std::string given, other;  // UTF-8 bytes
  } pairs[] = {
      {"\xC3\xA4 and \xC3\xA5", "b\xC3\xA4r", "b\xC3\xA5r"},
      {"\xC3\x81 and \xC3\x9A", "\xC3\x81", "\xC3\x9A"},
      {"\xC3\x84 and \xC3\x8E", "\xC3\x84", "\xC3\x8E"},
      {"\xD0\x81 and \xD0\x9A", "\xD0\x81", "\xD0\x9A"},
  };
  for (const Pair& pair : pairs) {
    for (const std::string& name : {pair.given, pair.other}) unlink((name + ".fon").c_str());
    MakeFile(pair.other + ".fon");
    EXPECT_EQ(Resolve(pair.given + ".FON"), "(missing)") << pair.what;
    EXPECT_EQ(Resolve(pair.other + ".FON"), pair.other + ".fon") << pair.what;
    MakeFile(pair.given + ".fon");
    EXPECT_EQ(Resolve(pair.given + ".FON"), pair.given + ".fon") << pair.what;
    EXPECT_EQ(Resolve(pair.other + ".fon"), pair.other + ".fon") << pair.what;
  }
  // ASCII letters still fold, beside such bytes.
  EXPECT_EQ(Resolve("B\xC3\xA4R.FON"), "b\xC3\xA4r.fon");
}

// The listed folder answers every search as the scan does: folders of names that match in
// several ways (case, code page 437's capitals, undecodable bytes, kinds), searched for every
// name in both ways, in three locales; then the same folder in a batch, the run's own changes
// noted and others' not needed.
TEST_F(InScratchFolder, TheListedFolderAnswersAsTheScan) {
  const std::vector<std::string> files = {
      "phone.fon", "PHONE.OLD", "Phone.old", "a.fon", "A.FON", "b\xC3\xA4r.fon",
      "B\xC3\x84R.FON", "b\xC3\xA5r.fon", "caf\x84.fon", "d\xA2" "al.fon", "x\xFF.fon", "z.fon"};
  for (const std::string& name : files) MakeFile(name);
  ASSERT_EQ(mkdir("dir.fon", 0755), 0);
  ASSERT_EQ(mkdir("DIR.OLD", 0755), 0);
  ASSERT_EQ(symlink("z.fon", "link.fon"), 0);
  ASSERT_EQ(symlink("nowhere", "dangling.fon"), 0);
  std::vector<std::string> names = {
      "PHONE.FON", "PHONE.OLD", "phone.old", "A.FON", "B\x8eR.FON", "B\x8fR.FON", "BAR.FON",
      "b\xC3\xA4r.fon", "B\xC3\xA5R.FON", "CAF\x8E.FON", "caf\x84.FON", "DOAL.FON",
      "D\xA2" "AL.FON", "X\xFF.FON", "Z.FON", "DIR.FON", "DIR.OLD", "LINK.FON", "DANGLING.FON",
      "MISSING.FON", "Z.OLD"};
  for (const char* locale : {"C", "C.UTF-8", "en_US.ISO-8859-1"}) {
    UseLocale(locale);
    for (WantedKind kind : {WantedKind::kRegularFile, WantedKind::kFolder}) {
      Folder folder;
      ASSERT_TRUE(OpenWorkingFolder(folder));
      for (const std::string& name : names) {
        FolderMatch scanned, listed;
        MatchInFolder(folder, MakeText(name), kind, scanned);
        MatchInListedFolder(folder, MakeText(name), kind, listed);
        EXPECT_EQ(listed.count, scanned.count) << locale << " " << name;
        if (scanned.count == 1) {
          EXPECT_STREQ(listed.first.chars, scanned.first.chars) << name;
        }
      }
      SetListedFolderAside(folder);
    }
  }
  // A batch: the folder set aside, its own names renamed as a conversion renames them and
  // noted, then opened afresh and searched again.
  UseLocale("C.UTF-8");
  Folder folder;
  ASSERT_TRUE(OpenWorkingFolder(folder));
  FolderMatch match;
  MatchInListedFolder(folder, MakeText("Z.FON"), WantedKind::kRegularFile, match);
  ASSERT_EQ(match.count, 1);
  SetListedFolderAside(folder);
  ASSERT_EQ(rename("z.fon", "z.old"), 0);
  MakeFile("z.fon");
  ASSERT_EQ(unlink("a.fon"), 0);
  NoteEntryChanged("z.fon");
  NoteEntryChanged("z.old");
  NoteEntryChanged("a.fon");
  ASSERT_TRUE(OpenWorkingFolder(folder));
  names.push_back("Z.old");
  for (const std::string& name : names) {
    FolderMatch scanned, listed;
    MatchInFolder(folder, MakeText(name), WantedKind::kRegularFile, scanned);
    MatchInListedFolder(folder, MakeText(name), WantedKind::kRegularFile, listed);
    EXPECT_EQ(listed.count, scanned.count) << "after the batch's changes: " << name;
  }
  SetListedFolderAside(folder);
  // Another folder is read afresh, not taken for the one set aside.
  ASSERT_EQ(mkdir("other", 0755), 0);
  Folder other;
  ASSERT_TRUE(OpenWorkingFolder(folder));
  ASSERT_TRUE(OpenSubfolder(folder, "other", other));
  CloseFolder(folder);
  MatchInListedFolder(other, MakeText("Z.FON"), WantedKind::kRegularFile, match);
  EXPECT_EQ(match.count, 0);
  SetListedFolderAside(other);
}
