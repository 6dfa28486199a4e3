// The console's input mode on Windows, for the end of the process.
#pragma once

// Puts the console's input mode back as the program found it. Safe to call at any time, also
// from the console's event handler.
void RestoreConsoleMode();
