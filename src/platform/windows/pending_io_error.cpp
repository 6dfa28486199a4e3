// PendingIoError on Windows: the codes are the system's error codes (GetLastError), and their
// texts come from FormatMessageW.
#include "platform/pending_io_error.h"

#include <windows.h>

#include <cstdio>

#include "support/cp437_unicode.h"

namespace {

std::uint16_t pending_io_error = 0;

char error_text[512];

}  // namespace

void RecordIoError(std::uint16_t code) {
  pending_io_error = code;
}

std::uint16_t TakePendingIoError() {
  std::uint16_t code = pending_io_error;
  pending_io_error = 0;
  return code;
}

bool IoErrorIsPending() {
  return pending_io_error != 0;
}

// The system's wording in code page 437, without the line end and the full stop that close
// it, so that it reads as the end of the run's own line. A character the code page lacks
// shows as a question mark.
const char* IoErrorText(std::uint16_t code) {
  if (code == kEndOfFileError) return "Unexpected end of file";
  if (code == kShortWriteError) return "Short write";
  if (code == kNotRegularFileError) return "Not a regular file";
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
