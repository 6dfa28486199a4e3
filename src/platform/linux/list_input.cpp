/*
 * Reads a list as raw bytes from standard input or a named file. A failed open or read also
 * records the pending I/O error.
 */
#include "platform/list_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/locale_text.h"
#include "platform/linux/system_calls.h"
#include "platform/pending_io_error.h"
#include "platform/system_error_text.h"

bool OpenListInput(ListInput& list, const Text255* name) {
  list = ListInput{};
  if (name == nullptr) {
    list.handle = STDIN_FILENO;
    list.standard_input = true;
    return true;
  }
  static char path[kDiskNameCapacity + 1];
  std::size_t length = 0;
  // The buffer has one byte more than this capacity, so the terminator fits even after the longest
  // name.
  if (!EncodeLocaleText(name->Chars(), name->Length(), path, kDiskNameCapacity, length)) {
    RecordIoError(EILSEQ);
    return false;
  }
  path[length] = '\0';
  const int descriptor = SysOpenFile(AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    RecordSystemError();
    return false;
  }
  list.handle = descriptor;
  return true;
}

// Returns 0 at the end of input and on failure alike: only the recorded error tells them apart.
std::size_t ReadListInput(ListInput& list, std::uint8_t* into, std::size_t size) {
  for (;;) {
    const ssize_t got = SysRead(static_cast<int>(list.handle), into, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    RecordSystemError();
    return 0;
  }
}

void CloseListInput(ListInput& list) {
  // Standard input was not opened here, so its descriptor stays open.
  if (list.handle >= 0 && !list.standard_input) SysClose(static_cast<int>(list.handle));
  list = ListInput{};
}
