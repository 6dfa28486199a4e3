// Queries of the file system on Windows. Its names ignore letter case already; a directory
// entry "exists exactly" here only under its own spelling, so that the name matching above
// finds the spelling a file has on disk, as it does on a file system that tells cases apart.
#include "platform/file_system.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "platform/fault_seam.h"
#include "platform/windows/cp437_wide.h"
#include "platform/windows/wide_path.h"

namespace {

WidePath wide;
WIN32_FIND_DATAW found;
char found_name[MAX_PATH + 1];

// The found entry's name in code page 437; false when it holds a character the code page
// lacks, so that no name of the run can match it.
bool NarrowFoundName(const wchar_t* name) {
  std::size_t length = 0;
  if (!NarrowToCp437(name, wcslen(name), reinterpret_cast<std::uint8_t*>(found_name), MAX_PATH,
                     length))
    return false;
  found_name[length] = '\0';
  return true;
}

bool IsDriveOrShare(const char* path, const char* last) {
  // C: as the first component; //server and //server/share of a network path.
  if (last == path && std::strlen(last) == 2 && last[1] == ':') return true;
  if (path[0] != '/' || path[1] != '/') return false;
  int separators = 0;
  for (const char* at = path + 2; at < last; ++at) separators += *at == '/';
  return separators <= 1;
}

}  // namespace

bool QueryFileKind(const char* path, FileKind& kind) {
  if (!MakeWidePath(path, wide)) return false;
  DWORD attributes = GetFileAttributesW(wide.chars);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link: what it leads to counts, and a link that leads nowhere names nothing.
    HANDLE target =
        CreateFileW(wide.chars, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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

bool EntryExists(const char* path) {
  const char* last = std::strrchr(path, '/');
  last = last == nullptr ? path : last + 1;
  if (std::strcmp(last, ".") == 0 || std::strcmp(last, "..") == 0 || IsDriveOrShare(path, last)) {
    return MakeWidePath(path, wide) && GetFileAttributesW(wide.chars) != INVALID_FILE_ATTRIBUTES;
  }
  if (std::strpbrk(last, "*?") != nullptr || !MakeWidePath(path, wide)) return false;
  HANDLE search = FindFirstFileW(wide.chars, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  // The short 8.3 name of an entry is its own spelling too.
  return (NarrowFoundName(found.cFileName) && std::strcmp(found_name, last) == 0) ||
         (NarrowFoundName(found.cAlternateFileName) && std::strcmp(found_name, last) == 0);
}

bool VisitDirectory(const char* directory, DirectoryVisitor visit, void* context) {
  if (!MakeWidePath(directory, wide)) return false;
  std::size_t length = wcslen(wide.chars);
  if (length + 3 > kWidePathRoom) return false;
  if (wide.chars[length - 1] != L'\\') wide.chars[length++] = L'\\';
  wide.chars[length++] = L'*';
  wide.chars[length] = L'\0';
  HANDLE search = FindFirstFileW(wide.chars, &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
      continue;
    if (NarrowFoundName(found.cFileName)) visit(found_name, context);
  } while (FindNextFileW(search, &found));
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  return complete;
}

bool SeamAttributeQueryFails() {
  return false;
}
