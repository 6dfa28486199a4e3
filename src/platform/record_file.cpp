#include "platform/record_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fault_seam.h"
#include "platform/pending_io_error.h"

namespace {

void RecordErrno() {
  RecordIoError(static_cast<std::uint16_t>(errno));
}

}  // namespace

void OpenRecordFile(RecordFile& file, const char* path) {
  file.descriptor = SeamOpen(path, O_RDONLY | O_CLOEXEC, 0);
  if (file.descriptor < 0) return RecordErrno();
  struct stat status {};
  if (fstat(file.descriptor, &status) == 0) file.permissions = status.st_mode & 0777;
}

void CreateRecordFile(RecordFile& file, const char* path, unsigned permissions) {
  file.descriptor = SeamOpen(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
  if (file.descriptor < 0) RecordErrno();
}

void ReadRecord(RecordFile& file, std::uint8_t* record, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = SeamRead(file.descriptor, record + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return RecordErrno();
    if (got == 0) return RecordIoError(kEndOfFileError);
    done += static_cast<std::size_t>(got);
  }
}

void WriteRecord(RecordFile& file, const std::uint8_t* record, std::size_t size) {
  ssize_t written;
  do {
    written = SeamWrite(file.descriptor, record, size);
  } while (written < 0 && errno == EINTR);
  if (written < 0) return RecordErrno();
  if (static_cast<std::size_t>(written) != size) RecordIoError(kShortWriteError);
}

void CloseRecordFile(RecordFile& file) {
  if (SeamClose(file.descriptor) != 0) RecordErrno();
  file.descriptor = -1;
}

// rename(2) would silently replace a file that bears the new name; RENAME_NOREPLACE refuses.
// Where the file system lacks it, a hard link under the new name (which also refuses a taken
// name) followed by removing the old name does the same.
void RenameFile(const char* from, const char* to) {
  if (SeamRename(from, to) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) return RecordErrno();
  if (link(from, to) != 0) return RecordErrno();
  if (unlink(from) != 0) {
    int cause = errno;
    unlink(to);
    errno = cause;
    RecordErrno();
  }
}
