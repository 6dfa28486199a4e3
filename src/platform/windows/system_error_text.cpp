// The texts of Windows error codes (GetLastError), from FormatMessageW.
#include "platform/system_error_text.h"

#include <windows.h>

#include <cstdio>

#include "base/cp437_unicode.h"
#include "platform/pending_io_error.h"

namespace {

char error_text[512];

}  // namespace

// A code that would read as none, or as one of the program's own, is a general failure.
void RecordSystemError() {
  const DWORD code = GetLastError();
  RecordIoError(code == 0 || code >= kLeftAsideError ? static_cast<std::uint16_t>(ERROR_GEN_FAILURE)
                                           : static_cast<std::uint16_t>(code));
}

// The system's wording in code page 437, without the line end and the full stop that close
// it, so that it reads as the end of the run's own line. A character the code page lacks
// shows as a question mark.
bool IsRefusal(std::uint16_t code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT;
}

const char* SystemErrorText(std::uint16_t code) {
  wchar_t wide[sizeof error_text];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, wide, sizeof error_text - 1, nullptr);
  while (length > 0 && (wide[length - 1] == L'\r' || wide[length - 1] == L'\n' ||
                        wide[length - 1] == L' ' || wide[length - 1] == L'.'))
    --length;
  if (length == 0) {
    std::snprintf(error_text, sizeof error_text, "Windows error %u", unsigned{code});
    return error_text;
  }
  for (DWORD i = 0; i < length; ++i) {
    std::uint8_t character = 0;
    if (!Cp437OfUnicode(static_cast<char32_t>(wide[i]), character)) character = '?';
    error_text[i] = static_cast<char>(character);
  }
  error_text[length] = '\0';
  return error_text;
}
