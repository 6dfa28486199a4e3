// fonconv's command line beyond a plain run: -y over several names, the guard that refuses a
// file already in the 4.2 layout, --layout=4x, the other options, and a version or usage text
// that cannot be written. Each run is the built program in a scratch folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/layout_42.h"
#include "entry_checks.h"
#include "fixtures.h"
#include "run_fonconv.h"
#include "support/date_picture.h"

namespace {

// A file's bytes converted entry by entry as the rules state it (entry_checks.h), whatever
// layout they are in; the entries past a short file's end are zero.
std::string ConvertedBytes(const std::string& file) {
  CaptureStartDate();
  std::string out;
  for (std::size_t i = 0; i < EntryCount; ++i) {
    PhoneEntry4x old_entry{};
    if (i * EntrySize < file.size())
      file.copy(reinterpret_cast<char*>(old_entry.bytes), EntrySize, i * EntrySize);
    const PhoneEntry42 e = ConvertEntryByTheRules(old_entry, StartYear(), StartMonth());
    out.append(reinterpret_cast<const char*>(e.bytes), EntrySize);
  }
  return out;
}

// One run of the program: the folder before it, the arguments, the exact transcript and exit
// status, and the whole folder after it.
struct BatchRow {
  const char* what;
  Files before;
  std::vector<std::string> args;
  std::string output;
  int status;
  Files after;
};

// Runs the row's command line in a folder of its files, without keys.
void CheckBatchRow(const BatchRow& row) {
  ScratchFolder folder;
  folder.Put(row.before);
  const RunResult run = RunFonconv(folder, row.args, "");
  EXPECT_EQ(run.output, row.output) << row.what;
  EXPECT_EQ(run.status, row.status) << row.what;
  EXPECT_EQ(folder.List(), row.after) << row.what;
}

// In these rows the first figure given to Counted is the files converted and the second those that
// failed or were refused: A and C converted with NEW.FON refused gives 2 and 1. A second figure
// above 0 goes with status 1, however many files were converted.
TEST(Batch, EveryNameInTurnCountedAtTheEnd) {
  // Serves both as the result expected from kOldFile and, in the rows with NEW.FON, as an input
  // already in the 4.2 layout.
  const std::string converted = NewFile();
  // Names are given without extension and in lower case. The transcript shows them in capitals,
  // while the folder keeps the file's own case: b.fon is reported as B.FON, yet stays b.fon and
  // its backup is b.old.
  const BatchRow rows[] = {
      {"all converted",
       {{"A.FON", kOldFile}, {"b.fon", kOldFile}},
       {"-y", "a", "b"},
       kBanner + Converted("A.FON", "A.OLD") + Converted("B.FON", "B.OLD") + Counted(2, 0, 0),
       0,
       {{"A.FON", converted}, {"A.OLD", kOldFile}, {"b.fon", converted}, {"b.old", kOldFile}}},
      {"one missing, --yes",
       {{"A.FON", kOldFile}},
       {"--yes", "missing", "a"},
       kBanner + Named("MISSING.FON") + MustExist("MISSING.FON") + Converted("A.FON", "A.OLD") +
           Counted(1, 1, 0),
       1,
       {{"A.FON", converted}, {"A.OLD", kOldFile}}},
      {"one with a backup",
       {{"A.FON", kOldFile}, {"A.OLD", "kept"}, {"B.FON", kOldFile}},
       {"-y", "a", "b"},
       kBanner + Named("A.FON") + BackupExists("A.OLD") + Converted("B.FON", "B.OLD") +
           Counted(1, 1, 0),
       1,
       {{"A.FON", kOldFile}, {"A.OLD", "kept"}, {"B.FON", converted}, {"B.OLD", kOldFile}}},
      {"one 4.2, between two 4.x",
       {{"A.FON", kOldFile}, {"NEW.FON", converted}, {"C.FON", kOldFile}},
       {"-y", "a", "new", "c"},
       kBanner + Converted("A.FON", "A.OLD") + RefusedAs42("NEW.FON") +
           Converted("C.FON", "C.OLD") + Counted(2, 1, 0),
       1,
       {{"A.FON", converted},
        {"A.OLD", kOldFile},
        {"NEW.FON", converted},
        {"C.FON", converted},
        {"C.OLD", kOldFile}}},
      {"a 4.2 file forced with --layout=4x, options in any order",
       {{"NEW.FON", converted}},
       {"--layout=4x", "-y", "new"},
       kBanner + Converted("NEW.FON", "NEW.OLD") + Counted(1, 0, 0),
       0,
       {{"NEW.FON", ConvertedBytes(converted)}, {"NEW.OLD", converted}}},
      {"a failed read does not stop the next",
       {{"A.FON", "<dir>"}, {"B.FON", kOldFile}},
       {"-y", "a", "b"},
       kBanner + Named("A.FON") + MustExist("A.FON") + Converted("B.FON", "B.OLD") +
           Counted(1, 1, 0),
       1,
       {{"A.FON", "<dir>"}, {"B.FON", converted}, {"B.OLD", kOldFile}}},
      {"no name after -y: the usage text", {}, {"-y"}, kBanner + kUsage, 1, {}},
  };
  for (const BatchRow& row : rows) {
    // A folder for each row: a backup left by one row would make the next refuse the same name.
    ScratchFolder folder;
    folder.Put(row.before);
    // No keys are supplied, so a batch has to get through without an answer from the user.
    const RunResult run = RunFonconv(folder, row.args, "");
    EXPECT_EQ(run.output, row.output) << row.what;
    EXPECT_EQ(run.errors, "") << row.what;
    EXPECT_EQ(run.status, row.status) << row.what;
    // Compares the complete folder, so a stray file, a missing backup or a change to a refused
    // file fails the row too.
    EXPECT_EQ(folder.List(), row.after) << row.what;
  }
}

// The folder is read once for a batch, and the batch's own renames and creates count as a
// scan at that moment would count them: a name given twice finds the backup its first
// conversion made, and a case variant of a converted name finds it too; names that differ only
// in case are refused however late in the batch they come.
TEST(Batch, TheBatchsOwnChangesCountAsAScanWouldSeeThem) {
  const std::string converted = NewFile();
  const BatchRow rows[] = {
      {"the same name twice",
       {{"A.FON", kOldFile}},
       {"-y", "a", "a"},
       kBanner + Converted("A.FON", "A.OLD") + Named("A.FON") + BackupExists("A.OLD") +
           Counted(1, 1, 0),
       1,
       {{"A.FON", converted}, {"A.OLD", kOldFile}}},
      {"a case variant after the name",
       {{"a.fon", kOldFile}, {"B.FON", kOldFile}},
       {"-y", "a", "b", "A.Fon"},
       kBanner + Converted("A.FON", "A.OLD") + Converted("B.FON", "B.OLD") + Named("A.FON") +
           BackupExists("A.OLD") + Counted(2, 1, 0),
       1,
       {{"a.fon", converted}, {"a.old", kOldFile}, {"B.FON", converted}, {"B.OLD", kOldFile}}},
      {"names that differ only in case, after others",
       {{"A.FON", kOldFile}, {"b.fon", kOldFile}, {"B.FON", kOldFile}},
       {"-y", "a", "b"},
       kBanner + Converted("A.FON", "A.OLD") + Named("B.FON") + Ambiguous("B.FON") +
           Counted(1, 1, 0),
       1,
       {{"A.FON", converted}, {"A.OLD", kOldFile}, {"b.fon", kOldFile}, {"B.FON", kOldFile}}},
      {"a folder between names of the working folder",
       {{"A.FON", kOldFile}, {"sub", "<dir>"}, {"sub/B.FON", kOldFile}, {"C.FON", kOldFile}},
       {"-y", "a", "SUB/B", "c", "sub/b"},
       kBanner + Converted("A.FON", "A.OLD") + Converted("SUB/B.FON", "SUB/B.OLD") +
           Converted("C.FON", "C.OLD") + Named("SUB/B.FON") + BackupExists("SUB/B.OLD") +
           Counted(3, 1, 0),
       1,
       {{"A.FON", converted},
        {"A.OLD", kOldFile},
        {"sub", "<dir>"},
        {"sub/B.FON", converted},
        {"sub/B.OLD", kOldFile},
        {"C.FON", converted},
        {"C.OLD", kOldFile}}},
  };
  for (const BatchRow& row : rows) CheckBatchRow(row);
}

// How often the folder is read: once for a single run (the backup's name and the phone
// file's), once for a whole batch in one folder, seen in the test build's log of calls.
TEST(Batch, TheFolderIsReadOncePerFolder) {
  const struct {
    std::vector<std::string> args;
    int rewinds;
  } rows[] = {
      {{"a"}, 1},
      {{"-y", "a", "b", "c", "missing", "a"}, 1},
  };
  for (const auto& row : rows) {
    ScratchFolder folder;
    folder.Put({{"A.FON", kOldFile}, {"B.FON", kOldFile}, {"C.FON", kOldFile}});
    const std::string log = folder.path() + ".calls";
    RunOptions options;
    options.binary = FONCONV_FAULTY_BINARY;
    options.environment = {{"FONCONV_CALL_LOG", log}};
    RunFonconv(folder, row.args, "y", options);
    std::istringstream calls(ReadFileBytes(log));
    std::remove(log.c_str());
    int rewinds = 0;
    for (std::string call; std::getline(calls, call);) rewinds += call == "rewind";
    EXPECT_EQ(rewinds, row.rewinds) << row.args.size();
  }
}

// Names from a list, as if given on the command line after -y (which --files-from implies),
// after those of the command line: one a line, trimmed as arguments are, blank lines skipped;
// or separated by NUL bytes with --null; from standard input with "-".
TEST(Batch, NamesFromAList) {
  const std::string converted = NewFile();
  const Files three = {{"A.FON", kOldFile}, {"B.FON", kOldFile}, {"C.FON", kOldFile}};
  const Files all_converted = {{"A.FON", converted}, {"A.OLD", kOldFile}, {"B.FON", converted},
                               {"B.OLD", kOldFile},  {"C.FON", converted}, {"C.OLD", kOldFile}};
  const struct {
    const char* what;
    std::string list;  // the file LIST's bytes
    std::vector<std::string> args;
    std::string input;
    std::string output;
    int status;
  } rows[] = {
      {"lines, after the command line's names",
       "a\n\n  b \t\r\nmissing\n",
       {"--files-from", "LIST", "c"},
       "",
       kBanner + Converted("C.FON", "C.OLD") + Converted("A.FON", "A.OLD") +
           Converted("B.FON", "B.OLD") + Named("MISSING.FON") + MustExist("MISSING.FON") +
           Counted(3, 1, 0),
       1},
      {"the last line without its line feed, --files-from=",
       "a\nb\nc",
       {"--files-from=LIST"},
       "",
       kBanner + Converted("A.FON", "A.OLD") + Converted("B.FON", "B.OLD") +
           Converted("C.FON", "C.OLD") + Counted(3, 0, 0),
       0},
      {"NUL bytes with --null", std::string("a\0b\0\0c\0", 7),
       {"--null", "--files-from", "LIST"},
       "",
       kBanner + Converted("A.FON", "A.OLD") + Converted("B.FON", "B.OLD") +
           Converted("C.FON", "C.OLD") + Counted(3, 0, 0),
       0},
      {"standard input", "", {"--files-from", "-"}, "b\na\nc\n",
       kBanner + Converted("B.FON", "B.OLD") + Converted("A.FON", "A.OLD") +
           Converted("C.FON", "C.OLD") + Counted(3, 0, 0),
       0},
  };
  for (const auto& row : rows) {
    ScratchFolder folder;
    folder.Put(three);
    folder.Put({{"LIST", row.list}});
    const RunResult run = RunFonconv(folder, row.args, row.input);
    EXPECT_EQ(run.output, row.output) << row.what;
    EXPECT_EQ(run.status, row.status) << row.what;
    Files after = all_converted;
    after["LIST"] = row.list;
    EXPECT_EQ(folder.List(), after) << row.what;
  }
}

// A list that cannot be opened stops the run before anything is touched (status 2); one that
// fails while it is read ends the batch there, said before the count (status 1). An empty
// list is a batch of no names.
TEST(Batch, AListThatCannotBeRead) {
  ScratchFolder folder;
  folder.Put({{"A.FON", kOldFile}, {"LIST", "a\n"}, {"EMPTY", ""}});
  RunResult run = RunFonconv(folder, {"--files-from", "nowhere", "a"}, "");
  EXPECT_EQ(run.output, kBanner + "\r\nThe list of names nowhere cannot be opened: No such file "
                                  "or directory\r\n");
  EXPECT_EQ(run.status, 2);
  run = RunFonconv(folder, {"--files-from", "EMPTY"}, "");
  EXPECT_EQ(run.output, kBanner + Counted(0, 0, 0));
  EXPECT_EQ(run.status, 0);
  RunOptions options;
  options.binary = FONCONV_FAULTY_BINARY;
  options.fault = "read:1:EIO";  // the list's first read
  run = RunFonconv(folder, {"--files-from", "LIST"}, "", options);
  EXPECT_EQ(run.output, kBanner + "\r\nError reading the list of names LIST: Input/output "
                                  "error\r\n" + Counted(0, 0, 0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder.List(), (Files{{"A.FON", kOldFile}, {"LIST", "a\n"}, {"EMPTY", ""}}));
}

// -q: only the transcripts of the files refused or failed, and the count line; into a pipe no
// line of progress, on a terminal one that is written over and cleared before each transcript
// shown and before the count.
TEST(Batch, QuietShowsOnlyWhatWentWrong) {
  ScratchFolder folder;
  folder.Put({{"A.FON", kOldFile}, {"B.FON", kOldFile}});
  RunResult run = RunFonconv(folder, {"-y", "-q", "a", "missing", "b"}, "");
  EXPECT_EQ(run.output, Named("MISSING.FON") + MustExist("MISSING.FON") + Counted(2, 1, 0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder.List(), (Files{{"A.FON", NewFile()}, {"A.OLD", kOldFile}, {"B.FON", NewFile()},
                                  {"B.OLD", kOldFile}}));
  run = RunFonconv(folder, {"-q", "-y"}, "");
  EXPECT_EQ(run.output, kBanner + kUsage);
  EXPECT_EQ(run.status, 1);

  ScratchFolder on_terminal;
  on_terminal.Put({{"A.FON", kOldFile}, {"B.FON", kOldFile}});
  run = RunFonconvOnTerminal(on_terminal, {"-y", "-q", "a", "missing", "b"}, {}, {});
  // The line is cleared with blanks as wide as it is; a clear before a transcript's first line
  // end shows as CR CR LF, which the test's terminal gives as CR LF.
  const auto clear = [](std::size_t width) { return "\r" + std::string(width, ' ') + "\r"; };
  EXPECT_EQ(run.output, "\r0 of 3 done: a\r1 of 3 done: missing" + std::string("\r") +
                            std::string(20, ' ') + Named("MISSING.FON") +
                            MustExist("MISSING.FON") + "\r2 of 3 done: b" + clear(14) +
                            Counted(2, 1, 0));
  EXPECT_EQ(run.status, 1);
}

// Ctrl-C on a terminal while the second file is read: the first stays converted, the second
// is not touched, and the batch ends at once with status 255, counting nothing.
TEST(Batch, ABreakBetweenTwoFilesEndsTheBatch) {
  ScratchFolder folder;
  folder.Put({{"A.FON", kOldFile}, {"B.FON", kOldFile}});
  RunOptions options;
  options.binary = FONCONV_FAULTY_BINARY;
  options.fault = "open:3:pause";  // the open of B.FON, after A.FON is converted and closed
  options.on_stop = [](pid_t child) { kill(child, SIGINT); };
  const RunResult run = RunFonconvOnTerminal(folder, {"-y", "a", "b"}, {}, options);
  EXPECT_EQ(run.output, kBanner + Converted("A.FON", "A.OLD") + Named("B.FON") +
                            "   Starting Conversion\r\n   Renaming ^C\r\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_TRUE(run.settings_restored);
  EXPECT_EQ(folder.List(), (Files{{"A.FON", NewFile()}, {"A.OLD", kOldFile}, {"B.FON", kOldFile}}));
}

// The same with -q: the break is acted on where the lines would have been written, before
// the second file is touched.
TEST(Batch, ABreakEndsAQuietBatchAsWell) {
  ScratchFolder folder;
  folder.Put({{"A.FON", kOldFile}, {"B.FON", kOldFile}});
  RunOptions options;
  options.binary = FONCONV_FAULTY_BINARY;
  options.fault = "open:3:pause";
  options.on_stop = [](pid_t child) { kill(child, SIGINT); };
  const RunResult run = RunFonconvOnTerminal(folder, {"-y", "-q", "a", "b"}, {}, options);
  EXPECT_EQ(run.output, "\r0 of 2 done: a\r1 of 2 done: b^C\r\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_TRUE(run.settings_restored);
  EXPECT_EQ(folder.List(), (Files{{"A.FON", NewFile()}, {"A.OLD", kOldFile}, {"B.FON", kOldFile}}));
}

// What one file of a batch leaves must not reach the next, and each file is counted by what
// happened to it, as a user of -y sees it: a short file after a full one gets zero entries past
// its end, not the full one's; a file whose writing fails counts as failed, not refused;
// options end at the first name, so a later -y is a name; and every byte of a file is read,
// the last one too (a converted file whose last byte is 1 is no 4.2 file, and converts).
TEST(Batch, NothingOfOneFileReachesTheNext) {
  const std::string full = Repeat(OldAda().bytes, 200);
  const std::string short_file = OldBad().bytes + OldAda().bytes.substr(0, 60);
  std::string last_byte_set = NewFile();
  last_byte_set.back() = '\x01';
  const BatchRow rows[] = {
      {"a short file after a full one",
       {{"FULL.FON", full}, {"SHORT.FON", short_file}},
       {"-y", "full", "short"},
       kBanner + Converted("FULL.FON", "FULL.OLD") + Converted("SHORT.FON", "SHORT.OLD") +
           Counted(2, 0, 0),
       0,
       {{"FULL.FON", ConvertedBytes(full)},
        {"FULL.OLD", full},
        {"SHORT.FON", ConvertedBytes(short_file)},
        {"SHORT.OLD", short_file}}},
      {"a -y after the first name is a name",
       {{"A.FON", kOldFile}},
       {"-y", "a", "-y"},
       kBanner + Converted("A.FON", "A.OLD") + Named("-Y.FON") + MustExist("-Y.FON") +
           Counted(1, 1, 0),
       1,
       {{"A.FON", NewFile()}, {"A.OLD", kOldFile}}},
      {"the last byte is read",
       {{"NEW.FON", last_byte_set}},
       {"-y", "new"},
       kBanner + Converted("NEW.FON", "NEW.OLD") + Counted(1, 0, 0),
       0,
       {{"NEW.FON", ConvertedBytes(last_byte_set)}, {"NEW.OLD", last_byte_set}}},
  };
  for (const BatchRow& row : rows) CheckBatchRow(row);
}

// A file whose writing fails (a file-size limit, as `ulimit -f` sets) counts as failed, and the
// next file is still tried.
TEST(Batch, AFileWhoseWritingFailsCountsAsFailed) {
  ScratchFolder folder;
  folder.Put({{"A.FON", kOldFile}, {"B.FON", kOldFile}});
  RunOptions options;
  options.file_size_limit = 5000;
  const RunResult run = RunFonconv(folder, {"-y", "a", "b"}, "", options);
  EXPECT_EQ(run.output, kBanner + Named("A.FON") + "   Starting Conversion\r\n   Renaming A.FON\r\n" +
                            "         to A.OLD\r\n   Writing  A.FON\r\n" + kWriteFailed +
                            Named("B.FON") + "   Starting Conversion\r\n   Renaming B.FON\r\n" +
                            "         to B.OLD\r\n   Writing  B.FON\r\n" + kWriteFailed +
                            Counted(0, 0, 2));
  EXPECT_EQ(run.status, 1);
}

// The rule stated once more, by hand, on entries made byte by byte: a file is 4.2 when every
// entry keeps the 4.2 layout's zero bytes, letter and date range, and one entry at least has a
// letter N, E or O with a date other than 0.
TEST(Guard, TheRuleOnHandMadeFiles) {
  // The low byte goes first: 46355 is 0xB513 and becomes 13 B5. The braces build the string from
  // two characters, so a zero byte would be kept rather than end it.
  const auto day = [](unsigned n) {
    return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
  };
  // The letter is at byte 56 and the date at bytes 70 and 71. The rows sit on both sides of the
  // range's end: 65378 is still accepted and 65379 is not, while 0xFFFF passes as NoDate. The last
  // four rows each spoil one thing in an entry that would otherwise mark the file as 4.2.
  const struct {
    const char* what;
    std::string entry;  // entry 200; entries 1 to 199 are zero
    bool is_42;
  } rows[] = {
      {"all zero: an empty phonebook", std::string(118, '\0'), false},
      {"N and a day number", Entry().At(56, "N").At(70, day(46355)).bytes, true},
      {"O and NoDate", Entry().At(56, "O").At(70, day(0xFFFF)).bytes, true},
      {"E and the last day, with texts",
       Entry().Text(0, 3, "Ann").At(56, "E").At(70, day(65378)).bytes, true},
      {"N and day 0: no mark", Entry().At(56, "N").bytes, false},
      {"letter 0 and a day number: no mark", Entry().At(70, day(46355)).bytes, false},
      {"a 4.x code 1 with a date text", Entry().At(56, "\x01").Text(70, 8, "12/25/89").bytes,
       false},
      {"a letter X", Entry().At(56, "X").At(70, day(46355)).bytes, false},
      {"a date past 2078", Entry().At(56, "N").At(70, day(65379)).bytes, false},
      {"N and a day, but byte 117 set",
       Entry().At(56, "N").At(70, day(46355)).At(117, "\x01").bytes, false},
      {"N and a day, but a 4.x Word50",
       Entry().At(56, "N").At(70, day(46355)).At(50, "\x80\x25").bytes, false},
  };
  for (const auto& row : rows) {
    // The 199 zero entries neither mark the file nor rule it out, so the answer rests on entry 200
    // and the check has to read as far as that.
    const std::string file = std::string(199 * 118, '\0') + row.entry;
    EXPECT_EQ(CertainlyLayout42(reinterpret_cast<const std::uint8_t*>(file.data()), EntryCount),
              row.is_42)
        << row.what;
  }
}

// Runs a command line through the shell and returns its standard output alone; a caller that wants
// standard error redirects it. Paths must be quoted by the caller, since the shell splits them at
// spaces.
std::string Shell(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  // Reads to the end before closing, so a command with much output is neither blocked on a full
  // pipe nor cut off.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int wait_status = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1, which no expected status equals.
  status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return output;
}

// The guard on generated files: the 4.x phonebooks NAMES of the folder are converted in one
// batch, none refused; each conversion, given to fonconv again, is refused and left as it is;
// --layout=4x converts them all the same.
void CheckTheGuardOn(const ScratchFolder& folder, const std::vector<std::string>& names) {
  const std::string dir = folder.path();
  std::vector<std::string> args = {"-y"};
  args.insert(args.end(), names.begin(), names.end());
  const int count = static_cast<int>(names.size());
  RunResult run = RunFonconv(folder, args, "");
  EXPECT_TRUE(run.output.ends_with(Counted(count, 0, 0)))
      << run.output.substr(run.output.size() - 200);
  EXPECT_EQ(run.status, 0);

  // The conversions under names of their own, the 4.x files gone.
  for (const std::string& name : names) {
    const std::string stem = dir + "/" + name;
    std::filesystem::remove(stem + ".OLD");
    std::filesystem::rename(stem + ".FON", stem + "X.FON");
  }
  const Files converted = folder.List();
  for (std::string& arg : args)
    if (arg != "-y") arg += "X";
  run = RunFonconv(folder, args, "");
  EXPECT_TRUE(run.output.ends_with(Counted(0, count, 0)))
      << run.output.substr(run.output.size() - 200);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder.List(), converted);

  args.insert(args.begin(), "--layout=4x");
  run = RunFonconv(folder, args, "");
  EXPECT_TRUE(run.output.ends_with(Counted(count, 0, 0)));
  EXPECT_EQ(run.status, 0);
}

// Every kind of generated 4.x phonebook that every build has: the all-zero file, a short one,
// the hand-made one, fonsample's two, and the fuzz targets' seeds (and the fuzz preset's corpus
// when there is one).
TEST(Guard, GeneratedFilesOfBothLayouts) {
  ScratchFolder folder;
  const std::string dir = folder.path();
  std::vector<std::string> names;
  const auto add = [&](const std::string& name, const std::string& bytes) {
    folder.Put({{name + ".FON", bytes}});
    names.push_back(name);
  };
  add("ZERO", std::string(23600, '\0'));
  add("SHORT", std::string(1000, '\0'));
  add("OLD", kOldFile);
  int status = 0;
  Shell("'" FONSAMPLE_BINARY "' '" + dir + "/SAMPLE.FON' && '" FONSAMPLE_BINARY "' --full '" + dir +
            "/FULL.FON'",
        status);
  ASSERT_EQ(status, 0);
  names.insert(names.end(), {"SAMPLE", "FULL"});
  int corpus = 0;
  for (const char* seeds : {SOURCE_DIR "/tests/fuzz/seeds/fuzz_convert_entry",
                            BUILD_DIR "/tests/fuzz/fuzz_convert_entry-corpus",
                            SOURCE_DIR "/build-fuzz/tests/fuzz/fuzz_convert_entry-corpus"}) {
    if (!std::filesystem::is_directory(seeds)) continue;
    for (const auto& file : std::filesystem::directory_iterator(seeds)) {
      if (++corpus > 2000) break;
      add("FUZZ" + std::to_string(corpus), ReadFileBytes(file.path()));
    }
  }
  ASSERT_GT(corpus, 0);
  CheckTheGuardOn(folder, names);
}

// The same on 40 random phonebooks (random texts, dates and separators), made by the
// benchmarks' generator, which is built with the tests.
TEST(Guard, RandomPhonebooks) {
  const std::string random_phonebook = BUILD_DIR "/bench/random_phonebook";
  if (!std::filesystem::exists(random_phonebook))
    GTEST_SKIP() << "no " << random_phonebook << " (bench/random_phonebook.cpp) was built, so "
                 << "there is no random phonebook to try";
  ScratchFolder folder;
  std::vector<std::string> names;
  for (int seed = 1; seed <= 40; ++seed) {
    const std::string name = "RANDOM" + std::to_string(seed);
    int status = 0;
    Shell("'" + random_phonebook + "' " + std::to_string(seed) + " '" + folder.path() + "/" +
              name + ".FON'",
          status);
    ASSERT_EQ(status, 0);
    names.push_back(name);
  }
  CheckTheGuardOn(folder, names);
}

// `keys` holds the answers typed, and is empty where the run must end without asking. There is no
// folder to expect, as every row has to leave PHONE.FON alone.
struct OptionRow {
  const char* what;
  std::vector<std::string> args;
  std::string keys;
  std::string output;
  int status;
};

const std::string kLayoutRefused =
    "\r\nThe option --layout takes one value, 4x: --layout=4x converts a file that\r\n"
    "looks like version 4.2 already all the same.\r\n";
const std::string kFilesFromRefused =
    "\r\nThe option --files-from takes the name of a file that lists the phone files,\r\n"
    "one a line (or - for standard input).\r\n";

TEST(Options, OnlyBeforeTheFirstName) {
  const std::string version = "fonconv " FONCONV_VERSION "\n";
  const OptionRow rows[] = {
      {"-V", {"-V"}, "", version, 0},
      {"--version after -y", {"-y", "--version", "phone"}, "", version, 0},
      {"--help: the usage text, then the options", {"--help"}, "", kBanner + kHelp, 0},
      {"--layout 4x, with a space", {"--layout", "4x", "phone"}, "n", Prompt("PHONE.FON") + "N\r\n", 0},
      {"-- ends the options", {"--", "-y"}, "y", Accepted("-Y.FON") + MustExist("-Y.FON"), 0},
      {"an unknown word with - is a name", {"-x"}, "n", Prompt("-X.FON") + "N\r\n", 0},
      {"a name ends the options: -y after it is ignored",
       {"phone", "-y"},
       "n",
       Prompt("PHONE.FON") + "N\r\n",
       0},
      {"--layout=4x without -y asks, and converts the first name only",
       {"--layout=4x", "phone", "other"},
       "n",
       Prompt("PHONE.FON") + "N\r\n",
       0},
      {"--layout with another value",
       {"--layout=42", "phone"},
       "",
       kBanner + kLayoutRefused,
       2},
      {"--layout with another value after a space", {"--layout", "42", "phone"}, "", kBanner + kLayoutRefused, 2},
      {"--layout with a name after it", {"--layout", "phone"}, "", kBanner + kLayoutRefused, 2},
      {"--layout last", {"-y", "--layout"}, "", kBanner + kLayoutRefused, 2},
      {"--layoutx", {"--layoutx", "phone"}, "", kBanner + kLayoutRefused, 2},
      {"--files-from without its file", {"--files-from"}, "", kBanner + kFilesFromRefused, 2},
      {"--files-from= empty", {"--files-from=", "phone"}, "", kBanner + kFilesFromRefused, 2},
      {"--files-from after a name is a name", {"phone", "--files-from", "x"}, "n", Prompt("PHONE.FON") + "N\r\n", 0},
      {"-q alone asks as ever", {"-q", "phone"}, "n", Prompt("PHONE.FON") + "N\r\n", 0},
  };
  for (const OptionRow& row : rows) {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}});
    const RunResult run = RunFonconv(folder, row.args, row.keys);
    EXPECT_EQ(run.output, row.output) << row.what;
    EXPECT_EQ(run.errors, "") << row.what;
    EXPECT_EQ(run.status, row.status) << row.what;
    EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", kOldFile}})) << row.what;
  }
}

// A version or usage text that cannot be written is an error; a conversion's transcript that
// cannot be written does not stop the conversion, which ends as always with status 0.
TEST(Options, OutputToAFullDevice) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", kOldFile}});
  const struct {
    std::string args;
    std::string errors;
    int status;
  } rows[] = {
      {"--version", "fonconv: writing standard output: No space left on device\n", 1},
      {"-V", "fonconv: writing standard output: No space left on device\n", 1},
      {"--help", "fonconv: writing standard output: No space left on device\n", 1},
      {"phone", "", 0},
  };
  for (const auto& row : rows) {
    int status = 0;
    const std::string errors =
        Shell("cd '" + folder.path() + "' && printf y | LC_ALL=C '" FONCONV_BINARY "' " + row.args +
                  " 2>&1 >/dev/full",
              status);
    EXPECT_EQ(errors, row.errors) << row.args;
    EXPECT_EQ(status, row.status) << row.args;
  }
  EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}}));
}

}  // namespace
