// The one list of the signals that end a process, for the Linux units that act on them
// (signals.cpp, and any unit that must clean up before such a signal ends the program).
#pragma once

#include <signal.h>

// Calls `act` for each signal whose default action ends the process: SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSTKFLT, SIGIO, SIGPWR, the
// fault signals (SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS) and the real-time
// signals. SIGPIPE and SIGXFSZ are not among them: every program ignores them (StartSignals).
void ForEachEndingSignal(void (*act)(int signal_number));

// The signals HoldTermination blocks: the ending signals, the terminal's stop signals (SIGTSTP,
// SIGTTIN, SIGTTOU) and SIGCONT, whose handler would interrupt a call.
void HeldSignals(sigset_t& held);
