// What stands against converting a named file, on Windows: standard output or standard error
// that is the file itself (`fonconv phone >> PHONE.FON` in cmd), by volume and file index. A
// symbolic link there takes a privilege (or developer mode) to make, and its owner is no part
// of the system's rule to follow it: links are not looked at.
#include "platform/name_hazards.h"

#include <windows.h>

#include "platform/windows/folder_path.h"
#include "platform/windows/system_calls.h"

namespace {

// The identity of the file `handle` is open on; false for none (a console, a pipe, no handle).
bool IdentityOfHandle(HANDLE handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information))
    return false;
  identity = IdentityOf(information);
  return true;
}

bool IsTheFile(DWORD standard, const NamedFile& file) {
  FileIdentity output;
  return IdentityOfHandle(GetStdHandle(standard), output) && output.device == file.device &&
         output.number == file.number;
}

}  // namespace

// A look that changes nothing, not the file layer's call (system_calls.h): it asks for no
// access, and shares everything.
NameHazard CheckNamedFile(const Folder& folder, const char* name, NamedFile& file) {
  file = NamedFile{};
  WidePath path;
  if (!JoinFolderPath(folder, name, path)) return NameHazard::kNone;
  const HANDLE handle =
      CreateFileW(path.chars, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  FileIdentity identity;
  const bool known = IdentityOfHandle(handle, identity);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!known) return NameHazard::kNone;
  file = NamedFile{.device = identity.device, .number = identity.number};
  if (IsTheFile(STD_OUTPUT_HANDLE, file)) return NameHazard::kOutputIsTheFile;
  if (IsTheFile(STD_ERROR_HANDLE, file)) return NameHazard::kErrorOutputIsTheFile;
  return NameHazard::kNone;
}
