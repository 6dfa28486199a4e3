// The test plan: the system calls of the file layer (src/platform/linux/system_calls.h) as the
// test build fonconv_faulty makes them. Only this build reads its environment:
//
//   FONCONV_FAULT     a list of OPERATION:N:WHAT, separated by commas. OPERATION names a call
//                     (the names below), N is its 1-based call in the run, and WHAT an error
//                     name (EIO, ENOSPC, ...), "short" (a read or write of half the bytes asked
//                     for), "pause" (the process stops itself with SIGSTOP before the call, then
//                     makes it as usual) or "delay" (it waits 300 ms before the call, running, so
//                     that a signal sent meanwhile meets it there; a SIGCONT, which would throw
//                     away a stop signal sent while it is stopped, is not needed).
//   FONCONV_CALL_LOG  a file to which the name of every call is appended, one a line; a sync
//                     also says what it was of: "sync folder" or "sync file".
//
// The writes to standard output and standard error (the console, the companions' output and
// messages) go through the same write call, but are made as they come: never planned, counted
// or logged, so that "write:N" is the N-th write of a file.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/linux/system_calls.h"

namespace {

enum Operation {
  kFolder,
  kOpen,
  kCreate,
  kStatus,
  kQuery,
  kRewind,
  kScan,
  kRead,
  kWrite,
  kSync,
  kOwner,
  kMode,
  kRename,
  kLink,
  kUnlink,
  kClose,
  kCheck,
  kExchange,
  kLock,
  kOperationCount
};
const char* const kOperationNames[kOperationCount] = {
    "folder", "open",  "create", "status", "query", "rewind", "scan",  "read", "write",
    "sync",   "owner", "mode",   "rename", "link",  "unlink", "close", "check", "exchange", "lock"};
constexpr int kShort = -1;
constexpr int kPause = -2;
constexpr int kDelay = -3;

struct Fault {
  int operation = -1;
  long call = 0;
  int what = 0;
};

struct Plan {
  bool read = false;
  Fault faults[8];
  int fault_count = 0;
  long calls[kOperationCount] = {};
  int log = -1;
};
Plan plan;

int ErrorNamed(const char* name) {
  static const struct {
    const char* name;
    int value;
  } kErrors[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"EROFS", EROFS},
                 {"EDQUOT", EDQUOT}, {"EISDIR", EISDIR}, {"EBADF", EBADF},   {"EINVAL", EINVAL},
                 {"ENOSYS", ENOSYS}, {"EXDEV", EXDEV},   {"EPERM", EPERM},   {"EEXIST", EEXIST},
                 {"ENOENT", ENOENT}, {"EMLINK", EMLINK}, {"EINTR", EINTR},   {"EOPNOTSUPP", EOPNOTSUPP},
                 {"EWOULDBLOCK", EWOULDBLOCK}, {"EMFILE", EMFILE}, {"short", kShort}, {"pause", kPause},
                 {"delay", kDelay}};
  for (const auto& e : kErrors)
    if (std::strcmp(e.name, name) == 0) return e.value;
  return EIO;
}

void ReadFault(char* text) {
  char* call = std::strchr(text, ':');
  if (call == nullptr || plan.fault_count == 8) return;
  *call++ = '\0';
  char* what = std::strchr(call, ':');
  if (what == nullptr) return;
  *what++ = '\0';
  Fault& fault = plan.faults[plan.fault_count++];
  for (int op = 0; op < kOperationCount; ++op)
    if (std::strcmp(text, kOperationNames[op]) == 0) fault.operation = op;
  fault.call = std::atol(call);
  fault.what = ErrorNamed(what);
}

void ReadPlan() {
  plan.read = true;
  if (const char* log = std::getenv("FONCONV_CALL_LOG")) {
    plan.log = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  const char* text = std::getenv("FONCONV_FAULT");
  if (text == nullptr) return;
  char copy[256];
  std::strncpy(copy, text, sizeof copy - 1);
  copy[sizeof copy - 1] = '\0';
  for (char* item = copy; item != nullptr;) {
    char* next = std::strchr(item, ',');
    if (next != nullptr) *next++ = '\0';
    ReadFault(item);
    item = next;
  }
}

// What this call of `operation` is to do: 0 to go on, else an errno or kShort. A pause stops
// the process here and then goes on. `detail` goes on the call's line in the log.
int Planned(Operation operation, const char* detail = nullptr) {
  if (!plan.read) ReadPlan();
  long call = ++plan.calls[operation];
  if (plan.log >= 0) {
    char line[32];
    std::size_t length = std::strlen(kOperationNames[operation]);
    std::memcpy(line, kOperationNames[operation], length);
    if (detail != nullptr) {
      line[length++] = ' ';
      const std::size_t size = std::strlen(detail);
      std::memcpy(line + length, detail, size);
      length += size;
    }
    line[length] = '\n';
    if (write(plan.log, line, length + 1) < 0) {
    }
  }
  for (int i = 0; i < plan.fault_count; ++i) {
    const Fault& fault = plan.faults[i];
    if (fault.operation != operation || fault.call != call) continue;
    if (fault.what == kPause) {
      raise(SIGSTOP);
      return 0;
    }
    if (fault.what == kDelay) {
      timespec wait{0, 300 * 1000 * 1000};
      while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
      }
      return 0;
    }
    return fault.what;
  }
  return 0;
}

// Fails the call with the planned error, if any.
bool Fails(Operation operation, const char* detail = nullptr) {
  int fault = Planned(operation, detail);
  if (fault <= 0) return false;
  errno = fault;
  return true;
}

}  // namespace

int SysOpenFolder(int at, const char* name, int flags) {
  if (Fails(kFolder)) return -1;
  return openat(at, name, flags);
}
int SysOpenFile(int folder, const char* name, int flags) {
  if (Fails(kOpen)) return -1;
  return openat(folder, name, flags);
}
int SysCreateFile(int folder, const char* name, int flags, mode_t mode) {
  if (Fails(kCreate)) return -1;
  return openat(folder, name, flags, mode);
}
int SysFileStatus(int descriptor, struct stat& status) {
  if (Fails(kStatus)) return -1;
  return fstat(descriptor, &status);
}
int SysEntryStatus(int folder, const char* name, struct stat& status) {
  if (Fails(kQuery)) return -1;
  return fstatat(folder, name, &status, 0);
}
int SysLinkStatus(int folder, const char* name, struct stat& status) {
  if (Fails(kCheck)) return -1;
  return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW);
}
int SysRewindFolder(int descriptor) {
  if (Fails(kRewind)) return -1;
  return lseek(descriptor, 0, SEEK_SET) < 0 ? -1 : 0;
}
long SysReadFolder(int descriptor, void* block, size_t size) {
  if (Fails(kScan)) return -1;
  return syscall(SYS_getdents64, descriptor, block, size);
}
ssize_t SysRead(int descriptor, void* buffer, size_t size) {
  int fault = Planned(kRead);
  if (fault == kShort) return read(descriptor, buffer, size / 2);
  if (fault > 0) {
    errno = fault;
    return -1;
  }
  return read(descriptor, buffer, size);
}
ssize_t SysWrite(int descriptor, const void* buffer, size_t size) {
  if (descriptor == STDOUT_FILENO || descriptor == STDERR_FILENO)
    return write(descriptor, buffer, size);
  int fault = Planned(kWrite);
  if (fault == kShort) return write(descriptor, buffer, size / 2);
  if (fault > 0) {
    errno = fault;
    return -1;
  }
  return write(descriptor, buffer, size);
}
int SysSync(int descriptor) {
  struct stat status {};
  const bool folder = fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
  if (Fails(kSync, folder ? "folder" : "file")) return -1;
  return fsync(descriptor);
}
int SysSetOwner(int descriptor, uid_t owner, gid_t group) {
  if (Fails(kOwner)) return -1;
  return fchown(descriptor, owner, group);
}
int SysSetMode(int descriptor, mode_t mode) {
  if (Fails(kMode)) return -1;
  return fchmod(descriptor, mode);
}
int SysRenameNoReplace(int folder, const char* from, const char* to) {
  if (Fails(kRename)) return -1;
  return renameat2(folder, from, folder, to, RENAME_NOREPLACE);
}
// Counted with the other renames.
int SysRenameReplacing(int folder, const char* from, const char* to) {
  if (Fails(kRename)) return -1;
  return renameat(folder, from, folder, to);
}
int SysExchange(int folder, const char* first, const char* second) {
  if (Fails(kExchange)) return -1;
  return renameat2(folder, first, folder, second, RENAME_EXCHANGE);
}
int SysLink(int folder, const char* from, const char* to) {
  if (Fails(kLink)) return -1;
  return linkat(folder, from, folder, to, 0);
}
int SysUnlink(int folder, const char* name) {
  if (Fails(kUnlink)) return -1;
  return unlinkat(folder, name, 0);
}
int SysLock(int descriptor, int how) {
  if (Fails(kLock)) return -1;
  return flock(descriptor, how);
}
// A failed close still closes, as the system's own does.
int SysClose(int descriptor) {
  int fault = Planned(kClose);
  int closed = close(descriptor);
  if (fault > 0) {
    errno = fault;
    return -1;
  }
  return closed;
}
