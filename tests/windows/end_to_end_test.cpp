// The built fonconv.exe, run as a user runs it from a Command Prompt with its input and output
// redirected: every way out that pipes and files can reach, and the files each leaves.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fixtures.h"
#include "run_fonconv.h"
#include "system_text.h"

namespace {

struct Row {
  const char* what;
  Files before;
  std::vector<std::string> args;
  std::string keys;
  std::string output;
  Files after = {};  // empty: the same as before
};

void Check(const Row& row) {
  ScratchFolder folder;
  folder.Put(row.before);
  RunResult result = RunFonconv(folder, row.args, row.keys);
  EXPECT_EQ(result.output, row.output) << row.what;
  EXPECT_EQ(result.errors, "") << row.what;
  EXPECT_EQ(result.status, 0) << row.what;
  EXPECT_EQ(folder.List(), row.after.empty() ? row.before : row.after) << row.what;
}

std::wstring WidePath(const ScratchFolder& folder, const std::string& name) {
  std::string path = folder.path() + "\\" + name;
  return std::wstring(path.begin(), path.end());
}

DWORD Attributes(const ScratchFolder& folder, const std::string& name) {
  return GetFileAttributesW(WidePath(folder, name).c_str());
}

const Files kPhone = {{"PHONE.FON", kOldFile}};
const Files kConverted = {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}};
const std::string kUnchanged = "   The file has not been changed.\r\n";

}  // namespace

TEST(EndToEnd, TranscriptsAndFilesOfEveryWayOut) {
  const Row rows[] = {
      {"no argument", kPhone, {}, "", kBanner + kUsage},
      {"blank arguments only", kPhone, {"  ", "\t"}, "", kBanner + kUsage},
      {"/?", kPhone, {"/?"}, "", kBanner + kUsage},
      {"--help", kPhone, {"--help"}, "", kBanner + kUsage},
      {"answer n", kPhone, {"phone"}, "n", Prompt("PHONE.FON") + "N\r\n"},
      {"end of input answers N", kPhone, {"phone"}, "", Prompt("PHONE.FON") + "N\r\n"},
      {"ignored keys, then n",
       kPhone,
       {"phone"},
       std::string("\r\x1b 1\x03\0\x48qz\x80\x9An", 12),
       Prompt("PHONE.FON") + "N\r\n"},
      {"complete conversion",
       kPhone,
       {"phone"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       kConverted},
      {"0x98 answers Y",
       kPhone,
       {"phone"},
       "x\x98",
       Complete("PHONE.FON", "PHONE.OLD"),
       kConverted},
      {"PHONE.TXT", kPhone, {"PHONE.TXT"}, "y", Complete("PHONE.FON", "PHONE.OLD"), kConverted},
      {"further arguments ignored",
       kPhone,
       {"  phone ", "other", "x"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       kConverted},
      {"second run stops at the backup",
       kConverted,
       {"phone"},
       "y",
       Accepted("PHONE.FON") + BackupExists("PHONE.OLD")},
      {"backup present, phone missing",
       {{"PHONE.OLD", "x"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + BackupExists("PHONE.OLD")},
      {"phone missing",
       {{"OTHER.FON", "x"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + MustExist("PHONE.FON")},
      {"directory named like the phone file",
       {{"PHONE.FON", "<dir>"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + MustExist("PHONE.FON")},
      {"path with backslashes",
       {{"comm", "<dir>"}, {"comm/phone.fon", kOldFile}},
       {"comm\\phone"},
       "y",
       Complete("COMM\\PHONE.FON", "COMM\\PHONE.OLD"),
       {{"comm", "<dir>"}, {"comm/phone.fon", NewFile()}, {"comm/phone.old", kOldFile}}},
      {"name with inner blanks, quoted",
       {{"my phone.fon", kOldFile}},
       {"my phone"},
       "y",
       Complete("MY PHONE.FON", "MY PHONE.OLD"),
       {{"my phone.fon", NewFile()}, {"my phone.old", kOldFile}}},
      {"empty file",
       {{"PHONE.FON", ""}},
       {"phone"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"PHONE.FON", Repeat(NewZeroEntry(), 200)}, {"PHONE.OLD", ""}}},
      {"longer than 200 entries",
       {{"PHONE.FON", kOldFile + "tail"}},
       {"phone"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile + "tail"}}},
      {"a name too long for its extension",
       {},
       {std::string(253, 'p')},
       "y",
       kBanner + "\r\nThe name of the phone file is too long: with its extension it must fit in\r\n"
                 "255 characters. Run FONCONV from the file's folder, or use a shorter name.\r\n"},
  };
  for (const Row& row : rows) Check(row);
}

// The file system ignores letter case; the backup follows the spelling the file has on disk.
TEST(EndToEnd, NamesKeepTheirSpellingOnDisk) {
  const Row rows[] = {
      {"lower-case file keeps its name",
       {{"phone.fon", kOldFile}},
       {"PHONE"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"phone.fon", NewFile()}, {"phone.old", kOldFile}}},
      {"mixed-case file, upper-case backup extension",
       {{"Phone.Fon", kOldFile}},
       {"phone"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"Phone.Fon", NewFile()}, {"Phone.OLD", kOldFile}}},
      {"folder in another case",
       {{"Comm", "<dir>"}, {"Comm/phone.fon", kOldFile}},
       {"comm/phone"},
       "y",
       Complete("COMM/PHONE.FON", "COMM/PHONE.OLD"),
       {{"Comm", "<dir>"}, {"Comm/phone.fon", NewFile()}, {"Comm/phone.old", kOldFile}}},
      {"a taken backup name in another case",
       {{"phone.fon", kOldFile}, {"Phone.Old", "b"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + BackupExists("PHONE.OLD")},
      // Code page 437 upper-cases \u00E9 to \u00C9 (0x82 to 0x90) and \u00F4 to a plain O.
      {"a code-page-437 name",
       {{"caf\u00E9.fon", kOldFile}},
       {"caf\u00E9"},
       "y",
       Complete("CAF\x90.FON", "CAF\x90.OLD"),
       {{"caf\u00E9.fon", NewFile()}, {"caf\u00E9.old", kOldFile}}},
      {"a name that upper-cases to plain letters",
       {{"ph\u00F4ne.fon", kOldFile}},
       {"ph\u00F4ne"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"ph\u00F4ne.fon", NewFile()}, {"ph\u00F4ne.old", kOldFile}}},
  };
  for (const Row& row : rows) Check(row);
}

TEST(EndToEnd, AFolderInTheWayOfTheRenameChangesNothing) {
  Check({"directory named like the backup",
         {{"PHONE.FON", kOldFile}, {"PHONE.OLD", "<dir>"}},
         {"phone"},
         "y",
         Progress("PHONE.FON", "PHONE.OLD") + "   Error renaming PHONE.FON to PHONE.OLD: " +
             SystemText(ERROR_ALREADY_EXISTS) + "\r\n" + kUnchanged});
}

TEST(EndToEnd, AReadOnlyPhoneFileConvertsAndTheNewFileStaysReadOnly) {
  ScratchFolder folder;
  folder.Put(kPhone);
  ASSERT_TRUE(SetFileAttributesW(WidePath(folder, "PHONE.FON").c_str(), FILE_ATTRIBUTE_READONLY));
  RunResult result = RunFonconv(folder, {"phone"}, "y");
  EXPECT_EQ(result.output, Complete("PHONE.FON", "PHONE.OLD"));
  EXPECT_EQ(folder.List(), kConverted);
  EXPECT_TRUE(Attributes(folder, "PHONE.FON") & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(Attributes(folder, "PHONE.OLD") & FILE_ATTRIBUTE_READONLY);
}

// Another program holds the phonebook open and lets nobody else at it: the run stops before
// the rename, and says why.
TEST(EndToEnd, APhoneFileInUseElsewhereIsNotTouched) {
  ScratchFolder folder;
  folder.Put(kPhone);
  HANDLE held = CreateFileW(WidePath(folder, "PHONE.FON").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  RunResult result = RunFonconv(folder, {"phone"}, "y");
  CloseHandle(held);
  EXPECT_EQ(result.output, Accepted("PHONE.FON") +
                               "   Starting Conversion\r\n   Error reading PHONE.FON: " +
                               SystemText(ERROR_SHARING_VIOLATION) + "\r\n" + kUnchanged);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(folder.List(), kPhone);
}

// The whole path is far past MAX_PATH (260), which Windows reaches only in the \\?\ form
// (wine has no such limit, so there it only shows that the path works).
TEST(EndToEnd, APathLongerThanMaxPath) {
  std::string folders;
  Files before;
  for (int i = 0; i < 6; ++i) {
    folders += (folders.empty() ? "" : "/") + std::string(40, static_cast<char>('a' + i));
    before[folders] = "<dir>";
  }
  Files after = before;
  before[folders + "/phone.fon"] = kOldFile;
  after[folders + "/phone.fon"] = NewFile();
  after[folders + "/phone.old"] = kOldFile;
  std::string shown;
  for (char c : folders) shown += c == '/' ? '/' : static_cast<char>(c - 0x20);
  ScratchFolder folder;
  ASSERT_GT(folder.path().size() + folders.size() + 10, 260u);
  folder.Put(before);
  RunResult result = RunFonconv(folder, {folders + "/phone"}, "y");
  EXPECT_EQ(result.output, Complete(shown + "/PHONE.FON", shown + "/PHONE.OLD"));
  EXPECT_EQ(folder.List(), after);
}

TEST(EndToEnd, UsageAwaitsNoKey) {
  ScratchFolder folder;
  RunOptions options;
  options.hold_input = true;  // a key read would wait here until the run times out
  RunResult result = RunFonconv(folder, {}, "", options);
  EXPECT_EQ(result.output, kBanner + kUsage);
  EXPECT_EQ(result.status, 0);
}
