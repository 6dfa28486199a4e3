// Files read and written as fixed-size records. Reading a record goes on until it is whole or
// the file ends; writing one is one write, so a full disk is met, and reported, at the record
// that meets it. Files are named relative to a Folder (file_system.h). Every operation records
// a failure in PendingIoError and never stops the program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

// What a file made in place of another is given of it (replace_file.h): its owner, its group
// and its permission bits, as plain numbers; an owner or group of -1 is left as the system
// makes it. A system that has no such notions ignores them.
struct FileProtection {
  std::uint32_t owner = static_cast<std::uint32_t>(-1);
  std::uint32_t group = static_cast<std::uint32_t>(-1);
  std::uint32_t permissions = 0600;
};

struct RecordFile {
  std::intptr_t descriptor = -1;  // the system's handle of the open file; -1 when closed
  FileProtection protection;      // of an opened file: what a file made in its place gets
  FileIdentity identity;          // of an opened file, as it was opened
};

// Opens the existing regular file `name` of `folder` for reading only, without waiting (a pipe
// put in its place does not hang the open). Anything but a regular file fails: a directory
// with EISDIR, a pipe, device or socket with kNotRegularFileError. A file whose status cannot
// be read fails too, since a file made in its place could not be given its protection.
void OpenRecordFile(RecordFile& file, const Folder& folder, const char* name);

// Reads the next `size` bytes into `record`, going on after a partial read until the record
// is whole or the file ends. At the end of the file the bytes read stay in the buffer and
// kEndOfFileError is recorded.
void ReadRecord(RecordFile& file, std::uint8_t* record, std::size_t size);

// Writes `size` bytes in one write; writing fewer records kShortWriteError.
void WriteRecord(RecordFile& file, const std::uint8_t* record, std::size_t size);

// Makes what was written survive a power loss; called before the file is closed.
void SyncRecordFile(RecordFile& file);

void CloseRecordFile(RecordFile& file);
