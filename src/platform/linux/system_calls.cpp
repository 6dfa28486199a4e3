// The plain system calls behind the file layer (see system_calls.h). A call that a signal
// interrupted (EINTR: on a file system whose calls can be interrupted, a network or FUSE one,
// or a pipe) is made again, but close: on Linux the descriptor is gone even then, and a second
// close could close another thread's new one.
#include "platform/linux/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {

template <typename Call>
auto Restarted(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace

int SysOpenFolder(int at, const char* name, int flags) {
  return Restarted([&] { return openat(at, name, flags); });
}
int SysOpenFile(int folder, const char* name, int flags) {
  return Restarted([&] { return openat(folder, name, flags); });
}
int SysCreateFile(int folder, const char* name, int flags, mode_t mode) {
  return Restarted([&] { return openat(folder, name, flags, mode); });
}
int SysFileStatus(int descriptor, struct stat& status) {
  return Restarted([&] { return fstat(descriptor, &status); });
}
int SysEntryStatus(int folder, const char* name, struct stat& status) {
  return Restarted([&] { return fstatat(folder, name, &status, 0); });
}
int SysLinkStatus(int folder, const char* name, struct stat& status) {
  return Restarted([&] { return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW); });
}
int SysRewindFolder(int descriptor) {
  return Restarted([&] { return lseek(descriptor, 0, SEEK_SET) < 0 ? -1 : 0; });
}
long SysReadFolder(int descriptor, void* block, size_t size) {
  return Restarted([&] { return syscall(SYS_getdents64, descriptor, block, size); });
}
ssize_t SysRead(int descriptor, void* buffer, size_t size) {
  return Restarted([&] { return read(descriptor, buffer, size); });
}
ssize_t SysWrite(int descriptor, const void* buffer, size_t size) {
  return Restarted([&] { return write(descriptor, buffer, size); });
}
int SysSync(int descriptor) {
  return Restarted([&] { return fsync(descriptor); });
}
int SysSetOwner(int descriptor, uid_t owner, gid_t group) {
  return Restarted([&] { return fchown(descriptor, owner, group); });
}
int SysSetMode(int descriptor, mode_t mode) {
  return Restarted([&] { return fchmod(descriptor, mode); });
}
int SysRenameNoReplace(int folder, const char* from, const char* to) {
  return Restarted([&] { return renameat2(folder, from, folder, to, RENAME_NOREPLACE); });
}
int SysRenameReplacing(int folder, const char* from, const char* to) {
  return Restarted([&] { return renameat(folder, from, folder, to); });
}
int SysExchange(int folder, const char* first, const char* second) {
  return renameat2(folder, first, folder, second, RENAME_EXCHANGE);
}
int SysLink(int folder, const char* from, const char* to) {
  return Restarted([&] { return linkat(folder, from, folder, to, 0); });
}
int SysUnlink(int folder, const char* name) {
  return Restarted([&] { return unlinkat(folder, name, 0); });
}
int SysLock(int descriptor, int how) {
  return flock(descriptor, how);
}
int SysClose(int descriptor) {
  return close(descriptor);
}
