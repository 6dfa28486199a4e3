// The companions' host calls on Windows, through the C runtime's descriptors (in binary mode,
// see binary_mode.cpp): names as the C runtime gives them, and the console window's width.
#include "platform/tool_io.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kStandardInput = 0, kStandardOutput = 1, kStandardError = 2;

// At most 64 KiB a call, which fits the count of the C runtime's read and write.
constexpr std::size_t kMostACall = std::size_t{1} << 16;

// Writes all of `bytes` to `descriptor`; 0, or the errno of the write that failed.
int WriteAll(int descriptor, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    const int written = _write(descriptor, bytes.data() + done,
                               static_cast<unsigned>(left < kMostACall ? left : kMostACall));
    if (written > 0) done += static_cast<std::size_t>(written);
    if (written == 0) return EIO;  // no progress: no use trying again
    if (written < 0 && errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

char** ToolArguments(int, char** argv) {
  return argv;
}

bool StandardOutputIsTerminal() {
  return _isatty(kStandardOutput) != 0;
}

std::size_t TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO console{};
  if (!StandardOutputIsTerminal() ||
      !GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(kStandardOutput)),
                                  &console))
    return 0;
  return static_cast<std::size_t>(console.srWindow.Right - console.srWindow.Left + 1);
}

bool ReadWholeInput(const char* name, std::uint8_t* into, std::size_t room, std::uint64_t limit,
                    InputSize& size, std::string& reason) {
  size = InputSize{};
  const int descriptor =
      name == nullptr ? kStandardInput : _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return false;
  }
  static char beyond[kMostACall];
  int error = 0;
  for (;;) {
    if (size.bytes >= limit) {
      size.bytes = limit;
      size.endless = true;
      break;
    }
    char* at = size.bytes < room ? reinterpret_cast<char*>(into) + size.bytes : beyond;
    const std::size_t free = size.bytes < room ? room - static_cast<std::size_t>(size.bytes)
                                               : sizeof beyond;
    const int got = _read(descriptor, at, static_cast<unsigned>(free < kMostACall ? free : kMostACall));
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      break;
    }
    size.bytes += static_cast<std::uint64_t>(got);
  }
  if (name != nullptr) _close(descriptor);
  if (error != 0) reason = std::strerror(error);
  return error == 0;
}

bool WriteStandardOutput(std::string_view bytes, std::string& reason) {
  const int error = WriteAll(kStandardOutput, bytes);
  if (error != 0) reason = std::strerror(error);
  return error == 0;
}

void WriteStandardError(std::string_view text) {
  WriteAll(kStandardError, text);
}

bool WriteNewFile(const char* name, std::string_view bytes, std::string& reason) {
  const int descriptor = _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                               _S_IREAD | _S_IWRITE);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return false;
  }
  int error = WriteAll(descriptor, bytes);
  if (_close(descriptor) != 0 && error == 0) error = errno;
  if (error != 0) {
    // A file written in part is no whole file, and would stand in the way of the next try.
    _unlink(name);
    reason = std::strerror(error);
  }
  return error == 0;
}
