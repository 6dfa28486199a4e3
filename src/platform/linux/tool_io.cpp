// The companions' host calls on Linux: file descriptors, read and write continued after a
// signal or a part, and the terminal's size from the TIOCGWINSZ request.
#include "platform/tool_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Writes all of `bytes` to `descriptor`; 0, or the errno of the write that failed.
int WriteAll(int descriptor, std::string_view bytes) {
  // A file-size limit fails the write (EFBIG) rather than ending the program with the file cut.
  signal(SIGXFSZ, SIG_IGN);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written > 0) done += static_cast<std::size_t>(written);
    if (written == 0) return EIO;  // no progress: no use trying again
    if (written < 0 && errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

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
  const int descriptor = name == nullptr ? STDIN_FILENO : open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return false;
  }
  static char beyond[1 << 16];
  int error = 0;
  char* at = nullptr;
  while (const std::size_t count =
             NextInputRead(size, into, room, limit, beyond, sizeof beyond, at)) {
    const ssize_t got = read(descriptor, at, count);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      break;
    }
    size.bytes += static_cast<std::uint64_t>(got);
  }
  if (name != nullptr) close(descriptor);
  if (error != 0) reason = std::strerror(error);
  return error == 0;
}

bool WriteStandardOutput(std::string_view bytes, std::string& reason) {
  const int error = WriteAll(STDOUT_FILENO, bytes);
  if (error != 0) reason = std::strerror(error);
  return error == 0;
}

void WriteStandardError(std::string_view text) {
  WriteAll(STDERR_FILENO, text);
}

bool WriteNewFile(const char* name, std::string_view bytes, std::string& reason) {
  const int descriptor = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return false;
  }
  int error = WriteAll(descriptor, bytes);
  if (close(descriptor) != 0 && error == 0) error = errno;
  if (error != 0) {
    // A file written in part is no whole file, and would stand in the way of the next try.
    unlink(name);
    reason = std::strerror(error);
  }
  return error == 0;
}
