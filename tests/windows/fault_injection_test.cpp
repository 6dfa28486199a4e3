// The file calls of a conversion made to fail in turn, through the test build of fonconv.exe
// with the plan of fault_plan.cpp, checked against what each way out leaves: the Windows form
// of the same test on POSIX systems. The writes are tried at the first, second, a middle and
// the last entries; what lies between takes the same path.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "failure_points.h"
#include "fixtures.h"
#include "run_fonconv.h"
#include "system_text.h"

namespace {

// The calls come in this order: the query of the one entry that matches the phone file's name;
// its open, one read of all its entries (more when fewer bytes come than asked) and its close; the
// backup name's hard link; the create of the new file under its temporary name, 200 writes, its
// flush; the open of the phone file that holds it for the proof, one read of its bytes; its move
// to the run's private name; the new file's close and its move into the name; the removal of the
// private name, and the held file's close. Without hard links (FAT) the phone file is moved to
// the backup name and proven there, and the new file moves into the freed name.
std::vector<FailurePoint> FailurePoints() {
  const std::string reading = Accepted(kName) + "   Starting Conversion\r\n";
  const std::string backup_refusal = Accepted(kName) + BackupExists(kBackup);
  const std::string complete = Complete(kName, kBackup);
  const std::string rename_failed = "   Error renaming PHONE.FON to PHONE.OLD: ";
  const std::string create_failed = Progress(kName, kBackup) + kWriteFailed;
  const std::string write_failed = Writing(kName, kBackup) + kWriteFailed;
  const std::string swapped = Progress(kName, kBackup) + Swapped(kName, kBackup);
  const Files backup_only = {{"PHONE.OLD", kOldFile}};
  const Files both_old = {{"PHONE.FON", kOldFile}, {"PHONE.OLD", kOldFile}};
  std::vector<FailurePoint> points = {
      // A query that fails finds no file.
      {"query:1:ERROR_NOT_READY", Accepted(kName) + MustExist(kName), kBefore, complete},
      {"open:1:ERROR_SHARING_VIOLATION",
       reading + Unchanged("   Error reading PHONE.FON: " + SystemText(ERROR_SHARING_VIOLATION)),
       kBefore, complete},
      {"open:1:ERROR_ACCESS_DENIED",
       reading + Unchanged("   Error reading PHONE.FON: " + SystemText(ERROR_ACCESS_DENIED)),
       kBefore, complete},
      // A failed close of the file that was only read loses nothing and is not acted upon.
      {"close:1:ERROR_GEN_FAILURE", complete, kConverted, backup_refusal},
      {"link:1:ERROR_ACCESS_DENIED",
       Progress(kName, kBackup) + Unchanged(rename_failed + SystemText(ERROR_ACCESS_DENIED)),
       kBefore, complete},
      {"link:1:ERROR_WRITE_PROTECT",
       Progress(kName, kBackup) + Unchanged(rename_failed + SystemText(ERROR_WRITE_PROTECT)),
       kBefore, complete},
      // No hard links: the old file moves to the backup name, and the new file into the freed one.
      {"link:1:ERROR_INVALID_FUNCTION", complete, kConverted, backup_refusal},
      {"link:1:ERROR_INVALID_FUNCTION,rename:1:ERROR_ACCESS_DENIED",
       Progress(kName, kBackup) + Unchanged(rename_failed + SystemText(ERROR_ACCESS_DENIED)),
       kBefore, complete},
      {"link:1:ERROR_INVALID_FUNCTION,open:2:ERROR_SHARING_VIOLATION", swapped, kBefore, complete},
      {"link:1:ERROR_INVALID_FUNCTION,rename:2:ERROR_ALREADY_EXISTS", create_failed, backup_only,
       backup_refusal},
      {"create:1:ERROR_DISK_FULL", create_failed, both_old, backup_refusal},
      // All 200 entries were written, but the disk did not take them for sure.
      {"sync:1:ERROR_GEN_FAILURE", write_failed, both_old, backup_refusal},
      // The file at the name cannot be proven to be the one read: it keeps its name, and the
      // backup name, a second name of it, goes.
      {"open:2:ERROR_SHARING_VIOLATION", swapped, kBefore, complete},
      {"read:2:ERROR_CRC", swapped, kBefore, complete},
      {"rename:1:ERROR_ACCESS_DENIED", write_failed, both_old, backup_refusal},
      // The name was taken while it was free: what took it stays (here nothing did).
      {"rename:2:ERROR_ALREADY_EXISTS", create_failed, backup_only, backup_refusal},
      {"rename:2:ERROR_ACCESS_DENIED", write_failed, both_old, backup_refusal},
      // A private name that cannot be removed is a second name of the backup: told, and the
      // next run that reaches the replace removes it.
      {"unlink:1:ERROR_ACCESS_DENIED",
       Writing(kName, kBackup) + "   Conversion Complete\r\n" +
           "   The run's own .PHONE.FON.fonconv-old.tmp, a second name of PHONE.OLD,\r\n" +
           "   could not be removed: " + SystemText(ERROR_ACCESS_DENIED) + "\r\n\r\n",
       {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}, {".PHONE.FON.fonconv-old.tmp", kOldFile}},
       backup_refusal},
      // A failed close of the new file drops the closing lines; all 200 entries are written.
      {"close:2:ERROR_GEN_FAILURE", Writing(kName, kBackup), kConverted, backup_refusal},
      // A temporary file left by a run that was killed is removed.
      {"", complete, kConverted, backup_refusal,
       {{"PHONE.FON", kOldFile}, {".PHONE.FON.fonconv-new.tmp", "half a conversion"}}},
  };
  const std::string read_failed =
      reading + Unchanged("   Error reading PHONE.FON: " + SystemText(ERROR_CRC));
  points.push_back({"read:1:ERROR_CRC", read_failed, kBefore, complete});
  // A read that brings fewer bytes than asked is continued where it stopped.
  points.push_back({"read:1:short", complete, kConverted, backup_refusal});
  points.push_back({"read:1:short,read:2:ERROR_CRC", read_failed, kBefore, complete});
  for (int k : {1, 2, 100, 200}) AddWriteFailures(points, k, "ERROR_DISK_FULL");
  return points;
}

}  // namespace

TEST(FaultInjection, EveryFailurePointLeavesTheFilesAsItsWayOutSays) {
  RunOptions faulty;
  faulty.binary = "fonconv_faulty.exe";
  int held = 0;
  const std::vector<FailurePoint> points = FailurePoints();
  for (const FailurePoint& point : points) {
    ScratchFolder folder;
    folder.Put(point.before);
    faulty.fault = point.fault;
    RunResult run = RunFonconv(folder, {"phone"}, "y", faulty);
    Files after = folder.List();
    RunResult second = RunFonconv(folder, {"phone"}, "y");
    const bool ok = run.output == point.output && run.status == 0 && run.errors.empty() &&
                    after == point.after && second.output == point.second_output;
    EXPECT_EQ(run.output, point.output) << point.fault;
    EXPECT_EQ(run.status, 0) << point.fault;
    EXPECT_TRUE(after == point.after) << point.fault << ": the files differ";
    EXPECT_EQ(second.output, point.second_output) << point.fault;
    held += ok;
  }
  std::printf("failure points injected: %zu, held: %d\n", points.size(), held);
}

// A private name of the old file that an earlier run could not remove (.PHONE.FON.fonconv-old.tmp)
// is removed by the next run only where that loses nothing: a second name of a file that keeps
// another. Left alone, it may be the only copy of a phonebook (its backup deleted since): it is
// named, and nothing is touched.
TEST(FaultInjection, APrivateNameLeftBehindGoesOnlyWhereItIsASecondName) {
  const std::string aside = ".PHONE.FON.fonconv-old.tmp";
  {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}, {aside, "the only copy of an old phonebook"}});
    const RunResult run = RunFonconv(folder, {"phone"}, "y");
    EXPECT_EQ(run.output,
              Progress(kName, kBackup) +
                  "   Error renaming PHONE.FON to PHONE.OLD: A file left by an earlier run is in "
                  "the way\r\n"
                  "   Its folder holds .PHONE.FON.fonconv-old.tmp, left by an earlier run: it may\r\n"
                  "   be the only copy of a phonebook. Rename or delete it to continue.\r\n"
                  "   The file has not been changed.\r\n");
    EXPECT_TRUE(folder.List() ==
                (Files{{"PHONE.FON", kOldFile}, {aside, "the only copy of an old phonebook"}}));
  }
  {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}, {"KEPT.BIN", "a file with a second name"}});
    ASSERT_TRUE(CreateHardLinkA((folder.path() + "\\" + aside).c_str(),
                                (folder.path() + "\\KEPT.BIN").c_str(), nullptr));
    const RunResult run = RunFonconv(folder, {"phone"}, "y");
    EXPECT_EQ(run.output, Complete(kName, kBackup));
    EXPECT_TRUE(folder.List() == (Files{{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile},
                                        {"KEPT.BIN", "a file with a second name"}}));
  }
}
