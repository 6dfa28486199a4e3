/*
 * Lifts the termination hold and restores the console before std::exit, which never returns.
 */
#include "platform/process_exit.h"

#include <cstdlib>

#include "platform/signals.h"
#include "platform/windows/console_mode.h"

void EndProcess(int status) {
  ReleaseTermination();
  RestoreConsoleMode();
  std::exit(status);
}
