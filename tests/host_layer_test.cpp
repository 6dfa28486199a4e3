// The one host layer under every program: the signal policy while the files are between two
// states, read from the kernel's own record of the process, and what a closed or full output
// gives in fonconv, fondump, fonsample and fonbuild alike.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "run_fonconv.h"

namespace {

const Files kPhone = {{"PHONE.FON", kOldFile}};
const Files kConverted = {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}};

// The signals blocked of a process, as its status file in /proc shows them (SigBlk, a mask in
// hexadecimal whose bit N - 1 stands for signal N).
std::uint64_t BlockedSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  }
  return 0;
}

bool Blocked(std::uint64_t mask, int signal_number) {
  return (mask >> (signal_number - 1)) & 1;
}

// How a signal is sent: by kill, queued with a value (sigqueue), or to the thread (tgkill).
enum class Sent { kKill, kQueue, kThread };

void Send(pid_t pid, int signal_number, Sent how) {
  switch (how) {
    case Sent::kKill:
      kill(pid, signal_number);
      break;
    case Sent::kQueue:
      sigqueue(pid, signal_number, sigval{.sival_int = 7});
      break;
    case Sent::kThread:
      syscall(SYS_tgkill, pid, pid, signal_number);
      break;
  }
}

// Every signal of the one list (those that end a process, the real-time ones among them), the
// break, the terminal's stop signals and the continue signal, which has a handler.
std::vector<int> HeldByThePolicy() {
  std::vector<int> held = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,
                           SIGBUS,  SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGALRM,
                           SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
                           SIGPWR,  SIGSYS,    SIGTSTP, SIGTTIN,   SIGTTOU, SIGCONT};
  for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) held.push_back(n);
  return held;
}

std::string Name(int signal_number) {
  return signal_number >= SIGRTMIN ? "SIGRTMIN+" + std::to_string(signal_number - SIGRTMIN)
                                   : std::string(sigabbrev_np(signal_number));
}

}  // namespace

// For each signal, sent while the test build stands at a call of the window (its pause): the
// kernel's record shows every signal of the policy blocked, the files end whole, and then the
// signal acts as it would have: a request to end ends the run with its status before the lines
// that tell the file work; the break is acted on at the line that says the conversion is
// complete ("^C", status 255). A stop signal sent here is thrown away by the SIGCONT that
// continues the pause (AStopInABatchLeavesNoFileBetweenTwoStates shows when one acts).
TEST(SignalPolicy, EverySignalWaitsWhileTheFilesAreBetweenTwoStates) {
  const char* const pauses[] = {"link:1:pause",    "sync:1:pause", "create:1:pause",
                                "write:100:pause", "sync:3:pause", "close:3:pause"};
  struct Row {
    int signal_number;
    Sent how;
  };
  std::vector<Row> rows;
  for (int n : HeldByThePolicy())
    if (n != SIGCONT) rows.push_back({n, Sent::kKill});
  for (int n : {SIGABRT, SIGSEGV, SIGBUS, SIGSYS, SIGRTMIN + 3}) {
    rows.push_back({n, Sent::kQueue});
    rows.push_back({n, Sent::kThread});
  }
  std::size_t index = 0;
  for (const Row& row : rows) {
    const std::string pause = pauses[index++ % std::size(pauses)];
    const std::string what = Name(row.signal_number) + " at " + pause + " sent by " +
                             (row.how == Sent::kKill    ? "kill"
                              : row.how == Sent::kQueue ? "sigqueue"
                                                        : "tgkill");
    const int n = row.signal_number;
    const bool stop = n == SIGTSTP || n == SIGTTIN || n == SIGTTOU;
    ScratchFolder folder;
    folder.Put(kPhone);
    RunOptions options;
    options.binary = FONCONV_FAULTY_BINARY;
    options.fault = pause;
    int stops = 0;
    std::uint64_t blocked = 0;
    Files when_stopped_again;
    options.on_stop = [&](pid_t child) {
      if (++stops == 1) {
        blocked = BlockedSignals(child);
        Send(child, n, row.how);
      } else {
        when_stopped_again = folder.List();  // stopped by the signal itself
      }
    };
    RunResult run = RunFonconv(folder, {"phone"}, "y", options);
    for (int held : HeldByThePolicy())
      EXPECT_TRUE(Blocked(blocked, held)) << what << ": " << Name(held) << " not blocked";
    EXPECT_EQ(folder.List(), kConverted) << what;
    if (stop) {
      EXPECT_EQ(run.output, Complete("PHONE.FON", "PHONE.OLD")) << what;
      EXPECT_EQ(run.status, 0) << what;
      // Should it stop all the same, the files are whole by then.
      if (stops > 1) {
        EXPECT_EQ(when_stopped_again, kConverted) << what;
      }
    } else if (n == SIGINT) {
      EXPECT_EQ(run.output, Writing("PHONE.FON", "PHONE.OLD") + "   Conversion Complete^C\r\n")
          << what;
      EXPECT_EQ(run.status, 255) << what;
    } else {
      EXPECT_EQ(run.output, Progress("PHONE.FON", "PHONE.OLD")) << what;
      EXPECT_EQ(run.status, 128 + n) << what;
    }
  }
}

// Outside the window nothing is held: at the prompt the kernel's record shows none of them
// blocked, and a request to end acts at once.
TEST(SignalPolicy, NothingIsHeldOutsideTheWindow) {
  ScratchFolder folder;
  folder.Put(kPhone);
  RunOptions options;
  options.hold_input = true;
  options.when_printed = "(y/n) ";
  std::uint64_t blocked = ~std::uint64_t{0};
  options.then = [&](pid_t child) {
    usleep(100 * 1000);  // into the key read
    blocked = BlockedSignals(child);
    kill(child, SIGTERM);
  };
  RunResult run = RunFonconv(folder, {"phone"}, "", options);
  EXPECT_EQ(blocked, 0u);
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_EQ(folder.List(), kPhone);
}

namespace {

// A shell command line in a scratch folder, the programs named by their variables; what it
// wrote to its standard error (with 2>&1 first) and its status.
struct ShellRun {
  std::string output;
  int status = -1;
};
ShellRun Shell(const ScratchFolder& folder, const std::string& command) {
  const std::string line = "cd '" + folder.path() +
                           "' && fonconv='" FONCONV_BINARY "' fondump='" FONDUMP_BINARY
                           "' fonsample='" FONSAMPLE_BINARY "' fonbuild='" FONBUILD_BINARY
                           "'; export LC_ALL=C; " +
                           command;
  ShellRun run;
  FILE* pipe = popen(line.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  const int wait_status = pclose(pipe);
  run.status = WIFEXITED(wait_status)
                   ? WEXITSTATUS(wait_status)
                   : 128 + (WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0);
  return run;
}

// The programs whose output is their product, each with a command line in the folder that
// SetUp fills (s.fon, a sample; in.json, its listing).
struct Product {
  const char* program;
  const char* arguments;
};
const Product kProducts[] = {
    {"fondump", "-q s.fon"}, {"fondump", "-q --json s.fon"}, {"fondump", "-q --csv s.fon"},
    {"fonsample", "-"},      {"fonbuild", "in.json -o -"},   {"fonconv", "--version"},
    {"fonconv", "--help"},   {"fondump", "--version"},       {"fonsample", "--help"},
};

class ClosedOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        Shell(folder_, "$fonsample --full s.fon && $fondump -q --json s.fon > in.json").status, 0);
  }
  // `into`: the redirection of standard output, after 2>&1 sends standard error to the test.
  ShellRun Run(const Product& product, const std::string& into) {
    return Shell(folder_,
                 std::string("$") + product.program + " " + product.arguments + " 2>&1 " + into);
  }
  ScratchFolder folder_;
};

}  // namespace

// One rule in every program: a write to a pipe without a reader fails with EPIPE (SIGPIPE is
// ignored from the start), to a full disk with ENOSPC, to a closed standard output with EBADF;
// a program whose output is its product then says so and ends with status 1.
TEST_F(ClosedOutput, AProductThatCannotBeWrittenIsAnErrorInEveryProgram) {
  const struct {
    std::string into, reason;
  } outputs[] = {
      {">/dev/full", "No space left on device"},
      {">&-", "Bad file descriptor"},
  };
  for (const Product& product : kProducts) {
    for (const auto& output : outputs) {
      const std::string what =
          std::string(product.program) + " " + product.arguments + " " + output.into;
      const ShellRun run = Run(product, output.into);
      EXPECT_EQ(run.output,
                std::string(product.program) + ": writing standard output: " + output.reason + "\n")
          << what;
      EXPECT_EQ(run.status, 1) << what;
    }
  }
}

// A reader that went away: the program is not ended by SIGPIPE (status 141) but fails the write,
// says so and ends with status 1, as `fondump --json | head -c 10` does with a listing longer
// than the pipe holds.
TEST_F(ClosedOutput, AReaderThatIsGoneIsAnErrorNotASignal) {
  for (const Product& product : kProducts) {
    const std::string what = std::string(product.program) + " " + product.arguments;
    RunOptions options;
    options.binary = std::string(product.program) == "fonconv"     ? FONCONV_BINARY
                     : std::string(product.program) == "fondump"   ? FONDUMP_BINARY
                     : std::string(product.program) == "fonsample" ? FONSAMPLE_BINARY
                                                                   : FONBUILD_BINARY;
    options.output_closed = true;
    std::vector<std::string> args;
    std::istringstream words(product.arguments);
    for (std::string word; words >> word;)
      args.push_back(word == "s.fon" || word == "in.json" ? folder_.path() + "/" + word : word);
    const RunResult run = RunFonconv(folder_, args, "", options);
    EXPECT_EQ(run.errors, std::string(product.program) + ": writing standard output: Broken pipe\n")
        << what;
    EXPECT_EQ(run.status, 1) << what;
  }
  // A listing far longer than a pipe holds, cut by its reader.
  const ShellRun cut = Shell(
      folder_,
      "($fondump -q --json --all s.fon 2>err; echo $? >st) | head -c 10 >/dev/null; cat st err");
  EXPECT_EQ(cut.output, "1\nfondump: writing standard output: Broken pipe\n");
}

// With standard error closed as well, nothing can be said, and the status still tells: 1, never
// a signal. fonconv's conversion goes on whatever becomes of its transcript.
TEST_F(ClosedOutput, WithStandardErrorClosedTheStatusStillTells) {
  for (const Product& product : kProducts) {
    const std::string what = std::string(product.program) + " " + product.arguments;
    const ShellRun full = Shell(folder_, std::string("$") + product.program + " " +
                                             product.arguments + " >/dev/full 2>&-; echo $?");
    EXPECT_EQ(full.output, "1\n") << what;
    const ShellRun closed = Shell(folder_, std::string("$") + product.program + " " +
                                               product.arguments + " >&- 2>&-; echo $?");
    EXPECT_EQ(closed.output, "1\n") << what;
  }
  folder_.Put(kPhone);
  // (A reader gone with standard error closed: ProcessEnvironment's test of a reader gone.)
  for (const char* into : {">/dev/full 2>&-", ">&- 2>&-"}) {
    std::filesystem::remove(folder_.path() + "/PHONE.OLD");
    folder_.Put(kPhone);
    const ShellRun run =
        Shell(folder_, std::string("printf y | $fonconv phone ") + into + "; echo $? >status");
    EXPECT_EQ(ReadFileBytes(folder_.path() + "/status"), "0\n") << into;
    EXPECT_EQ(ReadFileBytes(folder_.path() + "/PHONE.FON"), NewFile()) << into;
    EXPECT_EQ(ReadFileBytes(folder_.path() + "/PHONE.OLD"), kOldFile) << into;
  }
}

// fonbuild: each signal that ends a process, sent at each call of a run that replaces a file
// (the test build's pause there), ends the run as that signal does, and no temporary file is
// left: the old file or the whole new one bears the name.
TEST(SignalPolicy, FonbuildLeavesNoTemporaryFileOnAnyEndingSignal) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder, "$fonsample --full s.fon && $fondump -q --json s.fon > in.json").status,
            0);
  const std::string made = ReadFileBytes(folder.path() + "/s.fon");
  const std::string log = folder.path() + "/calls.log";
  RunOptions logged;
  logged.binary = FONBUILD_FAULTY_BINARY;
  logged.environment.push_back({"FONCONV_CALL_LOG", log});
  folder.Put({{"out.fon", "old"}});
  ASSERT_EQ(RunFonconv(folder, {"--force", "in.json", "-o", "out.fon"}, "", logged).status, 0);
  std::vector<std::string> calls;  // "write:1", numbered among the calls of their operation
  {
    std::istringstream lines(ReadFileBytes(log));
    std::vector<std::string> operations;
    for (std::string line; std::getline(lines, line);) {
      operations.push_back(line.substr(0, line.find(' ')));
      calls.push_back(
          operations.back() + ":" +
          std::to_string(std::count(operations.begin(), operations.end(), operations.back())));
    }
  }
  std::remove(log.c_str());
  ASSERT_GE(calls.size(), 10u);
  const struct {
    int signal_number;
    Sent how;
  } rows[] = {{SIGINT, Sent::kKill},    {SIGPWR, Sent::kKill},    {SIGIO, Sent::kKill},
              {SIGSTKFLT, Sent::kKill}, {SIGRTMIN, Sent::kKill},  {SIGRTMAX, Sent::kKill},
              {SIGSEGV, Sent::kQueue},  {SIGABRT, Sent::kThread}, {SIGBUS, Sent::kKill}};
  for (const auto& row : rows) {
    for (const std::string& call : calls) {
      const std::string what = Name(row.signal_number) + " at " + call;
      folder.Put({{"out.fon", "old"}});
      RunOptions options;
      options.binary = FONBUILD_FAULTY_BINARY;
      options.fault = call + ":pause";
      std::uint64_t blocked = 0;
      options.on_stop = [&](pid_t child) {
        blocked = BlockedSignals(child);
        Send(child, row.signal_number, row.how);
      };
      const RunResult run =
          RunFonconv(folder, {"--force", "in.json", "-o", "out.fon"}, "", options);
      EXPECT_EQ(run.status, 128 + row.signal_number) << what;
      // While the temporary file exists (its write and sync) every signal of the policy waits.
      if (call == "write:1" || call.rfind("sync", 0) == 0) {
        for (int held : HeldByThePolicy())
          EXPECT_TRUE(Blocked(blocked, held)) << what << ": " << Name(held) << " not blocked";
      }
      const std::string out = ReadFileBytes(folder.path() + "/out.fon");
      EXPECT_TRUE(out == "old" || out == made) << what << ": " << out.size() << " bytes";
      const Files files = folder.List();
      EXPECT_EQ(files.size(), 3u) << what << ": " << files.rbegin()->first;  // s.fon, in.json
    }
  }
}

// `fonconv phone >> PHONE.FON` would append the console's lines to the phonebook, then convert
// a file of more than 200 entries' bytes: when standard output is the phone file itself the run
// refuses it before it is read, on standard error. Standard error the file: said on the console.
TEST(NameChecks, AnOutputThatIsThePhoneFileIsRefused) {
  ScratchFolder folder;
  folder.Put(kPhone);
  const ShellRun out =
      Shell(folder, "printf y | $fonconv phone >> PHONE.FON 2>err; echo $?; cat err; rm err");
  EXPECT_EQ(out.output,
            "0\n"
            "fonconv: standard output is the phone file itself: the console's lines would\n"
            "fonconv: go into the phonebook. Send the output to another file to continue.\n");
  // The shell's redirection and the lines before the check went into it; nothing else did.
  // (Compared as a truth: a phonebook's bytes would fill the screen.)
  EXPECT_TRUE(folder.List() == (Files{{"PHONE.FON", kOldFile + Accepted("PHONE.FON")}}));
  folder.Put(kPhone);
  const ShellRun batch = Shell(folder, "$fonconv -y phone >> PHONE.FON 2>/dev/null; echo $?");
  EXPECT_EQ(batch.output, "1\n");
  EXPECT_TRUE(ReadFileBytes(folder.path() + "/PHONE.FON") ==
              kOldFile + kBanner + Named("PHONE.FON") + "0 converted, 1 refused, 0 failed\r\n");
  EXPECT_EQ(folder.List().size(), 1u);
  folder.Put(kPhone);
  const ShellRun error = Shell(folder, "printf y | $fonconv phone 2>> PHONE.FON; echo $?");
  EXPECT_EQ(error.output, Accepted("PHONE.FON") +
                              "The file PHONE.FON is where this run's error output goes: its "
                              "messages would\r\n"
                              "go into the phonebook. Send the error output to another file to "
                              "continue.\r\n0\n");
  EXPECT_TRUE(folder.List() == kPhone);
}

// A link at the phone file's name is followed only when the user who runs the program or the
// owner of the file it leads to made it, as the kernel's rule for links in shared folders has
// it. Root converting in another user's folder: that user's link to a root-only file is refused
// and nothing is touched; root's own link, and the user's link to the user's own file, convert.
TEST(NameChecks, ALinkIsFollowedOnlyWhenItsOwnerMayLeadThere) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user need root to make";
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  const uid_t user = nobody->pw_uid;
  const gid_t group = nobody->pw_gid;
  const struct {
    const char* what;
    uid_t link_owner, file_owner, runner;
    bool followed;
  } rows[] = {
      {"nobody's link to root's file, root runs", user, 0, 0, false},
      {"root's own link to root's file", 0, 0, 0, true},
      {"nobody's link to nobody's file, root runs", user, user, 0, true},
      {"nobody's link to root's file, nobody runs", user, 0, user, true},
  };
  for (const auto& row : rows) {
    ScratchFolder folder;
    chmod(folder.path().c_str(), 0755);
    const std::string owned = folder.path() + "/owned";
    mkdir(owned.c_str(), row.runner == 0 ? 0700 : 0755);  // root-only but when nobody reads it
    const std::string target = owned + "/SECRET.FON";
    { std::ofstream(target, std::ios::binary) << kOldFile; }
    chmod(target.c_str(), 0644);
    ASSERT_EQ(chown(target.c_str(), row.file_owner, row.file_owner == 0 ? 0 : group), 0);
    const std::string shared = folder.path() + "/shared";
    mkdir(shared.c_str(), 0700);
    ASSERT_EQ(chown(shared.c_str(), user, group), 0);
    const std::string link = shared + "/PHONE.FON";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), row.link_owner, row.link_owner == 0 ? 0 : group), 0);
    RunOptions options;
    options.run_as = row.runner;
    const RunResult run = RunFonconv(folder, {"shared/phone"}, "y", options);
    EXPECT_EQ(run.status, 0) << row.what;
    EXPECT_EQ(ReadFileBytes(target), kOldFile) << row.what;  // never written through the link
    if (row.followed) {
      EXPECT_EQ(run.output, Complete("SHARED/PHONE.FON", "SHARED/PHONE.OLD")) << row.what;
      EXPECT_EQ(ReadFileBytes(link), NewFile()) << row.what;
    } else {
      EXPECT_EQ(run.output, Accepted("SHARED/PHONE.FON") +
                                "The file SHARED/PHONE.FON is a link that another user made to a "
                                "file that is not theirs.\r\n"
                                "It is not followed: convert the file it leads to by its own "
                                "name.\r\n")
          << row.what;
      const Files after = folder.List();
      EXPECT_EQ(after.count("shared/PHONE.OLD"), 0u) << row.what;
      EXPECT_EQ(after.at("shared/PHONE.FON"), "-> " + target) << row.what;
    }
  }
}

// The companions' reads and writes go through the same system-call seam as fonconv's files, so
// the test plan reaches them: fondump's read of its file failing, and each way fonsample's
// create can fail, which must leave no part of a phonebook under the name.
TEST(CompanionSeam, AFailedReadOrWriteOfACompanionIsReportedAndLeavesNoPart) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder, "$fonsample s.fon").status, 0);
  const std::string sample = ReadFileBytes(folder.path() + "/s.fon");
  const struct {
    const char* binary;
    std::vector<std::string> args;
    std::string fault, errors;
  } rows[] = {
      {FONDUMP_FAULTY_BINARY,
       {"-q", "s.fon"},
       "read:1:EIO",
       "fondump: s.fon: Input/output error\n"},
      {FONDUMP_FAULTY_BINARY,
       {"-q", "s.fon"},
       "open:1:EACCES",
       "fondump: s.fon: Permission denied\n"},
      {FONSAMPLE_FAULTY_BINARY,
       {"new.fon"},
       "create:1:EACCES",
       "fonsample: new.fon: Permission denied\n"},
      {FONSAMPLE_FAULTY_BINARY,
       {"new.fon"},
       "write:1:ENOSPC",
       "fonsample: new.fon: No space left on device\n"},
      {FONSAMPLE_FAULTY_BINARY,
       {"new.fon"},
       "write:1:short,write:2:EIO",
       "fonsample: new.fon: Input/output error\n"},
      {FONSAMPLE_FAULTY_BINARY,
       {"new.fon"},
       "sync:1:EIO",
       "fonsample: new.fon: Input/output error\n"},
      {FONSAMPLE_FAULTY_BINARY,
       {"new.fon"},
       "close:1:EIO",
       "fonsample: new.fon: Input/output error\n"},
      {FONSAMPLE_FAULTY_BINARY, {"new.fon"}, "write:1:short", ""},  // continued where it stopped
  };
  for (const auto& row : rows) {
    RunOptions options;
    options.binary = row.binary;
    options.fault = row.fault;
    const RunResult run = RunFonconv(folder, row.args, "", options);
    const std::string what = row.args.back() + " " + row.fault;
    EXPECT_EQ(run.errors, row.errors) << what;
    EXPECT_EQ(run.status, row.errors.empty() ? 0 : 1) << what;
    const Files after = folder.List();
    if (row.errors.empty()) {
      EXPECT_TRUE(after.count("new.fon") == 1 && after.at("new.fon") == sample) << what;
    } else {
      EXPECT_EQ(after.count("new.fon"), 0u) << what;
    }
    std::remove((folder.path() + "/new.fon").c_str());
  }
}

namespace {

// True when strace can follow a program here (ptrace may be refused in a container).
bool StraceWorks() {
  return std::system("strace -f -o /dev/null true >/dev/null 2>&1") == 0;
}

}  // namespace

// The calls `syscall` (read or write) that `command` makes itself, as 1-based numbers among all
// its calls of that name: the C library's own (the loader's read of a library, the time zone
// file) are left out. `command` holds STRACE where strace is to run the program.
std::vector<int> OwnCalls(const ScratchFolder& folder, const std::string& command,
                          const std::string& syscall) {
  const std::string log = folder.path() + "/strace.log";
  std::string line = command;
  line.replace(line.find("STRACE"), 6, "strace -f -qq -o '" + log + "' -e trace=" + syscall);
  Shell(folder, line);
  std::vector<int> own;
  std::istringstream calls(ReadFileBytes(log));
  int number = 0;
  for (std::string call; std::getline(calls, call);) {
    if (call.find(syscall + "(") == std::string::npos) continue;
    ++number;
    if (call.find("\\177ELF") == std::string::npos && call.find("TZif") == std::string::npos)
      own.push_back(number);
  }
  std::remove(log.c_str());
  return own;
}

// A call that a signal interrupts (EINTR, as on a file system whose calls can be interrupted)
// is made again: strace fails each read, and each write, that a real run of each program makes
// with EINTR, one per run, and each run ends as the run without it does.
TEST(Interrupted, ACallInterruptedBySignalIsMadeAgain) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' runtime fails under ptrace (strace), and reads files itself";
#endif
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot follow a program here";
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder,
                  "$fonsample --full s.fon && $fondump -q --json s.fon > in.json && "
                  "$fondump -q --csv s.fon > ref.csv")
                .status,
            0);
  folder.Put({{"old.fon", kOldFile}, {"new.fon", NewFile()}});
  const struct {
    std::string command, expected;
  } rows[] = {
      {"cp old.fon PHONE.FON; rm -f PHONE.OLD; printf y | STRACE $fonconv phone > out; echo $?; "
       "cmp -s PHONE.FON new.fon && cmp -s PHONE.OLD old.fon && echo whole",
       "0\nwhole\n"},
      {"STRACE $fondump -q --csv s.fon > o.csv; echo $?; cmp -s o.csv ref.csv && echo same",
       "0\nsame\n"},
      {"STRACE $fondump -q --csv - < s.fon > o.csv; echo $?; cmp -s o.csv ref.csv && echo same",
       "0\nsame\n"},
      {"STRACE $fonbuild in.json -o - > b.fon; echo $?; cmp -s b.fon s.fon && echo same",
       "0\nsame\n"},
      {"STRACE $fonbuild --force in.json -o b.fon; echo $?; cmp -s b.fon s.fon && echo same",
       "0\nsame\n"},
      {"rm -f w.fon; STRACE $fonsample --full w.fon; echo $?; cmp -s w.fon s.fon && echo same",
       "0\nsame\n"},
  };
  int runs = 0;
  for (const auto& row : rows) {
    for (const std::string syscall : {"read", "write"}) {
      for (int n : OwnCalls(folder, row.command, syscall)) {
        std::string line = row.command;
        line.replace(line.find("STRACE"), 6,
                     "strace -f -qq -o /dev/null -e trace=" + syscall + " -e inject=" + syscall +
                         ":error=EINTR:when=" + std::to_string(n));
        EXPECT_EQ(Shell(folder, line).output, row.expected) << line;
        ++runs;
      }
    }
  }
  EXPECT_GT(runs, 12);
  std::printf("calls interrupted: %d\n", runs);
}

// In a batch the terminal's stop signals (Ctrl-Z, and a background job's TTIN and TTOU) wait
// while a file is between two states. The test build waits, running, at a call of the second
// file's window; the signal is sent once the kernel's record shows the hold (TERM blocked); the run
// stops only once the files are in a state to stop in: each untouched, or converted with its
// backup.
TEST(SignalPolicy, AStopInABatchLeavesNoFileBetweenTwoStates) {
  const char* const names[] = {"A.FON", "B.FON", "C.FON"};
  int stopped_runs = 0;
  for (int n : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    for (const char* delay : {"link:2:delay", "write:300:delay", "sync:6:delay"}) {
      const std::string what = Name(n) + " at " + delay;
      ScratchFolder folder;
      for (const char* name : names) folder.Put({{name, kOldFile}});
      RunOptions options;
      options.binary = FONCONV_FAULTY_BINARY;
      options.fault = delay;
      options.when_printed = "convert B.FON";
      bool sent = false;
      options.then = [&](pid_t child) {
        for (int tries = 0; tries < 200 && !sent; ++tries) {
          if (Blocked(BlockedSignals(child), SIGTERM)) {  // in the window
            kill(child, n);
            sent = true;
          } else {
            usleep(2000);
          }
        }
      };
      int stops = 0;
      bool sound = true;
      options.on_stop = [&](pid_t) {
        ++stops;
        const Files files = folder.List();
        for (const char* name : names) {
          std::string backup = name;
          backup.replace(backup.size() - 3, 3, "OLD");
          const bool untouched = files.at(name) == kOldFile && files.count(backup) == 0;
          const bool whole = files.at(name) == NewFile() && files.count(backup) == 1 &&
                             files.at(backup) == kOldFile;
          sound = sound && (untouched || whole);
        }
      };
      const RunResult run = RunFonconv(folder, {"-y", "a", "b", "c"}, "", options);
      EXPECT_TRUE(sent) << what << ": the hold was never seen";
      EXPECT_EQ(run.status, 0) << what;
      EXPECT_TRUE(sound) << what << ": a file between two states while stopped";
      for (const char* name : names)
        EXPECT_TRUE(ReadFileBytes(folder.path() + "/" + name) == NewFile()) << what << " " << name;
      stopped_runs += stops > 0;
    }
  }
  // A process group without a parent in its session (an orphaned one) drops these signals.
  if (stopped_runs == 0)
    std::printf("the stop signals were dropped: the process group is orphaned\n");
}
