// The replace (replace_file.h) on Windows. The old file is renamed to its backup name
// (MoveFileExW, never replacing, written through), proven there to be the file that was read,
// and the new file is created under the freed name and flushed before its close: the name is
// free from the rename to the create, and a failed write leaves the entries written so far.
#include "platform/replace_file.h"

#include <windows.h>

#include "platform/pending_io_error.h"
#include "platform/system_error_text.h"
#include "platform/windows/folder_path.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_path.h"

namespace {

WidePath path;

}  // namespace

void AddBackupName(const Folder& folder, const char* name, const char* backup, bool& moved) {
  moved = true;
  RenameInFolder(folder, name, backup);
}

// The entry itself, a link or junction not followed (a folder opened as what it is).
bool NameHoldsFile(const Folder& folder, const char* name, const ReplacedFile& replaced) {
  if (!JoinFolderPath(folder, name, path)) return false;
  HANDLE handle =
      CreateFileW(path.chars, FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return known && (information.dwFileAttributes & kNotAFile) == 0 &&
         IdentityOf(information) == replaced.identity;
}

// The name is free (AddBackupName moved the old file): the new file is created there, only
// where nothing bears the name. Read-only when the old file was.
void CreateNewFile(NewFile& file, const Folder& folder, const char* name,
                   const FileProtection& protection) {
  file.file.descriptor = -1;
  if (!JoinFolderPath(folder, name, path)) return RecordIoError(ERROR_INVALID_NAME);
  const DWORD attributes =
      (protection.permissions & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  HANDLE handle = SysCreateFile(path.chars, attributes);
  if (handle == INVALID_HANDLE_VALUE) return RecordSystemError();
  file.file.descriptor = reinterpret_cast<std::intptr_t>(handle);
}

void FinishNewFile(NewFile& file) {
  SyncRecordFile(file.file);
}

Placement PlaceNewFile(NewFile&, const Folder&, const char*, const ReplacedFile&) {
  Placement placement;
  placement.outcome = PlaceOutcome::kPlaced;
  return placement;
}

void CloseNewFile(NewFile& file, const Folder&) {
  if (file.file.descriptor != -1) CloseRecordFile(file.file);
}
