// Every file operation of a conversion, made to fail in turn, and breaks in every phase: the
// test build of fonconv with the fault seam, checked against what each way out leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "failure_points.h"
#include "fixtures.h"
#include "run_fonconv.h"

namespace {

// Every failure point of a run on a phonebook of 200 whole entries, with what it must leave.
// The calls come in this order: the folder's open (a second one when it cannot be read); the
// backup's scan of the folder (a rewind and two reads of its entries); the phone file's scan, with
// the query of the one entry that matches; the open of the phone file, its status, one read of
// all its entries (more when the system gives fewer bytes than asked) and its close; the rename,
// the folder's sync; the create, the new file's owner and mode, the folder's sync; 200 writes, the
// new file's sync and its close.
std::vector<FailurePoint> AllFailurePoints() {
  const std::string read_failed = Accepted(kName) + "   Starting Conversion\r\n" +
                                  Unchanged("   Error reading PHONE.FON: Input/output error");
  const std::string backup_refusal = Accepted(kName) + BackupExists(kBackup);
  const std::string complete = Complete(kName, kBackup);
  const std::string missing = Accepted(kName) + MustExist(kName);
  const std::string rename_failed = "   Error renaming PHONE.FON to PHONE.OLD: ";
  const Files backup_only = {{"PHONE.OLD", kOldFile}};
  const Files created_empty = {{"PHONE.FON", ""}, {"PHONE.OLD", kOldFile}};
  std::vector<FailurePoint> points;
  // A folder that cannot be opened holds no file. One that cannot be read is opened to name
  // files from, and one that cannot be listed is asked for the exact name alone: here that
  // finds no backup, and the phone file.
  points.push_back({"folder:1:EIO", missing, kBefore, complete});
  points.push_back({"folder:1:EACCES", complete, kConverted, backup_refusal});
  for (const char* scan : {"rewind:1", "scan:1", "scan:2", "rewind:2", "scan:3", "scan:4"})
    points.push_back({std::string(scan) + ":EIO", complete, kConverted, backup_refusal});
  points.push_back({"query:1:EIO", missing, kBefore, complete});
  // A backup whose query fails counts as absent; the rename to another spelling goes ahead.
  points.push_back({"query:1:EIO",
                    complete,
                    {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}, {"phone.old", "b"}},
                    backup_refusal,
                    {{"PHONE.FON", kOldFile}, {"phone.old", "b"}}});
  points.push_back({"open:1:EACCES",
                    Accepted(kName) + "   Starting Conversion\r\n" +
                        Unchanged("   Error reading PHONE.FON: Permission denied"),
                    kBefore, complete});
  points.push_back({"status:1:EIO", read_failed, kBefore, complete});
  points.push_back({"read:1:EIO", read_failed, kBefore, complete});
  // A read that brings fewer bytes than asked is continued where it stopped.
  points.push_back({"read:1:short", complete, kConverted, backup_refusal});
  points.push_back(
      {"read:1:short,read:2:short,read:3:short", complete, kConverted, backup_refusal});
  points.push_back({"read:1:short,read:2:EIO", read_failed, kBefore, complete});
  // A failed close of the file that was only read loses nothing and is not acted upon.
  points.push_back({"close:1:EIO", complete, kConverted, backup_refusal});
  points.push_back({"rename:1:EACCES",
                    Progress(kName, kBackup) + Unchanged(rename_failed + "Permission denied"),
                    kBefore, complete});
  // A backup that cannot be checked to be the file that was read gets its name back.
  points.push_back(
      {"check:1:EIO", Progress(kName, kBackup) + Swapped(kName, kBackup), kBefore, complete});
  // Where the file system lacks the no-replace rename: a link, then the old name removed.
  points.push_back({"rename:1:EINVAL", complete, kConverted, backup_refusal});
  points.push_back({"rename:1:ENOSYS", complete, kConverted, backup_refusal});
  points.push_back(
      {"rename:1:EINVAL,link:1:EXDEV",
       Progress(kName, kBackup) + Unchanged(rename_failed + "Invalid cross-device link"), kBefore,
       complete});
  points.push_back({"rename:1:EINVAL,unlink:1:EACCES",
                    Progress(kName, kBackup) + Unchanged(rename_failed + "Permission denied"),
                    kBefore, complete});
  // Neither name can be removed: the old file stays whole under both, and the backup test
  // stops a second run.
  points.push_back({"rename:1:EINVAL,unlink:1:EACCES,unlink:2:EACCES",
                    Progress(kName, kBackup) + Unchanged(rename_failed + "Permission denied"),
                    {{"PHONE.FON", kOldFile}, {"PHONE.OLD", kOldFile}},
                    backup_refusal});
  // A failed sync is reported as a failed write is.
  points.push_back(
      {"sync:1:EIO", Progress(kName, kBackup) + kWriteFailed, backup_only, backup_refusal});
  points.push_back(
      {"create:1:ENOSPC", Progress(kName, kBackup) + kWriteFailed, backup_only, backup_refusal});
  // An owner the process may not give is no failure; permission bits that cannot be set are.
  points.push_back({"owner:1:EPERM", complete, kConverted, backup_refusal});
  points.push_back({"owner:1:EPERM,owner:2:EPERM", complete, kConverted, backup_refusal});
  points.push_back(
      {"mode:1:EPERM", Progress(kName, kBackup) + kWriteFailed, created_empty, backup_refusal});
  points.push_back(
      {"sync:2:EIO", Writing(kName, kBackup) + kWriteFailed, created_empty, backup_refusal});
  for (int k = 1; k <= 200; ++k) AddWriteFailures(points, k, "ENOSPC");
  points.push_back(
      {"sync:3:EIO", Writing(kName, kBackup) + kWriteFailed, kConverted, backup_refusal});
  // A failed close of the new file drops the closing lines; all 200 entries are written.
  points.push_back({"close:2:EIO", Writing(kName, kBackup), kConverted, backup_refusal});
  return points;
}

RunOptions Faulty(const std::string& fault) {
  RunOptions options;
  options.binary = FONCONV_FAULTY_BINARY;
  options.fault = fault;
  return options;
}

}  // namespace

TEST(FaultInjection, EveryFailurePointLeavesTheFilesAsItsWayOutSays) {
  const std::vector<FailurePoint> points = AllFailurePoints();
  int held = 0;
  for (const FailurePoint& point : points) {
    ScratchFolder folder;
    folder.Put(point.before);
    RunResult run = RunFonconv(folder, {"phone"}, "y", Faulty(point.fault));
    Files after = folder.List();
    RunResult second = RunFonconv(folder, {"phone"}, "y");
    bool ok = run.output == point.output && run.status == 0 && run.errors.empty() &&
              after == point.after && second.output == point.second_output && second.status == 0;
    EXPECT_EQ(run.output, point.output) << point.fault;
    EXPECT_EQ(run.status, 0) << point.fault;
    EXPECT_EQ(after, point.after) << point.fault;
    EXPECT_EQ(second.output, point.second_output) << point.fault;
    held += ok;
  }
  std::printf("failure points injected: %zu, held: %d\n", points.size(), held);
  EXPECT_EQ(held, static_cast<int>(points.size()));
}

TEST(FaultInjection, APhoneFileReplacedByADirectoryBeforeTheOpenIsNotConverted) {
  ScratchFolder folder;
  folder.Put(kBefore);
  RunOptions options = Faulty("open:1:pause");
  const std::string phone = folder.path() + "/PHONE.FON";
  options.on_stop = [&](pid_t) {
    std::rename(phone.c_str(), (folder.path() + "/moved").c_str());
    mkdir(phone.c_str(), 0777);
  };
  RunResult run = RunFonconv(folder, {"phone"}, "y", options);
  EXPECT_EQ(run.output, Accepted(kName) + "   Starting Conversion\r\n" +
                            Unchanged("   Error reading PHONE.FON: Is a directory"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", "<dir>"}, {"moved", kOldFile}}));
}

// A break is acted on at the next console output after the phase it came in: the files are as
// that phase left them, the status is 255 and the terminal is as it was found. Between the
// rename and the close nothing is written, so a break that comes there is acted on after the
// line that says the conversion is complete.
TEST(FaultInjection, BreakInEveryPhase) {
  const std::string reading = Accepted(kName) + "   Starting Conversion\r\n   Renaming ^C\r\n";
  const std::string after_close = Writing(kName, kBackup) + "   Conversion Complete^C\r\n";
  struct Phase {
    std::string pause;
    std::string output;
    Files after;
  } phases[] = {
      {"open:1:pause", reading, kBefore},
      {"read:1:pause", reading, kBefore},
      {"read:1:short,read:2:pause", reading, kBefore},
      {"close:1:pause", reading, kBefore},
      {"rename:1:pause", after_close, kConverted},
      {"create:1:pause", after_close, kConverted},
      {"write:1:pause", after_close, kConverted},
      {"write:200:pause", after_close, kConverted},
      {"close:2:pause", after_close, kConverted},
  };
  for (const Phase& phase : phases) {
    ScratchFolder folder;
    folder.Put(kBefore);
    RunOptions options = Faulty(phase.pause);
    options.on_stop = [](pid_t child) { kill(child, SIGINT); };
    RunResult run = RunFonconvOnTerminal(folder, {"phone"}, {{"(y/n) ", "y"}}, options);
    EXPECT_EQ(run.output, phase.output) << phase.pause;
    EXPECT_EQ(run.status, 255) << phase.pause;
    EXPECT_TRUE(run.settings_restored) << phase.pause;
    EXPECT_EQ(folder.List(), phase.after) << phase.pause;
  }
}
