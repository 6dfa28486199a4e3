// The plain system calls behind the file layer (see system_calls.h).
#include "platform/linux/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

int SysOpenFolder(int at, const char* name, int flags) {
  return openat(at, name, flags);
}
int SysOpenFile(int folder, const char* name, int flags) {
  return openat(folder, name, flags);
}
int SysCreateFile(int folder, const char* name, int flags, mode_t mode) {
  return openat(folder, name, flags, mode);
}
int SysFileStatus(int descriptor, struct stat& status) {
  return fstat(descriptor, &status);
}
int SysEntryStatus(int folder, const char* name, struct stat& status) {
  return fstatat(folder, name, &status, 0);
}
int SysLinkStatus(int folder, const char* name, struct stat& status) {
  return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW);
}
int SysRewindFolder(int descriptor) {
  return lseek(descriptor, 0, SEEK_SET) < 0 ? -1 : 0;
}
long SysReadFolder(int descriptor, void* block, size_t size) {
  return syscall(SYS_getdents64, descriptor, block, size);
}
ssize_t SysRead(int descriptor, void* buffer, size_t size) {
  return read(descriptor, buffer, size);
}
ssize_t SysWrite(int descriptor, const void* buffer, size_t size) {
  return write(descriptor, buffer, size);
}
int SysSync(int descriptor) {
  return fsync(descriptor);
}
int SysSetOwner(int descriptor, uid_t owner, gid_t group) {
  return fchown(descriptor, owner, group);
}
int SysSetMode(int descriptor, mode_t mode) {
  return fchmod(descriptor, mode);
}
int SysRenameNoReplace(int folder, const char* from, const char* to) {
  return renameat2(folder, from, folder, to, RENAME_NOREPLACE);
}
int SysRenameReplacing(int folder, const char* from, const char* to) {
  return renameat(folder, from, folder, to);
}
int SysExchange(int folder, const char* first, const char* second) {
  return renameat2(folder, first, folder, second, RENAME_EXCHANGE);
}
int SysLink(int folder, const char* from, const char* to) {
  return linkat(folder, from, folder, to, 0);
}
int SysUnlink(int folder, const char* name) {
  return unlinkat(folder, name, 0);
}
int SysLock(int descriptor, int how) {
  return flock(descriptor, how);
}
int SysClose(int descriptor) {
  return close(descriptor);
}
