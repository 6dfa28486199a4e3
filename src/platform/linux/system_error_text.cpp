/*
 * Records the current errno, so it must run before another call changes it; also classifies and
 * words such codes.
 */
#include "platform/system_error_text.h"

#include <cerrno>
#include <cstring>

#include "platform/pending_io_error.h"

void RecordSystemError() {
  RecordIoError(static_cast<std::uint16_t>(errno));
}

bool IsRefusal(std::uint16_t code) {
  return code == EACCES || code == EPERM || code == EROFS;
}

const char* SystemErrorText(std::uint16_t code) {
  return std::strerror(code);
}
