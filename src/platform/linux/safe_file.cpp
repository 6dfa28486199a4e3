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
#include "platform/linux/write_all.h"
#include "platform/pending_io_error.h"
#include "platform/replace_file.h"
#include "platform/signals.h"

namespace {

// The temporary file a signal must remove, while there is one: its folder and name.
volatile sig_atomic_t pending_folder = -1;
char pending_name[kDiskNameCapacity + 1];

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

WriteOutcome Failed(const char* step, int error) {
  WriteOutcome outcome;
  outcome.status = WriteStatus::kFailed;
  outcome.step = step;
  outcome.error = error;
  return outcome;
}

WriteOutcome WithStatus(WriteStatus status) {
  WriteOutcome outcome;
  outcome.status = status;
  return outcome;
}

// The permission bits of a new file that replaces none: 0666 less the umask, as for any file.
std::uint32_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The new file is closed, and its temporary name removed unless it took the name; the folder
// closed. The signal handler no longer has a file to remove.
WriteOutcome Finish(NewFile& file, const Folder& folder, WriteOutcome outcome) {
  {
    SignalsHeld held;
    CloseNewFile(file, folder);
    pending_folder = -1;
  }
  ReleaseTermination();  // a signal that waited acts now, with no temporary file left
  TakePendingIoError();  // the file is written and synced, or the outcome says why not
  SysClose(static_cast<int>(folder.handle));
  return outcome;
}

}  // namespace

// The write is the durable replace of replace_file.h: a temporary file in the same folder
// (created 0600, given the replaced file's owner, group and 0777 bits), written, synced, and
// put at the name in one step that proves it displaced the file looked at, then the folder
// synced.
WriteOutcome WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size,
                             bool replace) {
  GuardAgainstSignals();
  // The folder, opened once: every name below is taken in it.
  const char* const slash = std::strrchr(path, '/');
  const char* const name = slash == nullptr ? path : slash + 1;
  if (*name == '\0') return Failed("opening the file", EISDIR);
  std::string folder_path = slash == nullptr ? "." : std::string(path, slash);
  if (folder_path.empty()) folder_path = "/";
  const int descriptor =
      SysOpenFolder(AT_FDCWD, folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return Failed("opening its folder", errno);
  Folder folder;
  folder.handle = descriptor;

  // What bears the name now, itself: a symbolic link is refused, with or without replacing, so
  // that no link leads the write, or the permission bits, to another file.
  ReplacedFile replaced;
  replaced.absent = true;
  replaced.whole_identity = false;  // the file was looked at, not read: its device and number
  FileProtection protection;
  protection.permissions = NewFileMode();
  struct stat status {};
  if (SysLinkStatus(descriptor, name, status) == 0) {
    const WriteStatus refusal = S_ISLNK(status.st_mode)    ? WriteStatus::kSymbolicLink
                                : !S_ISREG(status.st_mode) ? WriteStatus::kNotRegular
                                : !replace                 ? WriteStatus::kExists
                                                           : WriteStatus::kWritten;
    if (refusal != WriteStatus::kWritten) {
      SysClose(descriptor);
      return WithStatus(refusal);
    }
    replaced.absent = false;
    replaced.identity = IdentityOf(status);
    protection.owner = status.st_uid;
    protection.group = status.st_gid;
    protection.permissions = status.st_mode & 0777;
  } else if (errno != ENOENT) {
    const int reason = errno;
    SysClose(descriptor);
    return Failed("looking it up", reason);
  }

  // From the create until the temporary file is gone (renamed onto the name, or removed) every
  // signal from outside waits (HoldTermination): it never finds a temporary file to leave. The
  // handlers still remove one for a fault the program itself raises.
  HoldTermination();
  NewFile file;
  {
    SignalsHeld held;
    CreateNewFile(file, folder, name, protection);
    if (file.own) {
      std::memcpy(pending_name, file.temporary.chars, sizeof pending_name);
      pending_folder = descriptor;
    }
  }
  if (const std::uint16_t failure = TakePendingIoError(); failure != 0) {
    return Finish(file, folder,
                  Failed(file.own ? "giving it the permissions of the file it replaces"
                                  : "creating a temporary file in its folder",
                         failure));
  }
  if (const int error = WriteAll(static_cast<int>(file.file.descriptor), bytes, size); error != 0)
    return Finish(file, folder, Failed("writing", error));
  FinishNewFile(file);
  if (const std::uint16_t failure = TakePendingIoError(); failure != 0)
    return Finish(file, folder, Failed("syncing", failure));

  WriteOutcome outcome;
  {
    SignalsHeld held;
    const Placement placement = PlaceNewFile(file, folder, name, replaced);
    outcome = OutcomeOfPlacement(placement, TakePendingIoError(), file);
  }
  return Finish(file, folder, outcome);
}
