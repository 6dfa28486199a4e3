// A file written whole and safely (safe_file.h) on Linux, through the system calls of the file
// layer (system_calls.h), so the test plan can fail any of them.
#include "platform/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/linux/ending_signals.h"
#include "platform/linux/system_calls.h"

namespace {

// The temporary file a signal must remove, while there is one: its folder and name.
volatile sig_atomic_t pending_folder = -1;
char pending_name[64];

void RemovePendingAndEnd(int signal_number) {
  if (pending_folder >= 0) unlinkat(pending_folder, pending_name, 0);
  // SA_RESETHAND has put the default action back, and SA_NODEFER lets it act at once.
  raise(signal_number);
}

// Installs the handler for each signal that ends a process (the platform's one list) and is
// not ignored (as under nohup, where it stays ignored). A write past the file-size limit and a
// reader gone fail as errors instead: every program ignores SIGXFSZ and SIGPIPE from the start.
void GuardAgainstSignal(int signal_number) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = RemovePendingAndEnd;
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  sigfillset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void GuardAgainstSignals() {
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  ForEachEndingSignal(GuardAgainstSignal);
}

// Holds the ending signals back while the temporary file and its record change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    HeldSignals(held);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

bool WriteAll(int descriptor, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = SysWrite(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

WriteOutcome Failed(const char* step, int error) {
  WriteOutcome outcome;
  outcome.status = WriteStatus::kFailed;
  outcome.step = step;
  outcome.error = error;
  return outcome;
}

// Removes the temporary file after a failure, and closes the folder.
WriteOutcome GiveUp(int folder, WriteOutcome outcome) {
  {
    SignalsHeld held;
    if (pending_folder >= 0 && SysUnlink(folder, pending_name) != 0 && errno != ENOENT) {
      outcome.left_behind = true;
      outcome.temporary = pending_name;
    }
    pending_folder = -1;
  }
  SysClose(folder);
  return outcome;
}

}  // namespace

WriteOutcome WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size,
                             bool replace) {
  GuardAgainstSignals();
  // The folder, opened once: every name below is taken in it.
  const char* const slash = std::strrchr(path, '/');
  const char* const name = slash == nullptr ? path : slash + 1;
  if (*name == '\0') return Failed("opening the file", EISDIR);
  std::string folder_path = slash == nullptr ? "." : std::string(path, slash);
  if (folder_path.empty()) folder_path = "/";
  const int folder =
      SysOpenFolder(AT_FDCWD, folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return Failed("opening its folder", errno);

  mode_t mode = 0666;  // less the umask, as for any new file
  bool keep_mode = false;
  struct stat status {};
  if (SysEntryStatus(folder, name, status) == 0) {
    WriteOutcome outcome;
    if (!S_ISREG(status.st_mode)) {
      outcome.status = WriteStatus::kNotRegular;
    } else if (!replace) {
      outcome.status = WriteStatus::kExists;
    }
    if (outcome.status != WriteStatus::kWritten) {
      SysClose(folder);
      return outcome;
    }
    mode = status.st_mode & 07777;
    keep_mode = true;
  } else if (errno != ENOENT) {
    const int reason = errno;
    SysClose(folder);
    return Failed("looking it up", reason);
  }

  int file = -1;
  for (unsigned attempt = 0; file < 0 && attempt < 100; ++attempt) {
    SignalsHeld held;
    std::snprintf(pending_name, sizeof pending_name, ".fonbuild-%ld-%u.tmp",
                  static_cast<long>(getpid()), attempt);
    file = SysCreateFile(folder, pending_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         mode);
    if (file >= 0) pending_folder = folder;
    if (file < 0 && errno != EEXIST) break;
  }
  if (file < 0) {
    const int reason = errno;
    SysClose(folder);
    return Failed("creating a temporary file in its folder", reason);
  }
  const char* step = nullptr;
  if (keep_mode && SysSetMode(file, mode) != 0) {
    step = "giving it the permissions of the file it replaces";
  } else if (!WriteAll(file, bytes, size)) {
    step = "writing";
  } else if (SysSync(file) != 0) {
    step = "syncing";
  }
  int reason = errno;
  if (SysClose(file) != 0 && step == nullptr) step = "closing", reason = errno;
  if (step != nullptr) return GiveUp(folder, Failed(step, reason));

  {
    SignalsHeld held;
    const int renamed = replace ? SysRenameReplacing(folder, pending_name, name)
                                : SysRenameNoReplace(folder, pending_name, name);
    if (renamed != 0) {
      const int why = errno;
      WriteOutcome outcome = Failed("renaming the temporary file to it", why);
      if (!replace && why == EEXIST) outcome.status = WriteStatus::kExists;  // made meanwhile
      return GiveUp(folder, outcome);
    }
    pending_folder = -1;
  }
  WriteOutcome outcome;
  if (SysSync(folder) != 0) outcome = Failed("syncing its folder (the file is written)", errno);
  SysClose(folder);
  return outcome;
}
