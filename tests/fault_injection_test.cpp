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

// The swapped lines when the file found could not be given its name back.
std::string NotRenamedBack(const std::string& reason) {
  return "   PHONE.FON was changed or replaced by another program after it was read,\r\n"
         "   and it could not be renamed back from PHONE.OLD: " +
         reason + "\r\n   The file has not been changed.\r\n";
}

// Every failure point of a run on a phonebook of 200 whole entries, with what it must leave.
// The calls come in this order: the folder's open (a second one when it cannot be read); the
// backup's scan of the folder (a rewind and two reads of its entries); the phone file's scan,
// with the query of the one entry that matches; the open of the phone file, its status, one read
// of all its entries (more when the system gives fewer bytes than asked) and its close; the
// backup name's link, the folder's sync; the create of the new file under its temporary name,
// its lock, owner and mode; 200 writes, the new file's sync; the exchange of the two names; the
// proof that the displaced file is the one read (an open, its status, one read, its close, and
// the status of the two names that must be one file); the temporary name's removal, the
// folder's sync, and the new file's close. Where there are no hard links the backup name is a
// rename, proven the same way, and the new file takes the freed name by a no-replace rename;
// where names cannot be exchanged the phone file moves to a private name, is proven there, and
// the new file is linked into its name.
//
// No failure leaves a part of a phonebook under the phone file's name: the old file keeps it,
// with the backup name as a second name once the link is made, and the new file is removed.
std::vector<FailurePoint> AllFailurePoints() {
  const std::string read_failed = Accepted(kName) + "   Starting Conversion\r\n" +
                                  Unchanged("   Error reading PHONE.FON: Input/output error");
  const std::string backup_refusal = Accepted(kName) + BackupExists(kBackup);
  const std::string complete = Complete(kName, kBackup);
  const std::string missing = Accepted(kName) + MustExist(kName);
  const std::string rename_failed = "   Error renaming PHONE.FON to PHONE.OLD: ";
  const std::string create_failed = Progress(kName, kBackup) + kWriteFailed;
  const std::string write_failed = Writing(kName, kBackup) + kWriteFailed;
  const std::string swapped = Progress(kName, kBackup) + Swapped(kName, kBackup);
  const Files backup_only = {{"PHONE.OLD", kOldFile}};
  const Files both_old = {{"PHONE.FON", kOldFile}, {"PHONE.OLD", kOldFile}};
  const std::string temporary = ".PHONE.FON.fonconv-new.tmp", aside = ".PHONE.FON.fonconv-old.tmp";
  std::vector<FailurePoint> points;
  // A folder that cannot be opened holds no file. One that cannot be read is opened to name
  // files from, and one that cannot be listed is asked for the exact name alone: here that
  // finds no backup, and the phone file.
  points.push_back({"folder:1:EIO", missing, kBefore, complete});
  points.push_back({"folder:1:EACCES", complete, kConverted, backup_refusal});
  for (const char* scan : {"rewind:1", "scan:1", "scan:2", "rewind:2", "scan:3", "scan:4"})
    points.push_back({std::string(scan) + ":EIO", complete, kConverted, backup_refusal});
  points.push_back({"query:1:EIO", missing, kBefore, complete});
  // A backup whose query fails counts as absent; the link to another spelling goes ahead.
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
  // A read interrupted by a signal, or that brings fewer bytes than asked, is continued.
  points.push_back({"read:1:EINTR", complete, kConverted, backup_refusal});
  points.push_back({"read:1:short", complete, kConverted, backup_refusal});
  points.push_back(
      {"read:1:short,read:2:short,read:3:short", complete, kConverted, backup_refusal});
  points.push_back({"read:1:short,read:2:EIO", read_failed, kBefore, complete});
  // A failed close of the file that was only read loses nothing and is not acted upon.
  points.push_back({"close:1:EIO", complete, kConverted, backup_refusal});
  // The backup name cannot be given: nothing is created.
  points.push_back({"link:1:EACCES", Progress(kName, kBackup) + Unchanged(rename_failed + "Permission denied"),
                    kBefore, complete});
  points.push_back({"link:1:EEXIST", Progress(kName, kBackup) + Unchanged(rename_failed + "File exists"),
                    kBefore, complete});
  // No hard links: the old file is renamed to the backup name, proven to be the file read, and
  // the new file takes the freed name by a no-replace rename, or a link where there is none.
  for (const char* no_link : {"link:1:EPERM", "link:1:EOPNOTSUPP", "link:1:EPERM,rename:2:EINVAL"})
    points.push_back({no_link, complete, kConverted, backup_refusal});
  points.push_back({"link:1:EPERM,rename:1:EINVAL",
                    Progress(kName, kBackup) + Unchanged(rename_failed + "Operation not permitted"),
                    kBefore, complete});
  points.push_back({"link:1:EPERM,rename:1:EACCES",
                    Progress(kName, kBackup) + Unchanged(rename_failed + "Permission denied"),
                    kBefore, complete});
  // A proof that cannot be made (an I/O error) gives the old file its name back: a failed rename.
  for (const char* unproven : {"link:1:EPERM,open:2:EIO", "link:1:EPERM,read:2:EIO"})
    points.push_back({unproven,
                      Progress(kName, kBackup) + Unchanged(rename_failed + "Input/output error"),
                      kBefore, complete});
  // One that is gone from the backup name was swapped.
  points.push_back({"link:1:EPERM,open:2:ENOENT", swapped, kBefore, complete});
  points.push_back({"link:1:EPERM,open:2:EIO,rename:2:EACCES",
                    Progress(kName, kBackup) + NotRenamedBack("Permission denied"), backup_only,
                    backup_refusal});
  // The rename to the backup name comes once the new file is written and synced: a failed write
  // or sync before it leaves the old file under its name, alone.
  points.push_back({"link:1:EPERM,write:7:ENOSPC", write_failed, kBefore, complete});
  points.push_back({"link:1:EPERM,sync:1:EIO", write_failed, kBefore, complete});
  points.push_back({"link:1:EPERM,sync:2:EIO", create_failed, backup_only, backup_refusal});
  // A folder that refuses the new file refuses the rename as well.
  points.push_back({"link:1:EPERM,create:1:EACCES",
                    Progress(kName, kBackup) + Unchanged(rename_failed + "Permission denied"),
                    kBefore, complete});
  // Something took the freed name before the new file: it is left alone.
  points.push_back({"link:1:EPERM,rename:2:EEXIST", create_failed, backup_only, backup_refusal});
  // A failed sync is reported as a failed write is.
  points.push_back({"sync:1:EIO", create_failed, both_old, backup_refusal});
  points.push_back({"create:1:ENOSPC", create_failed, both_old, backup_refusal});
  // A file system without locks is no failure.
  points.push_back({"lock:1:EOPNOTSUPP", complete, kConverted, backup_refusal});
  // An owner the process may not give is no failure; permission bits that cannot be set are.
  points.push_back({"owner:1:EPERM", complete, kConverted, backup_refusal});
  points.push_back({"owner:1:EPERM,owner:2:EPERM", complete, kConverted, backup_refusal});
  points.push_back({"mode:1:EPERM", create_failed, both_old, backup_refusal});
  for (int k = 1; k <= 200; ++k) AddWriteFailures(points, k, "ENOSPC");
  points.push_back({"sync:2:EIO", write_failed, both_old, backup_refusal});
  points.push_back({"exchange:1:EIO", write_failed, both_old, backup_refusal});
  // The displaced file cannot be proven to be the one read for a failed call (an I/O error, no
  // descriptor left): the names are exchanged back, the backup name stays a second name of the
  // file back at its name, and it is told as a failed write, not as another program's doing.
  for (const char* unproven : {"open:2:EIO", "open:2:EMFILE", "status:2:EIO", "read:2:EIO",
                               "check:1:EIO", "check:2:EIO"})
    points.push_back({unproven, write_failed, both_old, backup_refusal});
  // One that reads as another file (it is gone; it cannot be opened) was swapped: the backup
  // name, a second name of the file back at its name, is removed.
  for (const char* swapped_for : {"open:2:ENOENT", "open:2:EACCES", "check:1:ENOENT"})
    points.push_back({swapped_for, swapped, kBefore, complete});
  // They cannot be exchanged back: the new file keeps the name, the file found the temporary one.
  points.push_back({"open:2:EIO,exchange:2:EIO",
                    Progress(kName, kBackup) + NotRenamedBack("Input/output error"),
                    {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}, {temporary, kOldFile}},
                    backup_refusal});
  // A temporary name that cannot be removed is a second name of the backup.
  points.push_back({"unlink:1:EIO", complete,
                    {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}, {temporary, kOldFile}},
                    backup_refusal});
  points.push_back({"close:2:EIO", complete, kConverted, backup_refusal});
  points.push_back({"sync:3:EIO", write_failed, kConverted, backup_refusal});
  // A failed close of the new file drops the closing lines; all 200 entries are written.
  points.push_back({"close:3:EIO", Writing(kName, kBackup), kConverted, backup_refusal});
  // No exchange of names: the phone file moves to a private name, is proven there, and the new
  // file is linked into its name, which refuses a name taken meanwhile.
  for (const char* no_exchange : {"exchange:1:EINVAL", "exchange:1:ENOSYS", "exchange:1:EINVAL,rename:1:EINVAL"})
    points.push_back({no_exchange, complete, kConverted, backup_refusal});
  points.push_back({"exchange:1:EINVAL,rename:1:EINVAL,rename:2:EACCES", write_failed, both_old,
                    backup_refusal});
  points.push_back({"exchange:1:EINVAL,open:2:EIO", write_failed, both_old, backup_refusal});
  points.push_back({"exchange:1:EINVAL,open:2:ENOENT", swapped, kBefore, complete});
  points.push_back({"exchange:1:EINVAL,open:2:EIO,link:2:EEXIST",
                    Progress(kName, kBackup) + NotRenamedBack("File exists"),
                    {{"PHONE.OLD", kOldFile}, {aside, kOldFile}}, backup_refusal});
  points.push_back({"exchange:1:EINVAL,link:2:EEXIST", create_failed, backup_only, backup_refusal});
  // What a killed run left at the private name: a second name of a file goes; the only name of
  // one (that run's phonebook, whose backup was deleted since) is left, and nothing is replaced.
  points.push_back({"exchange:1:EINVAL", write_failed,
                    {{"PHONE.FON", kOldFile}, {"PHONE.OLD", kOldFile}, {aside, "their only copy"}},
                    backup_refusal, {{"PHONE.FON", kOldFile}, {aside, "their only copy"}}});
  points.push_back({"exchange:1:EINVAL,link:2:EIO", write_failed, both_old, backup_refusal});
  // A temporary file left by a run that was killed is removed; one that a live run holds is not.
  points.push_back({"", complete, kConverted, backup_refusal,
                    {{"PHONE.FON", kOldFile}, {temporary, "half a conversion"}}});
  points.push_back({"lock:1:EWOULDBLOCK", create_failed,
                    {{"PHONE.FON", kOldFile}, {"PHONE.OLD", kOldFile}, {temporary, "live"}},
                    backup_refusal, {{"PHONE.FON", kOldFile}, {temporary, "live"}}});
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
      {"link:1:pause", after_close, kConverted},
      {"create:1:pause", after_close, kConverted},
      {"write:1:pause", after_close, kConverted},
      {"write:200:pause", after_close, kConverted},
      {"exchange:1:pause", after_close, kConverted},
      {"close:3:pause", after_close, kConverted},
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
