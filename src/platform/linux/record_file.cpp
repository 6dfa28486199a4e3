#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/system_calls.h"
#include "platform/pending_io_error.h"
#include "platform/system_error_text.h"

namespace {

int DescriptorOf(const RecordFile& file) {
  return static_cast<int>(file.descriptor);
}

// Owner and group as far as the process may set them: another user's file, converted by root,
// stays its owner's; a user may still give it a group of their own. Neither is a failure.
void GiveOwner(int descriptor, const FileProtection& protection) {
  if (SysSetOwner(descriptor, protection.owner, protection.group) == 0) return;
  SysSetOwner(descriptor, static_cast<uid_t>(-1), protection.group);
}

}  // namespace

// Non-blocking, so that a pipe put in the file's place cannot hang the open; the status then
// tells a regular file from anything else.
void OpenRecordFile(RecordFile& file, const Folder& folder, const char* name) {
  const int descriptor =
      SysOpenFile(static_cast<int>(folder.handle), name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return RecordSystemError();
  struct stat status {};
  if (SysFileStatus(descriptor, status) != 0) {
    RecordSystemError();
  } else if (S_ISDIR(status.st_mode)) {
    RecordIoError(EISDIR);
  } else if (!S_ISREG(status.st_mode)) {
    RecordIoError(kNotRegularFileError);
  } else {
    file.descriptor = descriptor;
    file.protection.owner = status.st_uid;
    file.protection.group = status.st_gid;
    file.protection.permissions = status.st_mode & 0777;
    file.identity = IdentityOf(status);
    return;
  }
  SysClose(descriptor);  // nothing is read from what is no regular file
}

// The mode given at the create is only the narrowest one until the permission bits are set:
// the umask narrows that, while the old file's bits are to be copied exactly. Owner first, as
// a change of owner clears the set-user-ID bit that a mode may carry.
void CreateRecordFile(RecordFile& file, const Folder& folder, const char* name,
                      const FileProtection& protection) {
  const int descriptor = SysCreateFile(static_cast<int>(folder.handle), name,
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return RecordSystemError();
  file.descriptor = descriptor;
  GiveOwner(descriptor, protection);
  if (SysSetMode(descriptor, protection.permissions) != 0) RecordSystemError();
}

void ReadRecord(RecordFile& file, std::uint8_t* record, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = SysRead(DescriptorOf(file), record + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return RecordSystemError();
    if (got == 0) return RecordIoError(kEndOfFileError);
    done += static_cast<std::size_t>(got);
  }
}

void WriteRecord(RecordFile& file, const std::uint8_t* record, std::size_t size) {
  ssize_t written;
  do {
    written = SysWrite(DescriptorOf(file), record, size);
  } while (written < 0 && errno == EINTR);
  if (written < 0) return RecordSystemError();
  if (static_cast<std::size_t>(written) != size) RecordIoError(kShortWriteError);
}

void SyncRecordFile(RecordFile& file) {
  if (SysSync(DescriptorOf(file)) != 0) RecordSystemError();
}

void CloseRecordFile(RecordFile& file) {
  if (SysClose(DescriptorOf(file)) != 0) RecordSystemError();
  file.descriptor = -1;
}
