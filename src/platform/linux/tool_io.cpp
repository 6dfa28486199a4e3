// The companions' host calls on Linux: file descriptors, through the file layer's system calls
// (system_calls.h) as fonconv's own files are, so that the test plan reaches them too; writes
// through the one write loop (write_all.h); the terminal's size from the TIOCGWINSZ request.
#include "platform/tool_io.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/standard_output.h"
#include "platform/linux/system_calls.h"
#include "platform/linux/write_all.h"
#include "platform/signals.h"

char** ToolArguments(int&, char** argv) {
  return argv;
}

bool StandardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

std::size_t TerminalColumns() {
  winsize size{};
  if (!StandardOutputIsTerminal() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

bool ReadWholeInput(const char* name, std::uint8_t* into, std::size_t room, std::uint64_t limit,
                    InputSize& size, std::string& reason) {
  size = InputSize{};
  const int descriptor =
      name == nullptr ? STDIN_FILENO : SysOpenFile(AT_FDCWD, name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return false;
  }
  static char beyond[1 << 16];
  int error = 0;
  char* at = nullptr;
  while (const std::size_t count =
             NextInputRead(size, into, room, limit, beyond, sizeof beyond, at)) {
    const ssize_t got = SysRead(descriptor, at, count);  // restarted after a signal
    if (got == 0) break;
    if (got < 0) {
      error = errno;
      break;
    }
    size.bytes += static_cast<std::uint64_t>(got);
  }
  if (name != nullptr) SysClose(descriptor);  // a failed close of a file only read loses nothing
  if (error != 0) reason = std::strerror(error);
  return error == 0;
}

bool WriteStandardOutput(std::string_view bytes, std::string& reason) {
  const int error =
      StandardOutputClosedAtStart() ? EBADF : WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  if (error != 0) reason = std::strerror(error);
  return error == 0;
}

void WriteStandardError(std::string_view text) {
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

NewFileResult CreateWholeFile(const char* name, std::string_view bytes, std::string& reason) {
  // From the create until the file is whole or gone, a signal waits: it would leave a part.
  HoldTermination();
  const int descriptor =
      SysCreateFile(AT_FDCWD, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    const int error = errno;
    ReleaseTermination();
    if (error == EEXIST) return NewFileResult::kExists;
    reason = std::strerror(error);
    return NewFileResult::kFailed;
  }
  int error = WriteAll(descriptor, bytes.data(), bytes.size());
  if (error == 0 && SysSync(descriptor) != 0) error = errno;  // whole on the disk, or none
  if (SysClose(descriptor) != 0 && error == 0) error = errno;
  if (error != 0) {
    // A file written in part is no whole file, and would stand in the way of the next try.
    if (SysUnlink(AT_FDCWD, name) != 0 && errno != ENOENT)
      reason = std::string(std::strerror(error)) +
               " (and the part written could not be removed: " + std::strerror(errno) + ")";
    else
      reason = std::strerror(error);
  }
  ReleaseTermination();
  return error == 0 ? NewFileResult::kWritten : NewFileResult::kFailed;
}
