#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/ending_signals.h"
#include "platform/linux/terminal_mode.h"

namespace {

volatile sig_atomic_t break_requested = 0;

// The signals whose default action ends the process, the real-time ones aside (their numbers
// are the C library's to give): the requests to end (a kill, a hangup, the break, timers,
// limits, power), and the fault signals (4 to 8, 11 and 31), which the system raises for a
// fault of the program itself and any other process may send. SIGPIPE and SIGXFSZ end no
// program here: they are ignored from the start.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
// The fault signals among them.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
// The terminal's stop signals (SIGSTOP, which no program can block, aside).
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Set while termination is held: the mask to put back, and whether it is held.
sigset_t mask_before_hold;
bool termination_held = false;

void SetDisposition(int signal_number, void (*handler)(int), struct sigaction* previous = nullptr) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;  // no SA_RESTART: a waiting key read wakes up for the break
  sigaction(signal_number, &action, previous);
}

void OnBreak(int) {
  break_requested = 1;
}

// Leaves the terminal as it was found, then ends as the signal ends: the default action runs
// as soon as the handler returns (or, for a fault of the program, at once again).
void OnEnd(int signal_number) {
  RestoreTerminal();
  SetDisposition(signal_number, SIG_DFL);
  raise(signal_number);
}

void OnStop(int) {
  const int saved_errno = errno;
  SuspendKeyMode();
  SetDisposition(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // the process stops here until it is continued
  SetDisposition(SIGTSTP, OnStop);
  // A process group without a shell to continue it is not stopped at all; key mode then
  // comes back here at once.
  ResumeKeyMode();
  errno = saved_errno;
}

void OnContinue(int) {
  ResumeKeyMode();
}

// A signal the program was started with orders to ignore stays ignored. (Every signal is
// blocked meanwhile, so none comes in between the two calls.)
void Catch(int signal_number, void (*handler)(int)) {
  struct sigaction previous {};
  SetDisposition(signal_number, handler, &previous);
  if (previous.sa_handler == SIG_IGN) sigaction(signal_number, &previous, nullptr);
}

void CatchToEnd(int signal_number) {
  if (signal_number != SIGINT) Catch(signal_number, OnEnd);  // the break has its own
}

}  // namespace

void ForEachEndingSignal(void (*act)(int signal_number)) {
  for (int signal_number : kEndingSignals) act(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) act(signal_number);
}

void HeldSignals(sigset_t& held) {
  sigemptyset(&held);
  for (int signal_number : kEndingSignals) sigaddset(&held, signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    sigaddset(&held, signal_number);
  for (int signal_number : kStopSignals) sigaddset(&held, signal_number);
  sigaddset(&held, SIGCONT);  // its handler puts key mode back, and would interrupt a call
}

void StartSignals() {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  // A reader that went away fails the write (EPIPE), and a file-size limit fails it (EFBIG),
  // rather than ending the program unreported, between the rename and the new file above all.
  SetDisposition(SIGPIPE, SIG_IGN);
  SetDisposition(SIGXFSZ, SIG_IGN);
  // A fault signal ends the program as its default action does, whatever a runtime of the
  // build (a sanitizer) would make of it, and puts back a terminal in key mode first.
  for (int signal_number : kFaultSignals) Catch(signal_number, OnEnd);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void CatchBreak() {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  Catch(SIGINT, OnBreak);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Until the terminal is changed, a request to end has nothing to put back, and its default
// action is all it needs: the handlers that restore the terminal are installed with key mode.
bool EnterGuardedKeyMode() {
  static bool guarded = false;
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);  // no signal between the change and its handlers
  const bool terminal = EnterKeyMode();
  if (terminal && !guarded) {
    guarded = true;
    ForEachEndingSignal(CatchToEnd);
    Catch(SIGTSTP, OnStop);
    SetDisposition(SIGCONT, OnContinue);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return terminal;
}

bool BreakRequested() {
  return break_requested != 0;
}

void HoldTermination() {
  if (termination_held) return;
  sigset_t held;
  HeldSignals(held);
  sigprocmask(SIG_BLOCK, &held, &mask_before_hold);
  termination_held = true;
}

// The signals that came meanwhile act as the mask is put back, before the call returns.
void ReleaseTermination() {
  if (!termination_held) return;
  termination_held = false;
  sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}
