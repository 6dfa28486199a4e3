// Folders on Windows. The system names files by path, not relative to a folder, so a Folder
// here is a slot of static storage that holds the folder's whole path (the \\?\ form, ending in
// a backslash) and an open handle of it. The handle lets others read and write in the folder
// but not delete or rename it: while the run holds it, the path keeps naming the same folder.
// Names of entries are UTF-8 here, UTF-16 for the system.
#include "platform/file_system.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/pending_io_error.h"
#include "platform/system_error_text.h"
#include "platform/windows/folder_path.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_path.h"

namespace {

// A name takes at most two folders at once (the one it is in and the next); tests take more.
constexpr int kFolderSlots = 8;
struct FolderSlot {
  bool taken = false;
  HANDLE handle = INVALID_HANDLE_VALUE;
  WidePath path;
};
FolderSlot slots[kFolderSlots];

WidePath entry_path;
WIN32_FIND_DATAW found;
char found_name[kDiskNameCapacity + 1];

const WidePath& PathOf(const Folder& folder) {
  return slots[folder.handle].path;
}

// Takes a free slot for the folder at `path` (made whole), if it is a folder.
bool OpenPath(const WidePath& path, Folder& folder) {
  int slot = 0;
  while (slot < kFolderSlots && slots[slot].taken) ++slot;
  if (slot == kFolderSlots || path.length + 2 >= kWidePathRoom) return false;
  FolderSlot& free = slots[slot];
  free.path = path;
  if (free.path.chars[free.path.length - 1] != L'\\') free.path.chars[free.path.length++] = L'\\';
  free.path.chars[free.path.length] = L'\0';
  // Following a link to a folder, as the handle's open does.
  free.handle =
      CreateFileW(free.path.chars, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (free.handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(free.handle, &information) ||
      !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(free.handle);
    return false;
  }
  free.taken = true;
  folder.handle = slot;
  return true;
}

// The drive or network share a path starts with, and how many of its characters name it:
// "C:\" (3), or "\\server\share\" up to the separator after the share, or its end.
std::size_t StartLength(const std::uint8_t* path, std::size_t length) {
  auto separator = [&](std::size_t i) { return path[i] == '/' || path[i] == '\\'; };
  const bool letter = length > 0 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
  if (length >= 3 && letter && path[1] == ':' && separator(2)) return 3;
  if (length < 2 || !separator(0) || !separator(1)) return 0;
  std::size_t at = 2;
  for (int part = 0; part < 2; ++part) {
    const std::size_t begin = at;
    while (at < length && !separator(at)) ++at;
    if (at == begin) return 0;
    if (part == 0) ++at;
  }
  return at < length ? at + 1 : at;
}

// \\?\C:\ and \\?\UNC\server\share\ have no parent.
bool IsRootPath(const WidePath& path) {
  if (path.length == 7 && path.chars[5] == L':') return true;
  if (std::wcsncmp(path.chars, L"\\\\?\\UNC\\", 8) != 0) return false;
  int separators = 0;
  for (std::size_t i = 8; i < path.length; ++i) separators += path.chars[i] == L'\\';
  return separators <= 2;
}

// Lists `folder` at `level`, calling `each` with every entry but "." and ".." in `found` and
// its name, in UTF-8, in `found_name`. False when the folder cannot be read to its end.
template <typename Each>
bool ListFolder(const Folder& folder, FINDEX_INFO_LEVELS level, Each each) {
  static WidePath pattern;
  if (!JoinWidePath(PathOf(folder), "*", pattern)) return false;
  HANDLE search = FindFirstFileExW(pattern.chars, level, &found, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
      continue;
    const int length = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, found_name,
                                           sizeof found_name, nullptr, nullptr);
    if (length > 0) each();
  } while (FindNextFileW(search, &found));
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  return complete;
}

}  // namespace

bool OpenFolderAtPath(const WidePath& path, Folder& folder) {
  return OpenPath(path, folder);
}

bool JoinFolderPath(const Folder& folder, const char* name, WidePath& joined) {
  return JoinWidePath(PathOf(folder), name, joined);
}

bool OpenWorkingFolder(Folder& folder) {
  static WidePath working;
  return MakeWidePath(".", working) && OpenPath(working, folder);
}

// The root of the drive the program was started on.
bool OpenRootFolder(Folder& folder) {
  static WidePath root;
  return MakeWidePath("\\", root) && OpenPath(root, folder);
}

bool OpenStartFolder(const std::uint8_t* path, std::size_t length, Folder& folder,
                     std::size_t& used) {
  used = StartLength(path, length);
  if (used == 0) {
    const bool from_root = length > 0 && (path[0] == '/' || path[0] == '\\');
    used = from_root ? 1 : 0;
    return from_root ? OpenRootFolder(folder) : OpenWorkingFolder(folder);
  }
  static char start[256];
  static WidePath start_path;
  std::memcpy(start, path, used);
  start[used] = '\0';
  return MakeWidePath(start, start_path) && OpenPath(start_path, folder);
}

bool OpenSubfolder(const Folder& parent, const char* name, Folder& child) {
  static WidePath path;
  path = PathOf(parent);
  if (std::strcmp(name, ".") == 0) return OpenPath(path, child);
  if (std::strcmp(name, "..") == 0) {
    // The \\?\ form takes no "..": the last folder goes, the root stays.
    if (!IsRootPath(path)) {
      std::size_t at = path.length - 1;
      while (at > 0 && path.chars[at - 1] != L'\\') --at;
      path.length = at;
      path.chars[path.length] = L'\0';
    }
    return OpenPath(path, child);
  }
  return JoinWidePath(path, name, path) && OpenPath(path, child);
}

void CloseFolder(Folder& folder) {
  if (folder.handle >= 0 && folder.handle < kFolderSlots && slots[folder.handle].taken) {
    CloseHandle(slots[folder.handle].handle);
    slots[folder.handle].taken = false;
  }
  folder.handle = -1;
}

bool QueryFileKind(const Folder& folder, const char* name, FileKind& kind) {
  if (!JoinWidePath(PathOf(folder), name, entry_path)) return false;
  DWORD attributes = SysFileAttributes(entry_path.chars);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link: what it leads to counts, and a link that leads nowhere names nothing.
    HANDLE target = CreateFileW(entry_path.chars, FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(target, &information) != 0;
    CloseHandle(target);
    if (!known) return false;
    attributes = information.dwFileAttributes;
  }
  kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::kDirectory
         : (attributes & FILE_ATTRIBUTE_DEVICE)  ? FileKind::kOther
                                                 : FileKind::kRegular;
  return true;
}

bool QueryEntryPresent(const Folder& folder, const char* name, bool& present) {
  present = false;
  if (!JoinWidePath(PathOf(folder), name, entry_path)) return false;
  present = SysFileAttributes(entry_path.chars) != INVALID_FILE_ATTRIBUTES;
  const DWORD error = present ? ERROR_SUCCESS : GetLastError();
  return present || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool QueryFolderIdentity(const Folder& folder, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(slots[folder.handle].handle, &information)) return false;
  identity = IdentityOf(information);
  return true;
}

bool VisitFolder(const Folder& folder, FolderVisitor visit, void* context) {
  return ListFolder(folder, FindExInfoBasic, [&] { visit(found_name, context); });
}

bool FindByShortName(const Folder& folder, const char* name, DiskName& entry) {
  static WidePath path;
  static wchar_t wide_name[kWidePathRoom];
  // A name with wildcards would be a search for several.
  if (std::strpbrk(name, "*?") != nullptr || !JoinWidePath(PathOf(folder), name, path))
    return false;
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide_name,
                                        static_cast<int>(kWidePathRoom));
  if (units <= 1) return false;
  // The system looks the name up among the own names and the short names alike.
  HANDLE search = FindFirstFileExW(path.chars, FindExInfoStandard, &found, FindExSearchNameMatch,
                                   nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  if (found.cAlternateFileName[0] == L'\0' ||
      CompareStringOrdinal(found.cAlternateFileName, -1, wide_name, -1, TRUE) != CSTR_EQUAL)
    return false;
  return WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, entry.chars, sizeof entry.chars,
                             nullptr, nullptr) > 0;
}

// FindExInfoStandard, which gives the short names that FindExInfoBasic leaves out.
bool VisitFolderNames(const Folder& folder, FolderNamesVisitor visit, void* context) {
  static char short_name[4 * 14];
  return ListFolder(folder, FindExInfoStandard, [&] {
    const bool has_short =
        found.cAlternateFileName[0] != L'\0' &&
        WideCharToMultiByte(CP_UTF8, 0, found.cAlternateFileName, -1, short_name,
                            sizeof short_name, nullptr, nullptr) > 0;
    visit(found_name, has_short ? short_name : nullptr, context);
  });
}

void RenameInFolder(const Folder& folder, const char* from, const char* to) {
  static WidePath from_path, to_path;
  if (!JoinWidePath(PathOf(folder), from, from_path) || !JoinWidePath(PathOf(folder), to, to_path))
    return RecordIoError(ERROR_INVALID_NAME);
  if (!SysMoveFile(from_path.chars, to_path.chars)) RecordSystemError();
}

// Windows has no call that makes a folder's entries durable as such: the rename is written
// through (MOVEFILE_WRITE_THROUGH), and the new file's entry goes to the disk with the file
// itself, whose buffers are flushed before its close.
void SyncFolder(const Folder&) {}
