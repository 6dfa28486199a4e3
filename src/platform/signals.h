// Events from outside the program: the keyboard break, requests to end, job control.
//
// A break (Ctrl-C) is only noted; the console acts on it. Any other request to end the process
// puts the terminal back as it was found and then ends the process as that request ends it. A
// stop (Ctrl-Z) gives the terminal back for as long as the process is stopped. A request the
// program was started with orders to ignore stays ignored (as under nohup). A reader that goes
// away and a file-size limit do not end the process: the write fails and is reported.
#pragma once

// Installs the break handler and ignores SIGPIPE and SIGXFSZ. Called once at start, before any
// output.
void StartSignals();

// Puts a terminal on standard input into key mode (EnterKeyMode of linux/terminal_mode.h),
// together with the handlers that put it back when a signal ends or stops the process. True
// when standard input is a terminal.
bool EnterGuardedKeyMode();

// True once a break has arrived.
bool BreakRequested();

// Requests to end from outside (a kill, a hangup, and a fault signal such as SIGABRT sent by
// another process) wait while the files are between two states: from just before the rename
// until the new file is closed. ReleaseTermination acts on one that came meanwhile, and
// otherwise lets the next come in at once. A break is not held, nor a fault of the program
// itself. Nothing may be written to the console while they are held: a console that blocks
// would keep the files between two states.
void HoldTermination();
void ReleaseTermination();
