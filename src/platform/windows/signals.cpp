// Requests to end on Windows: the console closes, the user logs off, the system shuts down.
// Each reaches the console's event handler (console.cpp) on a thread of its own. While the
// files are between two states the handler waits here until the run lets go; the system then
// ends the process as it would have. The break (Ctrl-C) is the console's, and is not held.
#include "platform/signals.h"

#include <windows.h>

#include "platform/windows/held_termination.h"

namespace {

// Set while requests wait: from just before the rename until the new file is closed.
HANDLE released = CreateEventW(nullptr, TRUE, TRUE, nullptr);

}  // namespace

void HoldTermination() {
  ResetEvent(released);
}

void ReleaseTermination() {
  SetEvent(released);
}

void AwaitTerminationRelease() {
  // The system ends a process whose handler takes longer than a few seconds anyway; the run
  // lets go after about a millisecond of file work.
  WaitForSingleObject(released, INFINITE);
}
