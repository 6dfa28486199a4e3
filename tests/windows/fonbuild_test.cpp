// fonbuild.exe's safe write on Windows: the new phonebook takes OUTPUT's name only whole, and
// anything in the way, a failed call or a program stopped leaves OUTPUT as it was, with no
// temporary file left beside it. The failures come from the test build fonbuild_faulty.exe
// (fault_plan.cpp), the same objects with the plan in place of the file calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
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
      const Files after = folder.List();
      // The old file, moved to its private name, cannot be removed once the new one has the
      // name: it stays, and is told (APrivateNameLeftBehindIsToldAndNamedNextTime).
      if (fault == "unlink:1:ERROR_DISK_FULL") {
        EXPECT_TRUE(after == (Files{{"phone.json", listing.json}, {"NEW.FON", kOldFile},
                                    {".NEW.FON.fonconv-old.tmp", kOld}}));
        EXPECT_EQ(run.status, 1);
        ++replaced;
        continue;
      }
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

// A disk that fills up during the write stores a part first: the rest is tried once more, so
// that the reason told is the system's (ERROR_DISK_FULL), not a short write; where the rest
// goes, the phonebook is whole.
TEST(FonbuildOnWindows, APartWrittenIsFollowedByTheRest) {
  const Listing listing = ListingOf(kOldFile);
  struct Case {
    const char* fault;
    bool written;
  };
  for (const Case& c : {Case{"write:1:short,write:2:ERROR_DISK_FULL", false},
                        Case{"write:1:short", true}}) {
    ScratchFolder folder;
    folder.Put({{"phone.json", listing.json}, {"NEW.FON", kOld}});
    const RunResult run = Build(folder, {"--force", "phone.json", "-o", "NEW.FON"}, c.fault);
    if (c.written) {
      EXPECT_EQ(run.status, 0) << c.fault << ": " << run.errors;
      EXPECT_EQ(folder.List(), (Files{{"phone.json", listing.json}, {"NEW.FON", kOldFile}}));
    } else {
      EXPECT_EQ(run.status, 1) << c.fault;
      EXPECT_EQ(run.errors, "fonbuild: NEW.FON: writing: " + SystemText(ERROR_DISK_FULL) +
                                "\nfonbuild: nothing was written to NEW.FON\n");
      EXPECT_EQ(folder.List(), (Files{{"phone.json", listing.json}, {"NEW.FON", kOld}}));
    }
  }
}

// The old output, moved to the run's private name, cannot be removed once the new phonebook
// bears the name: the run says so and names it. The next replace does not remove it, as it may
// be the only copy of a file: it names it and touches nothing. One that is a second name of a
// file that keeps another goes, and the replace goes on.
TEST(FonbuildOnWindows, APrivateNameLeftBehindIsToldAndNamedNextTime) {
  const Listing listing = ListingOf(kOldFile);
  const std::string aside = ".NEW.FON.fonconv-old.tmp";
  ScratchFolder folder;
  folder.Put({{"phone.json", listing.json}, {"NEW.FON", kOld}});
  RunResult run = Build(folder, {"--force", "phone.json", "-o", "NEW.FON"},
                        "unlink:1:ERROR_ACCESS_DENIED");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "fonbuild: NEW.FON: removing the file it replaced (the file is written): " +
                            SystemText(ERROR_ACCESS_DENIED) +
                            "\nfonbuild: NEW.FON: the temporary file " + aside +
                            " could not be removed\n");
  const Files left = {{"phone.json", listing.json}, {"NEW.FON", kOldFile}, {aside, kOld}};
  EXPECT_TRUE(folder.List() == left);

  run = Build(folder, {"--force", "phone.json", "-o", "NEW.FON"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "fonbuild: NEW.FON: moving the file it replaces aside: A file left by an earlier run "
            "is in the way\nfonbuild: NEW.FON: " + aside +
                ", left by an earlier run, may be the only copy of a file; look at it, then rename "
                "or delete it to go on\nfonbuild: nothing was written to NEW.FON\n");
  EXPECT_TRUE(folder.List() == left);

  // A second name of another file: removed, and the replace is done.
  const std::string path = folder.path() + "\\";
  ASSERT_TRUE(DeleteFileA((path + aside).c_str()));
  folder.Put({{"KEPT.BIN", kOld}});
  ASSERT_TRUE(CreateHardLinkA((path + aside).c_str(), (path + "KEPT.BIN").c_str(), nullptr));
  run = Build(folder, {"--force", "phone.json", "-o", "NEW.FON"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(folder.List() ==
              (Files{{"phone.json", listing.json}, {"NEW.FON", kOldFile}, {"KEPT.BIN", kOld}}));
}

// A Ctrl-C while the temporary file exists (the fault plan's pause at the write) waits until
// the file bears its name, then ends the run as the break does: the new phonebook whole under
// the name, and no temporary file left. The break is delivered as the system delivers one from
// the console: a thread of the run's that starts at kernel32's CtrlRoutine with the event and
// calls the run's handlers in turn. (GenerateConsoleCtrlEvent needs a console that the tests,
// under wine, do not have, and would reach every process of it.)
TEST(FonbuildOnWindows, ABreakWhileTheTemporaryFileExistsWaitsForIt) {
  const Listing listing = ListingOf(kOldFile);
  ScratchFolder folder;
  folder.Put({{"phone.json", listing.json}, {"NEW.FON", kOld}});
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string program(self, length);
  program = program.substr(0, program.find_last_of('\\') + 1) + "fonbuild_faulty.exe";
  std::string command_line = "\"" + program + "\" --force phone.json -o NEW.FON";
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE nothing = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing;
  PROCESS_INFORMATION process{};
  SetEnvironmentVariableA("FONCONV_FAULT", "write:1:pause");
  const bool started =
      CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                     CREATE_SUSPENDED, nullptr, folder.path().c_str(),
                     &startup, &process) != 0;
  SetEnvironmentVariableA("FONCONV_FAULT", nullptr);
  CloseHandle(nothing);
  ASSERT_TRUE(started) << GetLastError();
  const std::string event_name = "fonconv-fault-pause-" + std::to_string(process.dwProcessId);
  HANDLE paused = CreateEventA(nullptr, TRUE, FALSE, event_name.c_str());
  ResumeThread(process.hThread);
  const bool reached = WaitForSingleObject(paused, 30000) == WAIT_OBJECT_0;
  bool sent = false;
  if (reached) {
    const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CtrlRoutine")));
    HANDLE thread =
        routine == nullptr
            ? nullptr
            : CreateRemoteThread(process.hProcess, nullptr, 0, routine,
                                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(CTRL_C_EVENT)),
                                 0, nullptr);
    sent = thread != nullptr;
    if (thread != nullptr) CloseHandle(thread);
  }
  WaitForSingleObject(process.hProcess, 30000);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(paused);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_TRUE(reached) << "the run did not reach the pause";
  if (!sent)
    GTEST_SKIP() << "no thread of the run's could be started at kernel32's CtrlRoutine";
  // Ended by the break: Windows gives STATUS_CONTROL_C_EXIT; wine's own handling ends the
  // process with 0.
  EXPECT_TRUE(status == static_cast<DWORD>(STATUS_CONTROL_C_EXIT) || status == 0) << status;
  EXPECT_TRUE(folder.List() == (Files{{"phone.json", listing.json}, {"NEW.FON", kOldFile}}))
      << folder.List().size() << " files";
}
