// What the process sets up first on Windows. A standard handle that is missing is no danger
// here: files get handles of their own, never the number of a standard one, so nothing is put
// in its place.
#include "platform/process_start.h"

#include "platform/locale_text.h"

void StartProcess() {
  StartLocaleText();
}
