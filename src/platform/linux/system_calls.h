// The system calls of the file layer, in one unit with two implementations: the plain calls
// (system_calls.cpp, linked into fonconv and every other program) and the test plan
// (tests/fault_plan.cpp, linked instead into the test build fonconv_faulty), which can make a
// chosen call fail, store half a record, or stop the process there. Both programs are built
// of the same objects otherwise. Only the platform layer's file units include this header.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/file_system.h"

int SysOpenFolder(int at, const char* name, int flags);    // openat, O_DIRECTORY among flags
int SysOpenFile(int folder, const char* name, int flags);  // openat of an existing file
int SysCreateFile(int folder, const char* name, int flags, mode_t mode);  // openat, O_CREAT
int SysFileStatus(int descriptor, struct stat& status);                   // fstat
int SysEntryStatus(int folder, const char* name, struct stat& status);    // fstatat, following
int SysLinkStatus(int folder, const char* name, struct stat& status);     // fstatat, not following
int SysRewindFolder(int descriptor);                           // lseek to the first entry
long SysReadFolder(int descriptor, void* block, size_t size);  // getdents64
ssize_t SysRead(int descriptor, void* buffer, size_t size);
ssize_t SysWrite(int descriptor, const void* buffer, size_t size);
int SysSync(int descriptor);                                           // fsync
int SysSetOwner(int descriptor, uid_t owner, gid_t group);             // fchown
int SysSetMode(int descriptor, mode_t mode);                           // fchmod
int SysRenameNoReplace(int folder, const char* from, const char* to);  // renameat2
int SysRenameReplacing(int folder, const char* from, const char* to);  // renameat
int SysExchange(int folder, const char* first, const char* second);    // renameat2, exchanging
int SysLink(int folder, const char* from, const char* to);             // linkat, not following
int SysUnlink(int folder, const char* name);                           // unlinkat
int SysLock(int descriptor, int how);  // flock
int SysClose(int descriptor);

// The identity of the file a status describes: its device, inode, size and modification time
// in nanoseconds.
inline FileIdentity IdentityOf(const struct stat& status) {
  return FileIdentity{.device = static_cast<std::uint64_t>(status.st_dev),
                      .number = static_cast<std::uint64_t>(status.st_ino),
                      .size = static_cast<std::uint64_t>(status.st_size),
                      .modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                                  status.st_mtim.tv_nsec};
}
