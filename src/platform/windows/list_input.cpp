/*
 * Reads a list as raw bytes from a named file, or from standard input when the name is null.
 * OpenListInput sets the handle that the other two functions use, and failures are recorded as the
 * pending I/O error.
 */
#include "platform/list_input.h"

#include <windows.h>

#include "platform/pending_io_error.h"
#include "platform/system_error_text.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_path.h"

bool OpenListInput(ListInput& list, const Text255* name) {
  list = ListInput{};
  if (name == nullptr) {
    list.handle = reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE));
    list.standard_input = true;
    return true;
  }
  static char path[256];
  static WidePath wide;
  // At counts from 1, so At(1) goes to path[0]; 255 characters leave path[255] for the zero.
  for (std::size_t i = 0; i < name->Length(); ++i) path[i] = static_cast<char>(name->At(i + 1));
  path[name->Length()] = '\0';
  if (!MakeWidePath(path, wide)) {
    RecordIoError(ERROR_INVALID_NAME);
    return false;
  }
  HANDLE handle = SysOpenFile(wide.chars);
  if (handle == INVALID_HANDLE_VALUE) {
    RecordSystemError();
    return false;
  }
  list.handle = reinterpret_cast<std::intptr_t>(handle);
  return true;
}

std::size_t ReadListInput(ListInput& list, std::uint8_t* into, std::size_t size) {
  DWORD got = 0;
  if (SysReadFile(reinterpret_cast<HANDLE>(list.handle), into, static_cast<DWORD>(size), &got))
    return got;
  // A pipe whose writer is gone has ended.
  if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
  // The result is 0 here as at the end of the list; only the recorded error tells the two apart.
  RecordSystemError();
  return 0;
}

void CloseListInput(ListInput& list) {
  // Standard input was not opened here, so it stays open for the process.
  if (list.handle != -1 && !list.standard_input)
    SysCloseFile(reinterpret_cast<HANDLE>(list.handle));
  list = ListInput{};
}
