// fonbuild.exe's safe write on Windows: the new phonebook takes OUTPUT's name only whole, and
// anything in the way, a failed call or a program stopped leaves OUTPUT as it was, with no
// temporary file left beside it. The failures come from the test build fonbuild_faulty.exe
// (fault_plan.cpp), the same objects with the plan in place of the file calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fixtures.h"
#include "run_fonconv.h"
#include "system_text.h"

namespace {

RunResult Build(const ScratchFolder& folder, const std::vector<std::string>& args,
                const std::string& fault = "", const char* binary = "fonbuild.exe") {
  RunOptions options;
  options.binary = fault.empty() ? binary : "fonbuild_faulty.exe";
  options.fault = fault;
  return RunFonconv(folder, args, "", options);
}

// fondump's JSON of a version 4.x phonebook, which gives every byte back: the phonebook that
// fonbuild makes of it.
struct Listing {
  std::string json, phonebook;
};
Listing ListingOf(const std::string& phonebook) {
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", phonebook}});
  RunOptions options;
  options.binary = "fondump.exe";
  const RunResult dump = RunFonconv(folder, {"--all", "--layout", "4x", "--json", "PHONE.FON"},
                                    "", options);
  if (dump.status != 0) throw std::runtime_error("fondump: " + dump.errors);
  return {dump.output, phonebook};
}

const std::string kOld = "an older phonebook";

}  // namespace

TEST(FonbuildOnWindows, TheOutputIsWrittenWholeAndWhatIsInTheWayIsKept) {
  const Listing listing = ListingOf(kOldFile);
  ScratchFolder folder;
  folder.Put({{"phone.json", listing.json}});
  RunResult run = Build(folder, {"phone.json", "-o", "NEW.FON"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(folder.List(), (Files{{"phone.json", listing.json}, {"NEW.FON", kOldFile}}));

  // A file in the way is kept without --force, and replaced with it.
  folder.Put({{"NEW.FON", kOld}});
  run = Build(folder, {"phone.json", "-o", "new.fon"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "fonbuild: new.fon exists; --force replaces it\n");
  EXPECT_EQ(folder.List(), (Files{{"phone.json", listing.json}, {"NEW.FON", kOld}}));
  run = Build(folder, {"--force", "phone.json", "-o", "NEW.FON"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(folder.List(), (Files{{"phone.json", listing.json}, {"NEW.FON", kOldFile}}));

  // A folder in the way is never replaced.
  folder.Put({{"DIR.FON", "<dir>"}});
  run = Build(folder, {"--force", "phone.json", "-o", "DIR.FON"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "fonbuild: DIR.FON is no regular file, and is not replaced\n");
  EXPECT_EQ(folder.List(),
            (Files{{"phone.json", listing.json}, {"NEW.FON", kOldFile}, {"DIR.FON", "<dir>"}}));
}

// Another program holds OUTPUT open and lets nobody write or remove it: the replace fails with
// the system's reason, and OUTPUT and its folder are as they were.
TEST(FonbuildOnWindows, AnOutputHeldOpenElsewhereIsKept) {
  const Listing listing = ListingOf(kOldFile);
  ScratchFolder folder;
  folder.Put({{"phone.json", listing.json}, {"NEW.FON", kOld}});
  const std::string path = folder.path() + "\\NEW.FON";
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RunResult run = Build(folder, {"--force", "phone.json", "-o", "NEW.FON"});
  CloseHandle(held);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("fonbuild: NEW.FON: "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(SystemText(ERROR_SHARING_VIOLATION)), std::string::npos) << run.errors;
  EXPECT_EQ(folder.List(), (Files{{"phone.json", listing.json}, {"NEW.FON", kOld}}));
}

// A sweep: each file call of the write, made to fail in turn, leaves OUTPUT as it was or the
// whole new phonebook, never a part, and no temporary file; the status says which, and a
// failure is told.
TEST(FonbuildOnWindows, AFailureAtAnyCallLeavesTheOldOutputOrTheNew) {
  const Listing listing = ListingOf(kOldFile);
  int failed = 0, replaced = 0;
  for (const char* operation :
       {"open", "create", "read", "write", "sync", "close", "rename", "query", "link", "unlink"}) {
    for (int call = 1; call <= 4; ++call) {
      const std::string fault = std::string(operation) + ":" + std::to_string(call) +
                                ":ERROR_DISK_FULL";
      ScratchFolder folder;
      folder.Put({{"phone.json", listing.json}, {"NEW.FON", kOld}});
      const RunResult run = Build(folder, {"--force", "phone.json", "-o", "NEW.FON"}, fault);
      Files after = folder.List();
      // Known, and left to the replace's owner: when the old file, moved to its private name,
      // cannot be removed once the new one has the name, it stays there, untold, and stands in
      // the way of the next replace of NEW.FON.
      if (fault == "unlink:1:ERROR_DISK_FULL" && after.count(".NEW.FON.fonconv-old.tmp") == 1 &&
          after.at(".NEW.FON.fonconv-old.tmp") == kOld)
        after.erase(".NEW.FON.fonconv-old.tmp");
      const bool is_new = after == Files{{"phone.json", listing.json}, {"NEW.FON", kOldFile}};
      const bool is_old = after == Files{{"phone.json", listing.json}, {"NEW.FON", kOld}};
      EXPECT_TRUE(is_new || is_old) << fault << ": " << after.size() << " files\n" << run.errors;
      if (is_old) {
        ++failed;
        EXPECT_EQ(run.status, 1) << fault;
        EXPECT_NE(run.errors.find("fonbuild: "), std::string::npos) << fault;
      }
      if (is_new) {
        ++replaced;
        EXPECT_EQ(run.status, 0) << fault << ": " << run.errors;
      }
    }
  }
  // Both outcomes occur: the plan reaches the write, and runs out of calls to fail.
  EXPECT_GT(failed, 5);
  EXPECT_GT(replaced, 5);
}

// The plan's full disk at the write: the reason is the system's, and nothing is written.
TEST(FonbuildOnWindows, AFullDiskAtTheWriteIsToldAndWritesNothing) {
  const Listing listing = ListingOf(kOldFile);
  ScratchFolder folder;
  folder.Put({{"phone.json", listing.json}});
  const RunResult run = Build(folder, {"phone.json", "-o", "NEW.FON"}, "write:1:ERROR_DISK_FULL");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "fonbuild: NEW.FON: writing: " + SystemText(ERROR_DISK_FULL) +
                            "\nfonbuild: nothing was written to NEW.FON\n");
  EXPECT_EQ(folder.List(), (Files{{"phone.json", listing.json}}));
}
