#include "platform/process_exit.h"

#include <cstdlib>

#include "platform/signals.h"
#include "platform/linux/terminal_mode.h"

void EndProcess(int status) {
  ReleaseTermination();
  RestoreTerminal();
  std::exit(status);
}
