// The durable replace (replace_file.h) on Windows, through the file calls of the Windows layer
// (system_calls.h), so that the test plan reaches every step.
//
// Windows cannot exchange two names. The old file gets its backup name as a hard link
// (CreateHardLinkW, NTFS; where there are none, FAT, it is moved there, MoveFileExW never
// replacing). The new file is written under a temporary name in the same folder and flushed.
// Then the file at the name is opened so that nobody may write it while the run holds it, and
// proven to be the file that was read (its volume, index, size and time, and its bytes); it moves
// to a private name of the run, where it must still be the file held; and the new file moves
// into the name, never replacing: for that moment the name is free while the old file bears its
// backup name. Every move is written through (MOVEFILE_WRITE_THROUGH).
#include "platform/replace_file.h"

#include <windows.h>

#include <cstring>

#include "platform/pending_io_error.h"
#include "platform/system_error_text.h"
#include "platform/windows/folder_path.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_path.h"

namespace {

WidePath path, other_path, temporary_path, aside_path;

// The longest name of a folder's entry, in UTF-16 units; a UTF-8 name is cut by bytes, at the
// start of a character, which keeps it below that.
constexpr std::size_t kLongestName = 255;

void FormTemporaryName(const char* name, const char* suffix, DiskName& formed) {
  const std::size_t suffix_length = std::strlen(suffix);
  std::size_t kept = std::strlen(name);
  if (1 + kept + suffix_length > kLongestName) {
    kept = kLongestName - 1 - suffix_length;
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  }
  formed.chars[0] = '.';
  std::memcpy(formed.chars + 1, name, kept);
  std::memcpy(formed.chars + 1 + kept, suffix, suffix_length + 1);
}

HANDLE HandleOf(const RecordFile& file) {
  return reinterpret_cast<HANDLE>(file.descriptor);
}

// The volume and index of the file `path` names (not following a link), or false.
bool IndexOf(const wchar_t* name, std::uint64_t& volume, std::uint64_t& index) {
  HANDLE handle = CreateFileW(name, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) return false;
  const FileIdentity identity = IdentityOf(information);
  volume = identity.device;
  index = identity.number;
  return true;
}

bool SameFile(const wchar_t* first, const wchar_t* second) {
  std::uint64_t volume_1 = 0, index_1 = 0, volume_2 = 0, index_2 = 0;
  return IndexOf(first, volume_1, index_1) && IndexOf(second, volume_2, index_2) &&
         volume_1 == volume_2 && index_1 == index_2;
}

// Removes `second`, a second name of the file that `kept` names: 0, or why it could not be. A
// read-only file cannot lose a name: its attribute, which all its names share, is lifted for
// the removal and put back.
DWORD RemoveSecondName(const wchar_t* second, const wchar_t* kept) {
  const DWORD attributes = GetFileAttributesW(second);
  const bool read_only =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (read_only) SetFileAttributesW(second, attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  const DWORD failure = SysDeleteFile(second) ? 0 : GetLastError();
  if (read_only) SetFileAttributesW(kept, attributes);
  return failure;
}

// A private name left by an earlier run whose old file could not lose it (.NAME.fonconv-old.tmp)
// stands in the way of the move aside. It goes only where that loses nothing: when it is a
// second name of a file that keeps another (the backup, for fonconv). The file is opened by
// that name, and the file counted is the file removed. Any other file there may be the only
// name left of an old phonebook or output: it is left as it is, and kLeftAsideError recorded.
// True when the private name is free.
bool ClearLeftAside() {
  HANDLE handle = CreateFileW(aside_path.chars, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    if (failure == ERROR_FILE_NOT_FOUND) return true;
    RecordSystemError();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool second_name = GetFileType(handle) == FILE_TYPE_DISK &&
                           GetFileInformationByHandle(handle, &information) != 0 &&
                           (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY |
                                                            FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                           information.nNumberOfLinks > 1;
  bool removed = false;
  if (second_name) {
    // A read-only file refuses to lose a name: its attribute is lifted for the removal and put
    // back on the file, which keeps its other name.
    FILE_BASIC_INFO basic{};
    const bool read_only = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                           GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic);
    if (read_only) {
      FILE_BASIC_INFO writable = basic;
      writable.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
      if (writable.FileAttributes == 0) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
      SetFileInformationByHandle(handle, FileBasicInfo, &writable, sizeof writable);
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    removed = SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                         sizeof disposition) != 0;
    const DWORD failure = GetLastError();
    if (read_only) SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
    SetLastError(failure);
    if (!removed) RecordSystemError();
  } else {
    RecordIoError(kLeftAsideError);
  }
  CloseHandle(handle);
  return removed;
}

// The file's bytes are compared in blocks of this static storage; a phonebook takes one read.
std::uint8_t compared[32768];

bool HoldsBytes(HANDLE handle, const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const std::size_t want = size - done < sizeof compared ? size - done : sizeof compared;
    DWORD got = 0;
    if (!SysReadFile(handle, compared, static_cast<DWORD>(want), &got) || got == 0 ||
        std::memcmp(compared, bytes + done, got) != 0)
      return false;
    done += got;
  }
  return true;
}

// True when `handle` is the file `replaced` describes, byte for byte.
bool HandleHoldsFile(HANDLE handle, const ReplacedFile& replaced) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information))
    return false;
  const FileIdentity identity = IdentityOf(information);
  const bool same = replaced.whole_identity ? identity == replaced.identity
                                            : identity.device == replaced.identity.device &&
                                                  identity.number == replaced.identity.number;
  return same && (replaced.bytes == nullptr || HoldsBytes(handle, replaced.bytes, replaced.size));
}

// Where the new file's close failed inside PlaceNewFile, told by CloseNewFile.
DWORD close_failure = 0;

void CloseWritten(NewFile& file) {
  if (file.file.descriptor == -1) return;
  if (!SysCloseFile(HandleOf(file.file))) close_failure = GetLastError();
  file.file.descriptor = -1;
}

// The new file moves into the free name, never replacing what took it meanwhile.
Placement TakeFreeName(NewFile& file) {
  Placement placement;
  CloseWritten(file);
  if (SysMoveFile(temporary_path.chars, path.chars)) {
    file.own = false;
    placement.outcome = PlaceOutcome::kPlaced;
  } else if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) {
    placement.outcome = PlaceOutcome::kTaken;
  } else {
    RecordSystemError();
  }
  return placement;
}

}  // namespace

void LinkBackupName(const Folder& folder, const char* name, const char* backup, bool& no_links) {
  no_links = false;
  DiskName aside;
  FormTemporaryName(name, ".fonconv-old.tmp", aside);
  if (!JoinFolderPath(folder, name, path) || !JoinFolderPath(folder, backup, other_path) ||
      !JoinFolderPath(folder, aside.chars, aside_path))
    return RecordIoError(ERROR_INVALID_NAME);
  // The move aside that ends the replace needs its private name: cleared before anything
  // changes, or the run stops here.
  if (!ClearLeftAside()) return;
  if (SysLinkFile(other_path.chars, path.chars)) return;
  // No hard links on this file system (FAT): the file moves to the backup name later.
  const DWORD link_failure = GetLastError();
  if (link_failure != ERROR_INVALID_FUNCTION && link_failure != ERROR_NOT_SUPPORTED)
    return RecordSystemError();
  no_links = true;
}

void MoveToBackupName(const Folder& folder, const char* name, const char* backup) {
  RenameInFolder(folder, name, backup);
}

bool NameHoldsFile(const Folder& folder, const char* name, const ReplacedFile& replaced) {
  if (!JoinFolderPath(folder, name, path)) return false;
  HANDLE handle = SysOpenFile(path.chars);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool holds = HandleHoldsFile(handle, replaced);
  SysCloseFile(handle);
  if (holds && replaced.backup != nullptr)
    holds = JoinFolderPath(folder, replaced.backup, other_path) &&
            SameFile(path.chars, other_path.chars);
  return holds;
}

// Read-only when the old file was. A temporary file of a killed run is deleted first; one that a
// live run holds open cannot be, and the create fails.
void CreateNewFile(NewFile& file, const Folder& folder, const char* name,
                   const FileProtection& protection) {
  file.file.descriptor = -1;
  close_failure = 0;
  FormTemporaryName(name, ".fonconv-new.tmp", file.temporary);
  FormTemporaryName(name, ".fonconv-old.tmp", file.aside);
  if (!JoinFolderPath(folder, file.temporary.chars, temporary_path) ||
      !JoinFolderPath(folder, file.aside.chars, aside_path) || !JoinFolderPath(folder, name, path))
    return RecordIoError(ERROR_INVALID_NAME);
  const DWORD attributes =
      (protection.permissions & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  HANDLE handle = SysCreateFile(temporary_path.chars, attributes);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    SetFileAttributesW(temporary_path.chars, FILE_ATTRIBUTE_NORMAL);  // a read-only stale one
    if (SysDeleteFile(temporary_path.chars)) handle = SysCreateFile(temporary_path.chars, attributes);
    else SetLastError(ERROR_FILE_EXISTS);
  }
  if (handle == INVALID_HANDLE_VALUE) return RecordSystemError();
  file.file.descriptor = reinterpret_cast<std::intptr_t>(handle);
  file.own = true;
}

void FinishNewFile(NewFile& file) {
  SyncRecordFile(file.file);
}

Placement PlaceNewFile(NewFile& file, const Folder& folder, const char* name,
                       const ReplacedFile& replaced) {
  Placement placement;
  if (!JoinFolderPath(folder, name, path)) {
    RecordIoError(ERROR_INVALID_NAME);
    return placement;
  }
  if (replaced.absent) return TakeFreeName(file);
  if (!ClearLeftAside()) return placement;
  // Held so that nobody writes it from the proof on; others may still rename it.
  HANDLE held = SysOpenToMove(path.chars);
  if (held == INVALID_HANDLE_VALUE || !HandleHoldsFile(held, replaced) ||
      (replaced.backup != nullptr && (!JoinFolderPath(folder, replaced.backup, other_path) ||
                                      !SameFile(path.chars, other_path.chars)))) {
    // Not the file that was read: it keeps the name; a backup name that is a second name of it
    // was made by this run, and goes.
    if (held != INVALID_HANDLE_VALUE) SysCloseFile(held);
    placement.outcome = PlaceOutcome::kChanged;
    if (replaced.backup != nullptr && JoinFolderPath(folder, replaced.backup, other_path) &&
        SameFile(path.chars, other_path.chars))
      RemoveSecondName(other_path.chars, path.chars);
    return placement;
  }
  // It moves to the run's private name, where it must still be the file held.
  if (!SysMoveFile(path.chars, aside_path.chars)) {
    RecordSystemError();
    SysCloseFile(held);
    return placement;
  }
  // The file held was proven to be `replaced`; its identity is taken from there, as a handle
  // of a moved file may not tell its volume afterwards (wine gives 0).
  std::uint64_t volume = 0, index = 0;
  if (!IndexOf(aside_path.chars, volume, index) || index != replaced.identity.number ||
      volume != replaced.identity.device) {
    // Another file was moved: it gets its name back.
    placement.outcome = PlaceOutcome::kChanged;
    if (!SysMoveFile(aside_path.chars, path.chars))
      placement.put_back_failure = static_cast<std::uint16_t>(GetLastError());
    SysCloseFile(held);
    return placement;
  }
  placement = TakeFreeName(file);
  if (placement.outcome == PlaceOutcome::kPlaced || placement.outcome == PlaceOutcome::kTaken) {
    // A second name of the backup; with no backup (fonbuild), the file replaced.
    // One that cannot be removed stays, and is told (removal_failure); the next run removes
    // it where it is a second name, and names it otherwise.
    DWORD failure = 0;
    if (replaced.backup == nullptr) {
      SetFileAttributesW(aside_path.chars, FILE_ATTRIBUTE_NORMAL);
      if (!SysDeleteFile(aside_path.chars)) failure = GetLastError();
    } else if (JoinFolderPath(folder, replaced.backup, other_path)) {
      failure = RemoveSecondName(aside_path.chars, other_path.chars);
    }
    if (failure != 0) {
      placement.removal_failure =
          static_cast<std::uint16_t>(failure < kLeftAsideError ? failure : ERROR_GEN_FAILURE);
      placement.left_name = file.aside.chars;
    }
  } else if (!SysMoveFile(aside_path.chars, path.chars)) {
    // The old file keeps its backup name; its private name stays for the next run.
    placement.left_name = file.aside.chars;
  }
  SysCloseFile(held);
  return placement;
}

void CloseNewFile(NewFile& file, const Folder&) {
  if (file.file.descriptor != -1) CloseRecordFile(file.file);
  if (file.own) {
    SetFileAttributesW(temporary_path.chars, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temporary_path.chars);
    file.own = false;
  }
  if (close_failure != 0) {
    SetLastError(close_failure);
    close_failure = 0;
    RecordSystemError();
  }
}
