/*
 * Puts the console back first, because std::exit does not return.
 */
#include "platform/process_exit.h"

#include <cstdlib>

#include "platform/console.h"

void EndProcess(int status) {
  RestoreConsole();
  std::exit(status);
}
