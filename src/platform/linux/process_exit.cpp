/*
 * Lets held signals act and restores the terminal before exiting.
 */
#include "platform/process_exit.h"

#include <cstdlib>

#include "platform/linux/terminal_mode.h"
#include "platform/signals.h"

void EndProcess(int status) {
  ReleaseTermination();
  RestoreTerminal();
  std::exit(status);
}
