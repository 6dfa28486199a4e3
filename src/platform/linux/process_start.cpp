#include "platform/process_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/linux/standard_output.h"
#include "platform/locale_text.h"
#include "platform/signals.h"

namespace {

bool output_closed_at_start = false;

// Opens a harmless file as `descriptor`. The system gives the lowest free number, which is
// `descriptor` itself: the standard descriptors are looked at in order, so all below it are
// open by now.
bool OpenInPlace(int descriptor) {
  int opened = openat(AT_FDCWD, "/dev/null", O_RDWR);
  if (opened < 0) opened = openat(AT_FDCWD, "/", O_RDONLY | O_DIRECTORY);  // no /dev/null
  if (opened == descriptor) return true;
  if (opened >= 0) close(opened);
  return false;
}

}  // namespace

void StartProcess() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat status {};
    if (fstat(descriptor, &status) == 0 || errno != EBADF) continue;
    if (descriptor == STDOUT_FILENO) output_closed_at_start = true;
    // Without a stand-in the create could be given this number: end before touching anything.
    if (!OpenInPlace(descriptor)) std::exit(EXIT_FAILURE);
  }
  StartSignals();
  StartLocaleText();
}

bool StandardOutputClosedAtStart() {
  return output_closed_at_start;
}
