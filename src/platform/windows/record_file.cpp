// Record files on the Windows file calls. One record is one ReadFile or WriteFile (a read that
// the system returns short goes on until the record is whole or the file ends); the new file
// is created only where no file bears its name, and is flushed to the disk before its close.
#include "platform/record_file.h"

#include <windows.h>

#include "platform/pending_io_error.h"
#include "platform/windows/wide_path.h"

namespace {

WidePath wide_from;
WidePath wide_to;

// The handle of a file created for writing: its close flushes it first.
HANDLE written_file = INVALID_HANDLE_VALUE;

void RecordLastError() {
  const DWORD code = GetLastError();
  RecordIoError(code == 0 || code > 0xFFFD ? static_cast<std::uint16_t>(ERROR_GEN_FAILURE)
                                           : static_cast<std::uint16_t>(code));
}

// A HANDLE keeps its meaning in 32 bits, so that it fits the record file's descriptor.
HANDLE HandleOf(const RecordFile& file) {
  return LongToHandle(file.descriptor);
}

}  // namespace

void OpenRecordFile(RecordFile& file, const char* path) {
  file.descriptor = -1;
  if (!MakeWidePath(path, wide_from)) return RecordIoError(ERROR_INVALID_NAME);
  HANDLE handle = CreateFileW(wide_from.chars, GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return RecordLastError();
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return RecordIoError(ERROR_NOT_SUPPORTED);
  }
  file.descriptor = HandleToLong(handle);
  // The new file is made read-only as well when the old one was.
  file.permissions = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
}

void CreateRecordFile(RecordFile& file, const char* path, unsigned permissions) {
  file.descriptor = -1;
  if (!MakeWidePath(path, wide_from)) return RecordIoError(ERROR_INVALID_NAME);
  const DWORD attributes =
      (permissions & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  HANDLE handle =
      CreateFileW(wide_from.chars, GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return RecordLastError();
  written_file = handle;
  file.descriptor = HandleToLong(handle);
}

void ReadRecord(RecordFile& file, std::uint8_t* record, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    if (!ReadFile(HandleOf(file), record + done, static_cast<DWORD>(size - done), &got, nullptr))
      return RecordLastError();
    if (got == 0) return RecordIoError(kEndOfFileError);
    done += got;
  }
}

void WriteRecord(RecordFile& file, const std::uint8_t* record, std::size_t size) {
  DWORD written = 0;
  if (!WriteFile(HandleOf(file), record, static_cast<DWORD>(size), &written, nullptr))
    return RecordLastError();
  if (written != size) RecordIoError(kShortWriteError);
}

void CloseRecordFile(RecordFile& file) {
  HANDLE handle = HandleOf(file);
  bool flushed = true;
  if (handle == written_file) {
    written_file = INVALID_HANDLE_VALUE;
    flushed = FlushFileBuffers(handle) != 0;
    if (!flushed) RecordLastError();
  }
  if (!CloseHandle(handle) && flushed) RecordLastError();
  file.descriptor = -1;
}

// Without MOVEFILE_REPLACE_EXISTING a taken name fails the move (ERROR_ALREADY_EXISTS) and
// nothing is replaced.
void RenameFile(const char* from, const char* to) {
  if (!MakeWidePath(from, wide_from) || !MakeWidePath(to, wide_to))
    return RecordIoError(ERROR_INVALID_NAME);
  if (!MoveFileExW(wide_from.chars, wide_to.chars, MOVEFILE_WRITE_THROUGH)) RecordLastError();
}
