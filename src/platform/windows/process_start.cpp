// What the process sets up first on Windows. A standard handle that is missing is no danger
// here: files get handles of their own, never the number of a standard one, so nothing is put
// in its place. A program with a console window of its own waits for a key as it ends.
#include "platform/process_start.h"

#include "platform/locale_text.h"
#include "platform/windows/own_window.h"

void StartProcess() {
  StartLocaleText();
  WaitAtExitInOwnWindow();
}
