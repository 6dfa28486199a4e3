// The built fonconv, run as a user runs it: through pipes, on a terminal, and against real
// file-system failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "fixtures.h"
#include "run_fonconv.h"
#include "way_out_rows.h"

TEST(EndToEnd, NamesMatchFilesIgnoringLetterCase) {
  // A row holds its label, the files put in the folder, the arguments, the key answered and the
  // expected output; the row with the long name also lists the files expected afterwards. In that
  // row 120 letters and ".fon" make 124 characters, and the second file shares the first 79
  // letters, so a name cut at 79 would lead to the wrong file.
  const Row rows[] = {
      {"several backup variants count",
       {{"phone.fon", kOldFile}, {"phone.old", "b"}, {"PHONE.OLD", "c"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + BackupExists("PHONE.OLD")},
      {"several matches are ambiguous, one spelled exactly among them",
       {{"PHONE.FON", kOldFile}, {"phone.fon", "other"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + Ambiguous("PHONE.FON")},
      {"a name of 124 characters is used whole",
       {{std::string(120, 'p') + ".fon", kOldFile},
        {std::string(79, 'p') + ".fon", "a different file, alike in the first 79 characters"}},
       {std::string(120, 'p')},
       "y",
       Complete(std::string(120, 'P') + ".FON", std::string(120, 'P') + ".OLD"),
       {{std::string(120, 'p') + ".fon", NewFile()},
        {std::string(120, 'p') + ".old", kOldFile},
        {std::string(79, 'p') + ".fon", "a different file, alike in the first 79 characters"}}},
      {"two files differ only in case",
       {{"phone.fon", "a"}, {"Phone.fon", "b"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + Ambiguous("PHONE.FON")},
  };
  for (const Row& row : rows) Check(row);
}

TEST(EndToEnd, AFailedRenameChangesNothing) {
  // A directory called PHONE.OLD does not count as an existing backup: the run gets past that
  // check, prints its progress lines and is stopped only when the backup name is refused with
  // "File exists".
  Check({"directory named like the backup",
         {{"PHONE.FON", kOldFile}, {"PHONE.OLD", "<dir>"}},
         {"phone"},
         "y",
         Progress("PHONE.FON", "PHONE.OLD") +
             "   Error renaming PHONE.FON to PHONE.OLD: File exists\r\n"
             "   The file has not been changed.\r\n"});
}

TEST(EndToEnd, ARenameInAReadOnlyFolderFailsAndChangesNothing) {
  RunOptions as_user;
  // Root passes the permission checks that this test relies on, so a run started by root is given
  // user id 65534 instead.
  as_user.run_as = geteuid() == 0 ? 65534 : 0;
  ScratchFolder folder;
  folder.Put({{"comm", "<dir>"}, {"comm/PHONE.FON", kOldFile}});
  // Mode 0555 still lets the run list the folder and read the phone file, but takes away the write
  // permission that giving a file another name needs. It is set after Put, which has to create the
  // file in there first.
  chmod((folder.path() + "/comm").c_str(), 0555);
  RunResult result = RunFonconv(folder, {"comm/phone"}, "y", as_user);
  EXPECT_EQ(result.output, Progress("COMM/PHONE.FON", "COMM/PHONE.OLD") +
                               "   Error renaming COMM/PHONE.FON to COMM/PHONE.OLD: Permission "
                               "denied\r\n   The file has not been changed.\r\n");
  // A failed conversion is told in the output alone; the exit status stays 0.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(folder.List(), (Files{{"comm", "<dir>"}, {"comm/PHONE.FON", kOldFile}}));
}

// The link is renamed to the backup and still leads to the untouched file; the new phonebook
// is a file of its own.
TEST(EndToEnd, APhoneFileThatIsASymbolicLinkKeepsItsTarget) {
  Check({"symbolic link",
         {{"real.dat", kOldFile}, {"PHONE.FON", "-> real.dat"}},
         {"phone"},
         "y",
         Complete("PHONE.FON", "PHONE.OLD"),
         {{"real.dat", kOldFile}, {"PHONE.OLD", "-> real.dat"}, {"PHONE.FON", NewFile()}}});
  // The folder has an entry of that name, but following the link finds no file, so the run answers
  // as it does for a missing phonebook.
  Check({"dangling link",
         {{"PHONE.FON", "-> nowhere"}},
         {"phone"},
         "y",
         Accepted("PHONE.FON") + MustExist("PHONE.FON")});
}

// Permissions bind only a user who is not root: as root the run drops to nobody.
TEST(EndToEnd, UnreadableAndReadOnlyPhoneFiles) {
  RunOptions as_user;
  as_user.run_as = geteuid() == 0 ? 65534 : 0;
  {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}});
    // Finding the file needs permissions on the folder only, so mode 0000 is not noticed until the
    // file is opened: after "Starting Conversion" and before any name changes.
    chmod((folder.path() + "/PHONE.FON").c_str(), 0000);
    RunResult result = RunFonconv(folder, {"phone"}, "y", as_user);
    EXPECT_EQ(result.output, Accepted("PHONE.FON") +
                                 "   Starting Conversion\r\n"
                                 "   Error reading PHONE.FON: Permission denied\r\n"
                                 "   The file has not been changed.\r\n");
    EXPECT_EQ(result.status, 0);
    struct stat status {};
    stat((folder.path() + "/PHONE.FON").c_str(), &status);
    // The mask drops the file type bits, which st_mode carries beside the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0u) << "the unreadable file keeps its permissions";
    // Readable again for the listing: the test itself may run as the file's owner, not root.
    chmod((folder.path() + "/PHONE.FON").c_str(), 0600);
    EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", kOldFile}}));
  }
  {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}});
    // Mode 0444 allows the reading, and giving names to files needs write permission on the
    // folder, not on the file, so this conversion completes.
    chmod((folder.path() + "/PHONE.FON").c_str(), 0444);
    RunResult result = RunFonconv(folder, {"phone"}, "y", as_user);
    EXPECT_EQ(result.output, Complete("PHONE.FON", "PHONE.OLD"));
    EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}}));
    struct stat status {};
    stat((folder.path() + "/PHONE.FON").c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0444u) << "the new file keeps the old one's permissions";
  }
}

TEST(EndToEnd, FileSizeLimitStopsTheWritingAtTheEntryThatMeetsIt) {
  // The new phonebook is 200 entries of 118 bytes, 23600 in all. Limit 0 refuses the first entry;
  // 118 holds exactly one and refuses the second; 5000 holds 42 entries (4956 bytes) and 44 bytes
  // of the next; 23599 is one byte short of the whole, so only the last entry fails.
  for (long limit : {0L, 118L, 5000L, 23599L}) {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}});
    RunOptions options;
    options.file_size_limit = limit;
    RunResult result = RunFonconv(folder, {"phone"}, "y", options);
    EXPECT_EQ(result.output, Writing("PHONE.FON", "PHONE.OLD") + kWriteFailed) << limit;
    EXPECT_EQ(result.status, 0);
    // The new file, cut short under its temporary name, is removed: the old one keeps its name.
    EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", kOldFile}, {"PHONE.OLD", kOldFile}})) << limit;
    // The backup that the failed run leaves behind makes a second run stop before it converts
    // anything, even without the limit.
    RunResult second = RunFonconv(folder, {"phone"}, "y");
    EXPECT_EQ(second.output, Accepted("PHONE.FON") + BackupExists("PHONE.OLD"));
  }
}

TEST(EndToEnd, FullDiskStopsTheWritingAtTheEntryThatMeetsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  const long page = sysconf(_SC_PAGESIZE);
  // A tmpfs hands out whole pages, so the old file's size is rounded up: with pages of 4096 bytes,
  // 23600 bytes take 6.
  const long old_pages = (23600 + page - 1) / page;
  // These are the pages left for the new file. With pages of 4096 bytes it needs 6, so the disk
  // fills each time: at once with 0, after 34 entries (4012 bytes) with 1, and after 104 entries
  // (12272 bytes) with 3.
  for (long free_pages : {0L, 1L, 3L}) {
    ScratchFolder folder;
    std::string disk = folder.path() + "/disk";
    mkdir(disk.c_str(), 0777);
    std::string size = "size=" + std::to_string((old_pages + free_pages) * page);
    // Being root may not be enough, for example in a container without the right to mount, so a
    // refused mount skips the test and does not fail it.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    { std::ofstream(disk + "/PHONE.FON", std::ios::binary) << kOldFile; }
    RunResult result = RunFonconv(folder, {"disk/phone"}, "y");
    // The listing and the second run come before the umount, because the files of a tmpfs are gone
    // once it is unmounted.
    Files after = folder.List();
    RunResult second = RunFonconv(folder, {"disk/phone"}, "y");
    umount(disk.c_str());
    EXPECT_EQ(result.output, Writing("DISK/PHONE.FON", "DISK/PHONE.OLD") + kWriteFailed)
        << free_pages;
    EXPECT_EQ(result.status, 0);
    // The backup is a second name, which takes no room; the new file, cut short where the disk
    // was full, is removed.
    EXPECT_EQ(after, (Files{{"disk", "<dir>"},
                            {"disk/PHONE.FON", kOldFile},
                            {"disk/PHONE.OLD", kOldFile}}))
        << free_pages << " pages free";
    EXPECT_EQ(second.output, Accepted("DISK/PHONE.FON") + BackupExists("DISK/PHONE.OLD"));
  }
}

TEST(EndToEnd, BreakAtThePromptEndsWith255AndTouchesNothing) {
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", kOldFile}});
  RunOptions options;
  // The input is held open with no answer in it, so the run is still waiting at the prompt when
  // the signal comes. The signal is tied to the prompt's text; sent earlier, it could arrive
  // before there is a prompt to break.
  options.hold_input = true;
  options.when_printed = "(y/n) ";
  options.then = [](pid_t child) { kill(child, SIGINT); };
  RunResult result = RunFonconv(folder, {"phone"}, "", options);
  EXPECT_EQ(result.output, Prompt("PHONE.FON") + "^C\r\n");
  // 255 is the program's own status for a break; a process that SIGINT simply killed would be
  // reported by a shell as 128 + 2 = 130.
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", kOldFile}}));
}

TEST(EndToEnd, TermAtThePromptEndsTheRun) {
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", kOldFile}});
  RunOptions options;
  options.hold_input = true;
  options.when_printed = "(y/n) ";
  options.then = [](pid_t child) { kill(child, SIGTERM); };
  RunResult result = RunFonconv(folder, {"phone"}, "", options);
  // SIGTERM does not take the way out of a break: the status is 128 + 15 = 143, the shell's
  // convention for a process ended by a signal, not 255.
  EXPECT_EQ(result.status, 128 + SIGTERM);
  EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", kOldFile}}));
}

TEST(OnATerminal, KeysAreRawWithoutEchoAndSpecialKeysAnswerNothing) {
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", kOldFile}});
  // Arrows, Home, F1, F5, F12, Delete, a lone Escape, Enter: none answers, none is echoed.
  RunResult run =
      RunFonconvOnTerminal(folder, {"phone"},
                           {{"(y/n) ", "x\x1b[A\x1b[B\x1bOH\x1bOP\x1b[15~\x1b[24~\x1b[3~\r"},
                            {"(y/n) ", ""},
                            {"(y/n) ", "\x1b"},
                            {"(y/n) ", "y"}});
  // The comparison starts at "Continue", leaving out what is printed before it. The prompt stands
  // there once, so the keys before "y" neither print it again nor leave a trace, and the capital Y
  // is the program's own, since a lower-case one was typed. Without "Continue" in the output,
  // substr would throw and fail the test.
  EXPECT_EQ(run.output.substr(run.output.find("Continue")),
            "Continue ? (y/n) Y\r\n\r\n   Starting Conversion\r\n   Renaming PHONE.FON\r\n"
            "         to PHONE.OLD\r\n   Writing  PHONE.FON\r\n   Conversion Complete\r\n\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.settings_restored);
  EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}}));
}

TEST(OnATerminal, CtrlCBreaksAndRestoresTheTerminal) {
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", kOldFile}});
  // This step types no keys; its third member, set to true, asks for the Ctrl-C.
  RunResult run = RunFonconvOnTerminal(folder, {"phone"}, {{"(y/n) ", "", true}});
  EXPECT_EQ(run.output.substr(run.output.find("Continue")), "Continue ? (y/n) ^C\r\n");
  // A break from the keyboard ends with the same status as a SIGINT sent to a run on pipes.
  EXPECT_EQ(run.status, 255);
  EXPECT_TRUE(run.settings_restored);
  EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", kOldFile}}));
}
