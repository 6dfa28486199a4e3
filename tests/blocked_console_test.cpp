// A console that stops taking lines: a pipe whose reader stops reading, a terminal stopped with
// Ctrl-S. The run must not wait on it while requests to end are held, so a TERM sent while it
// hangs ends it at once, and the files are in a state to stop in: the old file safe as the
// backup, and either no new file or a whole one, never an empty one kept by the wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <cstring>
#include <string>
#include <thread>

#include "fixtures.h"
#include "run_fonconv.h"

namespace {

using namespace std::chrono_literals;

std::string In(const ScratchFolder& folder, const std::string& name) {
  return folder.path() + "/" + name;
}

// Starts the program in `folder` on the answer Y from a pipe, its output on `output`.
pid_t Start(const ScratchFolder& folder, const char* binary, int output, const char* fault) {
  int keys[2];
  if (pipe(keys) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(keys[0], STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    close(keys[0]);
    close(keys[1]);
    if (chdir(folder.path().c_str()) != 0) _exit(126);
    setenv("LC_ALL", "C", 1);
    if (fault != nullptr) setenv("FONCONV_FAULT", fault, 1);
    execl(binary, binary, "phone", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(keys[0]);
  if (write(keys[1], "y", 1) != 1) ADD_FAILURE() << "the key was not written";
  close(keys[1]);
  return child;
}

// Waits up to `limit` for the child to end; its status, or -1 when it still runs (it is then
// killed, so that no test leaves a process behind).
int WaitFor(pid_t child, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(10ms);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// True once the run has renamed the file and sleeps in a system call (the write of a line it
// waits in), within `limit`.
bool WaitsAfterTheRename(const ScratchFolder& folder, pid_t child,
                         std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  const std::string stat_path = "/proc/" + std::to_string(child) + "/stat";
  struct stat status {};
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
    if (lstat(In(folder, "PHONE.OLD").c_str(), &status) != 0) continue;
    char line[512] = {};
    const int fd = open(stat_path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const ssize_t got = read(fd, line, sizeof line - 1);
    close(fd);
    const char* after_name = got > 0 ? std::strrchr(line, ')') : nullptr;
    if (after_name != nullptr && after_name[1] == ' ' && after_name[2] == 'S') return true;
  }
  return false;
}

// The files a run may leave when it is ended: untouched, or converted in full.
void ExpectASoundState(const ScratchFolder& folder) {
  const Files files = folder.List();
  const Files untouched = {{"PHONE.FON", kOldFile}};
  const Files converted = {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}};
  EXPECT_TRUE(files == untouched || files == converted)
      << "PHONE.FON is " << (files.count("PHONE.FON") ? files.at("PHONE.FON").size() : 0)
      << " bytes, with " << files.size() << " files";
}

}  // namespace

// The pipe is made exactly as big as a page and filled so that the lines up to the rename's
// fit in it: the next line is the first that finds it full, and its reader never reads.
TEST(BlockedConsole, APipeNobodyReadsDoesNotHoldTheFilesAndTermEndsTheRun) {
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", kOldFile}});
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const int page = static_cast<int>(sysconf(_SC_PAGESIZE));
  ASSERT_EQ(fcntl(output[1], F_SETPIPE_SZ, page), page);
  const std::string before = Progress("PHONE.FON", "PHONE.OLD");
  const std::string fill(static_cast<std::size_t>(page) - before.size(), 'x');
  ASSERT_EQ(write(output[1], fill.data(), fill.size()), static_cast<ssize_t>(fill.size()));

  const pid_t child = Start(folder, FONCONV_BINARY, output[1], nullptr);
  ASSERT_GT(child, 0);
  close(output[1]);
  EXPECT_TRUE(WaitsAfterTheRename(folder, child, 5000ms));
  kill(child, SIGTERM);
  const int status = WaitFor(child, 5000ms);
  EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
      << "the run did not end on TERM";
  ExpectASoundState(folder);
  close(output[0]);
}

// Keys from a pipe and the lines on a terminal, which the user stops with Ctrl-S (the terminal
// has IXON, as a new one does). The test build stops just before the rename, inside the part
// where requests to end are held; Ctrl-S is typed then, and the run goes on.
TEST(BlockedConsole, ATerminalStoppedWithCtrlSDoesNotHoldTheFilesAndTermEndsTheRun) {
  for (const char* pause : {"link:1:pause", "write:1:pause"}) {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}});
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios settings{};
    ASSERT_EQ(tcgetattr(slave, &settings), 0);
    settings.c_iflag |= IXON;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &settings), 0);

    const pid_t child = Start(folder, FONCONV_FAULTY_BINARY, slave, pause);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << pause;
    ASSERT_EQ(write(master, "\x13", 1), 1);  // Ctrl-S
    std::this_thread::sleep_for(100ms);      // the line discipline stops the output
    kill(child, SIGCONT);
    EXPECT_TRUE(WaitsAfterTheRename(folder, child, 5000ms)) << pause;
    kill(child, SIGTERM);
    status = WaitFor(child, 5000ms);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << pause << ": the run did not end on TERM";
    ExpectASoundState(folder);
    close(slave);
    close(master);
  }
}

// The lines before the file work ("Renaming PHONE.FON", "to PHONE.OLD") are written before
// requests to end are held: a pipe full up to them keeps the run waiting in their write, with
// nothing blocked and nothing renamed, and TERM ends it at once with both files untouched.
TEST(BlockedConsole, TheLinesBeforeTheRenameAreWrittenBeforeTheHold) {
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", kOldFile}});
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const int page = static_cast<int>(sysconf(_SC_PAGESIZE));
  ASSERT_EQ(fcntl(output[1], F_SETPIPE_SZ, page), page);
  const std::string before = Accepted("PHONE.FON") + "   Starting Conversion\r\n";
  const std::string fill(static_cast<std::size_t>(page) - before.size(), 'x');
  ASSERT_EQ(write(output[1], fill.data(), fill.size()), static_cast<ssize_t>(fill.size()));

  const pid_t child = Start(folder, FONCONV_BINARY, output[1], nullptr);
  ASSERT_GT(child, 0);
  close(output[1]);
  std::this_thread::sleep_for(300ms);  // into the write of "   Renaming "
  std::string blocked;
  {
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigBlk:", 0) == 0) blocked = line.substr(7);
  }
  EXPECT_EQ(std::stoull(blocked, nullptr, 16), 0u) << "blocked while the console waits: " << blocked;
  EXPECT_TRUE(folder.List() == (Files{{"PHONE.FON", kOldFile}})) << "renamed before the lines";
  kill(child, SIGTERM);
  const int status = WaitFor(child, 5000ms);
  EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
      << "the run did not end on TERM";
  EXPECT_TRUE(folder.List() == (Files{{"PHONE.FON", kOldFile}}));
  close(output[0]);
}
