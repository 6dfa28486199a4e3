// The built fonconv.exe, run as a user runs it from a Command Prompt with its input and output
// redirected, where Windows has ways of its own: names, a rename that fails, files that are
// read-only or in use, long paths. The ways out that every system shares are way_out_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fixtures.h"
#include "run_fonconv.h"
#include "system_text.h"
#include "way_out_rows.h"

namespace {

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

// Names in code page 437, on a file system whose names are UTF-16.
TEST(EndToEnd, NamesInCodePage437KeepTheirSpellingOnDisk) {
  const Row rows[] = {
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
      // The euro sign has no code-page-437 form: the name is refused before anything is asked.
      {"a character that code page 437 lacks",
       {{"\u20ACuro.fon", kOldFile}},
       {"\u20ACuro"},
       "y",
       kBanner + kNameNotText},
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

// The short name (8.3) that the system gives an entry whose own name is none, as the system
// itself tells it.
std::string ShortName(const ScratchFolder& folder, const std::string& name) {
  wchar_t short_path[MAX_PATH];
  const DWORD length = GetShortPathNameW(WidePath(folder, name).c_str(), short_path, MAX_PATH);
  const std::wstring path(short_path, length);
  const std::wstring last = path.substr(path.find_last_of(L'\\') + 1);
  return std::string(last.begin(), last.end());
}

// A folder's or a file's short name finds it, as it finds it for Windows' own programs; the
// console shows the name as it was given, and the files keep their own names.
TEST(EndToEnd, ShortNamesFindTheirFiles) {
  ScratchFolder folder;
  folder.Put({{"Long Folder Name", "<dir>"},
              {"Long Folder Name/PHONE.FON", kOldFile},
              {"Telephone Book.fon", kOldFile}});
  const std::string short_folder = ShortName(folder, "Long Folder Name");
  std::string short_file = ShortName(folder, "Telephone Book.fon");
  ASSERT_NE(short_folder.find('~'), std::string::npos) << short_folder;
  ASSERT_NE(short_file.find('~'), std::string::npos) << short_file;
  short_file = short_file.substr(0, short_file.find('.'));  // given without its extension
  RunResult run = RunFonconv(folder, {"-y", short_folder + "\\phone", short_file}, "");
  EXPECT_EQ(run.output,
            kBanner + Converted(short_folder + "\\PHONE.FON", short_folder + "\\PHONE.OLD") +
                Converted(short_file + ".FON", short_file + ".OLD") + Counted(2, 0, 0));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.List(), (Files{{"Long Folder Name", "<dir>"},
                                  {"Long Folder Name/PHONE.FON", NewFile()},
                                  {"Long Folder Name/PHONE.OLD", kOldFile},
                                  {"Telephone Book.fon", NewFile()},
                                  {"Telephone Book.old", kOldFile}}));
}

// A file given by its short name has the backup of the file it stands for: an existing
// "Telephone Book.old" is refused as any backup is, with the name shown as it was given, and
// nothing is touched.
TEST(EndToEnd, AShortNameFindsTheBackupOfItsFile) {
  ScratchFolder folder;
  const Files files = {{"Telephone Book.fon", kOldFile}, {"Telephone Book.old", "an older backup"}};
  folder.Put(files);
  std::string short_file = ShortName(folder, "Telephone Book.fon");
  ASSERT_NE(short_file.find('~'), std::string::npos) << short_file;
  short_file = short_file.substr(0, short_file.find('.'));
  const RunResult run = RunFonconv(folder, {short_file}, "y");
  EXPECT_EQ(run.output, Accepted(short_file + ".FON") + BackupExists(short_file + ".OLD"));
  EXPECT_EQ(folder.List(), files);
}

// cmd.exe hands *.fon on as typed: the program expands it, as the shell does on Linux. Each
// match is one name of the batch, in the order of their upper-case names; a pattern that
// matches nothing is one refusal. The extension of a pattern is FON, as of any name.
TEST(EndToEnd, PatternsAfterYesStandForEachFileTheyMatch) {
  ScratchFolder folder;
  folder.Put({{"b.fon", kOldFile},
              {"A.FON", kOldFile},
              {"NEW.FON", NewFile()},
              {"notes.txt", "x"},
              {"DIR.FON", "<dir>"},
              {"sub", "<dir>"},
              {"sub/c.fon", kOldFile}});
  const RunResult run = RunFonconv(folder, {"-y", "*.fon", "x*", "SUB\\?.*"}, "");
  EXPECT_EQ(run.output, kBanner + Converted("A.FON", "A.OLD") + Converted("B.FON", "B.OLD") +
                            RefusedAs42("NEW.FON") +
                            "\r\nNo file matches the name X*.FON.\r\n" +
                            Converted("SUB\\C.FON", "SUB\\C.OLD") + Counted(3, 2, 0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder.List(), (Files{{"A.FON", NewFile()},
                                  {"A.OLD", kOldFile},
                                  {"b.fon", NewFile()},
                                  {"b.old", kOldFile},
                                  {"DIR.FON", "<dir>"},
                                  {"NEW.FON", NewFile()},
                                  {"notes.txt", "x"},
                                  {"sub", "<dir>"},
                                  {"sub/c.fon", NewFile()},
                                  {"sub/c.old", kOldFile}}));
}

// Without -y one file is converted: a pattern that matches one is that file, asked for as
// any; one that matches several is refused with the way to convert them all.
TEST(EndToEnd, APatternWithoutYesMustMatchOneFile) {
  const Files two = {{"A.FON", kOldFile}, {"AB.FON", kOldFile}};
  const Row rows[] = {
      {"one match", two, {"ab*"}, "y", Complete("AB.FON", "AB.OLD"),
       {{"A.FON", kOldFile}, {"AB.FON", NewFile()}, {"AB.OLD", kOldFile}}},
      {"several matches", two, {"a*"}, "y",
       kBanner + "\r\nThe name A*.FON matches several files, and FONCONV converts one at a time."
                 "\r\nTo convert each of them in turn, give -y first: FONCONV -y A*.FON\r\n",
       two},
      {"no match", two, {"???"}, "y", kBanner + "\r\nNo file matches the name ???.FON.\r\n",
       two},
  };
  for (const Row& row : rows) Check(row);
}

// A pattern matches short names too, and the match that only a short name made is given by
// that name.
TEST(EndToEnd, PatternsMatchShortNames) {
  ScratchFolder folder;
  folder.Put({{"Telephone Book.fon", kOldFile}});
  const std::string short_name = ShortName(folder, "Telephone Book.fon");
  const std::string stem = short_name.substr(0, short_name.find('.'));
  const RunResult run = RunFonconv(folder, {"-y", short_name.substr(0, 5) + "*"}, "");
  EXPECT_EQ(run.output,
            kBanner + Converted(short_name, stem + ".OLD") + Counted(1, 0, 0));
  EXPECT_EQ(folder.List(),
            (Files{{"Telephone Book.fon", NewFile()}, {"Telephone Book.old", kOldFile}}));
}

// -y gives the bytes it gives on Linux, status included; the version line keeps the console's
// CR LF here, as Windows text has it.
TEST(EndToEnd, ABatchAndTheVersionAsOnEverySystem) {
  ScratchFolder folder;
  folder.Put({{"A.FON", kOldFile}, {"NEW.FON", NewFile()}});
  RunResult run = RunFonconv(folder, {"-y", "a", "missing", "new"}, "");
  EXPECT_EQ(run.output, kBanner + Converted("A.FON", "A.OLD") + Named("MISSING.FON") +
                            MustExist("MISSING.FON") + RefusedAs42("NEW.FON") + Counted(1, 2, 0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder.List(),
            (Files{{"A.FON", NewFile()}, {"A.OLD", kOldFile}, {"NEW.FON", NewFile()}}));
  run = RunFonconv(folder, {"-V"}, "");
  EXPECT_EQ(run.output, "fonconv " FONCONV_VERSION "\r\n");
  EXPECT_EQ(run.status, 0);
}

// Names from a list as on every system, the list's bytes UTF-8 as the names of the file system
// are here; -q shows only what went wrong; --layout takes its value after a space too.
TEST(EndToEnd, NamesFromAListQuietlyAndTheLayoutAfterASpace) {
  ScratchFolder folder;
  folder.Put({{"A.FON", kOldFile}, {"caf\u00E9.fon", kOldFile}, {"NEW.FON", NewFile()},
              {"LIST", "a\r\ncaf\u00E9\r\nmissing\r\n"}});
  RunResult run = RunFonconv(folder, {"-q", "--files-from", "LIST"}, "");
  EXPECT_EQ(run.output, Named("MISSING.FON") + MustExist("MISSING.FON") + Counted(2, 1, 0));
  EXPECT_EQ(run.status, 1);
  run = RunFonconv(folder, {"-y", "--layout", "4x", "new"}, "");
  EXPECT_EQ(run.output, kBanner + Converted("NEW.FON", "NEW.OLD") + Counted(1, 0, 0));
  EXPECT_EQ(run.status, 0);
  Files after = folder.List();
  EXPECT_EQ(after["NEW.OLD"], NewFile());  // the 4.2 file converted all the same
  after.erase("NEW.FON");
  after.erase("NEW.OLD");
  EXPECT_EQ(after, (Files{{"A.FON", NewFile()},
                          {"A.OLD", kOldFile},
                          {"caf\u00E9.fon", NewFile()},
                          {"caf\u00E9.old", kOldFile},
                          {"LIST", "a\r\ncaf\u00E9\r\nmissing\r\n"}}));
}
