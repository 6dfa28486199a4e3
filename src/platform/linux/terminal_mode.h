// Key mode of a terminal on standard input: one key at a time, without echo.
//
// The settings the terminal had are kept when key mode is entered and put back on every way
// out, by the console at the end and by the signal handlers (every routine here but
// EnterKeyMode may run in a signal handler). Stopping the process (Ctrl-Z) leaves key mode
// for as long as it is stopped; continuing it in the foreground enters key mode again.
#pragma once

// Puts a terminal on standard input into key mode, once; later calls only report. True when
// standard input is a terminal.
bool EnterKeyMode();

// Puts the terminal back as it was found and discards the input not read, so that keys typed
// ahead do not reach the shell. Key mode is over for good.
void RestoreTerminal();

// Before the process stops: the terminal as it was found, keys typed ahead kept.
void SuspendKeyMode();

// After the process continued: key mode again, when it was in use and the process is in the
// terminal's foreground (a process continued in the background waits for the terminal first).
void ResumeKeyMode();
