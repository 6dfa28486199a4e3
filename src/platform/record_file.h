// Files handled as sequences of fixed-size records, directly on the POSIX calls: one record is
// one read or one write(2), so a full disk is met, and reported, at the record that meets it.
// Every operation records a failure in PendingIoError and never stops the program.
#pragma once

#include <cstddef>
#include <cstdint>

struct RecordFile {
  int descriptor = -1;
  unsigned permissions = 0666;  // of an opened file, for a file created in its place
};

// Opens an existing file for reading only.
void OpenRecordFile(RecordFile& file, const char* path);

// Creates a file for writing (an existing one of that name is emptied).
void CreateRecordFile(RecordFile& file, const char* path, unsigned permissions);

// Reads the next `size` bytes into `record`, going on after a partial read until the record
// is whole or the file ends. At the end of the file the bytes read stay in the buffer and
// kEndOfFileError is recorded.
void ReadRecord(RecordFile& file, std::uint8_t* record, std::size_t size);

// Writes `size` bytes in one write(2); writing fewer records kShortWriteError.
void WriteRecord(RecordFile& file, const std::uint8_t* record, std::size_t size);

void CloseRecordFile(RecordFile& file);

// Renames a closed file. Fails, and replaces nothing, when the new name is taken.
void RenameFile(const char* from, const char* to);
