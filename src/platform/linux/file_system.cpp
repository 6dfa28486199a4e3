#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/system_calls.h"
#include "platform/pending_io_error.h"
#include "platform/system_error_text.h"

namespace {

// A folder is read in blocks into static storage: opendir would allocate its buffer.
alignas(8) char folder_block[8192];

// The layout of one record that getdents64 returns.
struct FolderRecord {
  std::uint64_t inode;
  std::int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

int DescriptorOf(const Folder& folder) {
  return static_cast<int>(folder.handle);
}

// A folder that may be passed through but not read is still opened, as a place to name files
// from: its entries cannot be listed then, and only exact names are found in it.
bool Open(int at, const char* name, Folder& folder) {
  int descriptor = SysOpenFolder(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0 && errno == EACCES) {
    descriptor = SysOpenFolder(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (descriptor < 0) return false;
  folder.handle = descriptor;
  return true;
}

// The entries "." and "..", which every folder lists.
bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

bool OpenWorkingFolder(Folder& folder) {
  return Open(AT_FDCWD, ".", folder);
}

bool OpenRootFolder(Folder& folder) {
  return Open(AT_FDCWD, "/", folder);
}

bool OpenSubfolder(const Folder& parent, const char* name, Folder& child) {
  return Open(DescriptorOf(parent), name, child);
}

void CloseFolder(Folder& folder) {
  if (folder.handle >= 0) SysClose(DescriptorOf(folder));
  folder.handle = -1;
}

bool QueryFileKind(const Folder& folder, const char* name, FileKind& kind) {
  struct stat status {};
  if (SysEntryStatus(DescriptorOf(folder), name, status) != 0) return false;
  kind = S_ISREG(status.st_mode)   ? FileKind::kRegular
         : S_ISDIR(status.st_mode) ? FileKind::kDirectory
                                   : FileKind::kOther;
  return true;
}

bool QueryEntryPresent(const Folder& folder, const char* name, bool& present) {
  struct stat status {};
  present = SysLinkStatus(DescriptorOf(folder), name, status) == 0;
  return present || errno == ENOENT;
}

bool QueryFolderIdentity(const Folder& folder, FileIdentity& identity) {
  struct stat status {};
  if (SysFileStatus(DescriptorOf(folder), status) != 0) return false;
  identity = IdentityOf(status);
  return true;
}

// Linux gives files no second name.
bool FindByShortName(const Folder&, const char*, DiskName&) {
  return false;
}

// The run's folder descriptor is read from its first entry at every visit, so it serves any
// number of them.
bool VisitFolder(const Folder& folder, FolderVisitor visit, void* context) {
  const int descriptor = DescriptorOf(folder);
  if (SysRewindFolder(descriptor) != 0) return false;
  for (;;) {
    long got = SysReadFolder(descriptor, folder_block, sizeof folder_block);
    if (got == 0) return true;
    if (got < 0) return false;
    for (long at = 0; at < got;) {
      const char* record = folder_block + at;
      unsigned short length = 0;
      std::memcpy(&length, record + offsetof(FolderRecord, length), sizeof length);
      at += length;
      const char* name = record + offsetof(FolderRecord, name);
      if (IsDotEntry(name)) continue;
      visit(name, context);
    }
  }
}

bool VisitFolderNames(const Folder& folder, FolderNamesVisitor visit, void* context) {
  struct Names {
    FolderNamesVisitor visit;
    void* context;
  } names{visit, context};
  return VisitFolder(
      folder,
      [](const char* name, void* given) {
        static_cast<Names*>(given)->visit(name, nullptr, static_cast<Names*>(given)->context);
      },
      &names);
}

void RenameInFolder(const Folder& folder, const char* from, const char* to) {
  if (SysRenameNoReplace(DescriptorOf(folder), from, to) != 0) RecordSystemError();
}

// Some file systems cannot sync a folder and say EINVAL, and a folder opened without read
// access cannot be synced by this process (EBADF): its entries are as durable as they get
// then, and that is no failure of the run.
void SyncFolder(const Folder& folder) {
  if (SysSync(DescriptorOf(folder)) != 0 && errno != EINVAL && errno != EBADF) RecordSystemError();
}
