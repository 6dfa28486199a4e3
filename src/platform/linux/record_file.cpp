/*
 * Opens, reads, writes, syncs and closes a regular file through the descriptor kept in RecordFile.
 * No function returns a result: failures go to the pending I/O error, which callers must consult.
 * A successful open also notes the file's protection and identity.
 */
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
    // Set only on success: a failed open leaves the caller's RecordFile untouched.
    file.descriptor = descriptor;
    file.protection.owner = status.st_uid;
    file.protection.group = status.st_gid;
    file.protection.permissions = status.st_mode & 0777;
    file.identity = IdentityOf(status);
    return;
  }
  SysClose(descriptor);  // nothing is read from what is no regular file
}

// A read may return less than asked: for 100 bytes, after 60 the next asks for 40 at record + 60.
// An end before size is an error, with the record partly filled.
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

// The record must go out in one write: only an interrupted call is repeated, and a short count is
// an error.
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
  // Cleared even after a failed close, so that CloseNewFile does not close the number again.
  file.descriptor = -1;
}
