// The test build's plan of injected faults. It is read from FONCONV_FAULT, which only the test
// build looks at:  OPERATION:N:WHAT  with OPERATION one of open, read, close, rename, create,
// write, query; N the 1-based call of that operation; WHAT an errno name (EIO, ENOSPC, EACCES,
// EROFS, EDQUOT, EISDIR, EBADF), "short" (a write that stores half the record) or "pause" (the
// process stops itself with SIGSTOP before the call, then makes it as usual).
#include "platform/fault_seam.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

enum Operation { kOpen, kRead, kClose, kRename, kCreate, kWrite, kQuery, kOperationCount };
const char* const kOperationNames[kOperationCount] = {"open",   "read",  "close", "rename",
                                                      "create", "write", "query"};
constexpr int kShort = -1;
constexpr int kPause = -2;

struct Plan {
  bool read = false;
  int operation = -1;
  long call = 0;
  int what = 0;
  long calls[kOperationCount] = {};
};
Plan plan;

int ErrorNamed(const char* name) {
  static const struct {
    const char* name;
    int value;
  } kErrors[] = {{"EIO", EIO},     {"ENOSPC", ENOSPC}, {"EACCES", EACCES},
                 {"EROFS", EROFS}, {"EDQUOT", EDQUOT}, {"EISDIR", EISDIR},
                 {"EBADF", EBADF}, {"short", kShort},  {"pause", kPause}};
  for (const auto& e : kErrors)
    if (std::strcmp(e.name, name) == 0) return e.value;
  return EIO;
}

void ReadPlan() {
  plan.read = true;
  const char* text = std::getenv("FONCONV_FAULT");
  if (text == nullptr) return;
  char copy[64];
  std::strncpy(copy, text, sizeof copy - 1);
  copy[sizeof copy - 1] = '\0';
  char* call = std::strchr(copy, ':');
  if (call == nullptr) return;
  *call++ = '\0';
  char* what = std::strchr(call, ':');
  if (what == nullptr) return;
  *what++ = '\0';
  for (int op = 0; op < kOperationCount; ++op)
    if (std::strcmp(copy, kOperationNames[op]) == 0) plan.operation = op;
  plan.call = std::atol(call);
  plan.what = ErrorNamed(what);
}

// What this call of `operation` is to do: 0 to go on, else an errno, kShort or kPause.
int Planned(Operation operation) {
  if (!plan.read) ReadPlan();
  long call = ++plan.calls[operation];
  if (operation != plan.operation || call != plan.call) return 0;
  if (plan.what == kPause) {
    raise(SIGSTOP);
    return 0;
  }
  return plan.what;
}

}  // namespace

int SeamOpen(const char* path, int flags, unsigned permissions) {
  if (int fault = Planned((flags & O_CREAT) ? kCreate : kOpen); fault > 0) {
    errno = fault;
    return -1;
  }
  return open(path, flags, permissions);
}

ssize_t SeamRead(int descriptor, void* buffer, size_t size) {
  if (int fault = Planned(kRead); fault > 0) {
    errno = fault;
    return -1;
  }
  return read(descriptor, buffer, size);
}

ssize_t SeamWrite(int descriptor, const void* buffer, size_t size) {
  int fault = Planned(kWrite);
  if (fault == kShort) return write(descriptor, buffer, size / 2);
  if (fault > 0) {
    errno = fault;
    return -1;
  }
  return write(descriptor, buffer, size);
}

int SeamClose(int descriptor) {
  if (int fault = Planned(kClose); fault > 0) {
    close(descriptor);
    errno = fault;
    return -1;
  }
  return close(descriptor);
}

int SeamRename(const char* from, const char* to) {
  if (int fault = Planned(kRename); fault > 0) {
    errno = fault;
    return -1;
  }
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

bool SeamAttributeQueryFails() {
  return Planned(kQuery) != 0;
}
