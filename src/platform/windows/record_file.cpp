// Record files on the Windows file calls. One record is one ReadFile or WriteFile (a read that
// the system returns short goes on until the record is whole or the file ends); the new file
// is created only where nothing bears its name, and is flushed to the disk before its close.
#include "platform/record_file.h"

#include <windows.h>

#include "platform/pending_io_error.h"
#include "platform/system_error_text.h"
#include "platform/windows/folder_path.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_path.h"

namespace {

WidePath path;

// "An operation is not supported on a directory" (winerror.h of newer systems).
constexpr std::uint16_t kDirectoryNotSupported = 336;

HANDLE HandleOf(const RecordFile& file) {
  return reinterpret_cast<HANDLE>(file.descriptor);
}

void Open(RecordFile& file) {
  HANDLE handle = SysOpenFile(path.chars);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder cannot be opened as a file; say so rather than that access was denied.
    const DWORD code = GetLastError();
    const DWORD attributes = SysFileAttributes(path.chars);
    if (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return RecordIoError(kDirectoryNotSupported);
    SetLastError(code);
    return RecordSystemError();
  }
  file.descriptor = reinterpret_cast<std::intptr_t>(handle);
}

}  // namespace

void OpenRecordFile(RecordFile& file, const Folder& folder, const char* name) {
  file.descriptor = -1;
  if (!JoinFolderPath(folder, name, path)) return RecordIoError(ERROR_INVALID_NAME);
  Open(file);
  if (file.descriptor == -1) return;
  HANDLE handle = HandleOf(file);
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    SysCloseFile(handle);
    file.descriptor = -1;
    return RecordIoError(kNotRegularFileError);
  }
  if (!GetFileInformationByHandle(handle, &information)) {
    RecordSystemError();
    SysCloseFile(handle);
    file.descriptor = -1;
    return;
  }
  // A file made in its place is read-only too when this one is; Windows has no owner or
  // permission bits to give it.
  file.protection = FileProtection{};
  file.protection.permissions =
      (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  file.identity = IdentityOf(information);
}

void ReadRecord(RecordFile& file, std::uint8_t* record, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    if (!SysReadFile(HandleOf(file), record + done, static_cast<DWORD>(size - done), &got))
      return RecordSystemError();
    if (got == 0) return RecordIoError(kEndOfFileError);
    done += got;
  }
}

void WriteRecord(RecordFile& file, const std::uint8_t* record, std::size_t size) {
  DWORD written = 0;
  if (!SysWriteFile(HandleOf(file), record, static_cast<DWORD>(size), &written))
    return RecordSystemError();
  if (written != size) RecordIoError(kShortWriteError);
}

void SyncRecordFile(RecordFile& file) {
  if (!SysFlushFile(HandleOf(file))) RecordSystemError();
}

void CloseRecordFile(RecordFile& file) {
  if (!SysCloseFile(HandleOf(file))) RecordSystemError();
  file.descriptor = -1;
}
