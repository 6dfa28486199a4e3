/*
 * Keeps the latest I/O error code, 0 for none, until it is taken; ConsoleWrite drops its text
 * while one is pending.
 */
#include "platform/pending_io_error.h"

#include "platform/system_error_text.h"

namespace {

std::uint16_t pending_io_error = 0;

}  // namespace

void RecordIoError(std::uint16_t code) {
  pending_io_error = code;
}

// Clears the code as it is handed over: a second call gives 0.
std::uint16_t TakePendingIoError() {
  std::uint16_t code = pending_io_error;
  pending_io_error = 0;
  return code;
}

bool IoErrorIsPending() {
  return pending_io_error != 0;
}

// The codes named here are matched before SystemErrorText is asked.
const char* IoErrorText(std::uint16_t code) {
  if (code == kEndOfFileError) return "Unexpected end of file";
  if (code == kShortWriteError) return "Short write";
  if (code == kNotRegularFileError) return "Not a regular file";
  if (code == kLeftAsideError) return "A file left by an earlier run is in the way";
  return SystemErrorText(code);
}
