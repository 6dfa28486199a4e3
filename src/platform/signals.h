// Events from outside the program: the keyboard break, requests to end, job control. One
// policy for every program (fonconv and its companions).
//
// A reader that goes away and a file-size limit never end a program: SIGPIPE and SIGXFSZ are
// ignored from the start, so the write fails (EPIPE, EFBIG) and is reported. A request the
// program was started with orders to ignore stays ignored (as under nohup). In fonconv a break
// (Ctrl-C) is only noted; the console acts on it. Any other request to end the process puts
// the terminal back as it was found and then ends the process as that request ends it. A stop
// (Ctrl-Z) gives the terminal back for as long as the process is stopped.
#pragma once

// Ignores SIGPIPE and SIGXFSZ. Every program calls it at start (StartProcess), before any
// output.
void StartSignals();

// fonconv's break: installs the handler that notes Ctrl-C (BreakRequested). Called by the
// console at start, before any output.
void CatchBreak();

// Puts a terminal on standard input into key mode (EnterKeyMode of linux/terminal_mode.h),
// together with the handlers that put it back when a signal ends or stops the process. True
// when standard input is a terminal.
bool EnterGuardedKeyMode();

// True once a break has arrived.
bool BreakRequested();

// While the files are between two states (fonconv: from just before the rename until the new
// file is closed; fonbuild: while its temporary file exists) nothing from outside may end,
// stop or interrupt the program: every signal that ends a process, the break among them, the
// terminal's stop signals and the continue signal are blocked, and wait. ReleaseTermination
// lets them in: each acts then as it would have (a request to end ends the process, the
// terminal restored first; a stop stops it; a break is noted, and acted on at the console's
// next output). A fault of the program itself still ends it where it happens: the system lets
// a fault it raises through whatever is blocked. Nothing may be written to the console while
// they are held: a console that blocks would keep the files between two states. On Windows
// the console's close, the log-off and the shut-down wait in the same way.
void HoldTermination();
void ReleaseTermination();
