/*
 * Answers questions about paths by stat calls and lists a directory through raw getdents64 blocks.
 * Names passed to a visitor point into the one shared static block, so a visitor must copy what it
 * keeps and must not start another listing.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A directory is read in blocks into static storage: opendir would allocate its buffer.
alignas(8) char directory_block[8192];

// The layout of one record that getdents64 returns.
struct DirectoryRecord {
  std::uint64_t inode;
  std::int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

}  // namespace

bool QueryFileKind(const char* path, FileKind& kind) {
  struct stat status {};
  if (stat(path, &status) != 0) return false;
  kind = S_ISREG(status.st_mode)   ? FileKind::kRegular
         : S_ISDIR(status.st_mode) ? FileKind::kDirectory
                                   : FileKind::kOther;
  return true;
}

bool EntryExists(const char* path) {
  struct stat status {};
  // lstat does not follow links, so a dangling link counts as an entry here, though QueryFileKind
  // returns false for it.
  return lstat(path, &status) == 0;
}

bool VisitDirectory(const char* directory, DirectoryVisitor visit, void* context) {
  int descriptor = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool complete = true;
  for (;;) {
    long got = syscall(SYS_getdents64, descriptor, directory_block, sizeof directory_block);
    if (got == 0) break;
    if (got < 0) {
      complete = false;
      // Leaves the loop instead of returning, so the descriptor is still closed; entries already
      // visited stay reported.
      break;
    }
    for (long at = 0; at < got;) {
      const auto* record = reinterpret_cast<const DirectoryRecord*>(directory_block + at);
      at += record->length;
      // The position has already moved on, so the length is taken off again: a 24-byte record at
      // 48 moves it to 72, and its name starts at 72 - 24 + 19 = 67.
      const char* name = directory_block + (at - record->length) + offsetof(DirectoryRecord, name);
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      visit(name, context);
    }
  }
  close(descriptor);
  return complete;
}
