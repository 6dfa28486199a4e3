// The file calls of a conversion made to fail in turn, through the test build of fonconv.exe
// with the plan of fault_plan.cpp, checked against what each way out leaves: the Windows form
// of the same test on POSIX systems. The writes are tried at the first, second, a middle and
// the last entries; what lies between takes the same path.
#include <gtest/gtest.h>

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
// rename; the create, 200 writes, the new file's flush and its close.
std::vector<FailurePoint> FailurePoints() {
  const std::string reading = Accepted(kName) + "   Starting Conversion\r\n";
  const std::string backup_refusal = Accepted(kName) + BackupExists(kBackup);
  const std::string complete = Complete(kName, kBackup);
  const std::string rename_failed = "   Error renaming PHONE.FON to PHONE.OLD: ";
  const Files backup_only = {{"PHONE.OLD", kOldFile}};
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
      {"rename:1:ERROR_ACCESS_DENIED",
       Progress(kName, kBackup) + Unchanged(rename_failed + SystemText(ERROR_ACCESS_DENIED)),
       kBefore, complete},
      {"rename:1:ERROR_WRITE_PROTECT",
       Progress(kName, kBackup) + Unchanged(rename_failed + SystemText(ERROR_WRITE_PROTECT)),
       kBefore, complete},
      {"create:1:ERROR_DISK_FULL", Progress(kName, kBackup) + kWriteFailed, backup_only,
       backup_refusal},
      // All 200 entries were written, but the disk did not take them for sure.
      {"sync:1:ERROR_GEN_FAILURE", Writing(kName, kBackup) + kWriteFailed, kConverted,
       backup_refusal},
      // A failed close of the new file drops the closing lines; all 200 entries are written.
      {"close:2:ERROR_GEN_FAILURE", Writing(kName, kBackup), kConverted, backup_refusal},
  };
  const std::string read_failed =
      reading + Unchanged("   Error reading PHONE.FON: " + SystemText(ERROR_CRC));
  points.push_back({"read:1:ERROR_CRC", read_failed, kBefore, complete});
  // A read that brings fewer bytes than asked is continued where it stopped.
  points.push_back({"read:1:short", complete, kConverted, backup_refusal});
  points.push_back({"read:1:short,read:2:ERROR_CRC", read_failed, kBefore, complete});
  for (int k : {1, 2, 100, 200}) AddWriteFailures(points, k, "ERROR_DISK_FULL", true);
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
    folder.Put(kBefore);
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
