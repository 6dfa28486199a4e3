#include "platform/process_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/locale_text.h"

namespace {

// Opens the lowest free descriptor, which is `descriptor` when all below it are open.
bool OpenInPlace(int descriptor) {
  int opened = open("/dev/null", O_RDWR);
  if (opened < 0) opened = open("/", O_RDONLY | O_DIRECTORY);  // a system without /dev/null
  if (opened < 0) return false;
  if (opened != descriptor) {
    const bool moved = dup2(opened, descriptor) == descriptor;
    close(opened);
    return moved;
  }
  return true;
}

}  // namespace

void StartProcess() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // Without a stand-in the create could be given this number: end before touching anything.
    if (!OpenInPlace(descriptor)) _exit(EXIT_FAILURE);
  }
  StartLocaleText();
}
