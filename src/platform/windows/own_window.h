// The console window that a program started from Explorer gets for itself.
#pragma once

// Starts the wait below for the end of the process (atexit), once. Called at start.
void WaitAtExitInOwnWindow();

// When the program is the only process on its console, with the console for both its input
// and its output (started by a double-click, or with a file dropped on it, rather than from a
// Command Prompt, a pipe or a script), the window closes as the program ends: there it asks
// "Press any key to close this window." and waits for a key first. Nothing elsewhere.
void WaitIfOwnWindow();

// The program ends without the wait: a break (Ctrl-C) asked it to end at once.
void EndWithoutWaiting();
