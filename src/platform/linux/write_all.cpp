/*
 * Repeats SysWrite until no bytes are left or an error ends it; size 0 writes nothing.
 */
#include "platform/linux/write_all.h"

#include <cerrno>

#include "platform/linux/system_calls.h"

int WriteAll(int descriptor, const void* bytes, std::size_t size) {
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = SysWrite(descriptor, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;  // no progress: no use trying again
    // After 3 of 10 bytes, the next write starts at offset 3 with 7 left.
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}
