#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/terminal_mode.h"

namespace {

volatile sig_atomic_t break_requested = 0;

// The requests to end that come from outside, at any moment: these are held while the files
// are between two states. The faults of the program itself (SIGSEGV and the like, and SIGABRT
// from abort) are not: they must end it where they happen. A fault signal that another process
// sends (kill -ABRT, kill -SEGV) is no fault of this one, but a request to end like any other,
// and is held as they are; only the handler can tell the two apart, so these signals are not
// blocked but noted, and acted on when the files are no longer between two states.
sigset_t held_signals;
volatile sig_atomic_t termination_held = 0;
volatile sig_atomic_t held_fault_signal = 0;  // a fault signal sent from outside meanwhile

constexpr int kRequestsToEnd[] = {SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGIO,   SIGSTKFLT};
constexpr int kFaults[] = {SIGABRT, SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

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
// as soon as the handler returns.
void OnEnd(int signal_number) {
  RestoreTerminal();
  SetDisposition(signal_number, SIG_DFL);
  raise(signal_number);
}

// Sent by another process (kill, sigqueue, tgkill), and not raised by the kernel for a fault of
// this one, nor by the process itself (abort).
bool SentFromOutside(const siginfo_t* info) {
  const bool sent =
      info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL;
  return sent && info->si_pid != getpid();
}

void OnFault(int signal_number, siginfo_t* info, void*) {
  if (termination_held && SentFromOutside(info)) {
    held_fault_signal = signal_number;
    return;
  }
  OnEnd(signal_number);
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

}  // namespace

void StartSignals() {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  Catch(SIGINT, OnBreak);
  // A reader that went away must not end the run between the rename and the new file, and a
  // file-size limit must fail the write (EFBIG) rather than end the run unreported.
  SetDisposition(SIGPIPE, SIG_IGN);
  SetDisposition(SIGXFSZ, SIG_IGN);
  for (int signal_number : kFaults) {
    struct sigaction action {
    }, previous{};
    sigemptyset(&action.sa_mask);
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO;
    sigaction(signal_number, &action, &previous);
    if (previous.sa_handler == SIG_IGN) sigaction(signal_number, &previous, nullptr);
  }
  sigemptyset(&held_signals);
  for (int signal_number : kRequestsToEnd) sigaddset(&held_signals, signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    sigaddset(&held_signals, signal_number);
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
    for (int signal_number : kRequestsToEnd) Catch(signal_number, OnEnd);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
      Catch(signal_number, OnEnd);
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
  sigprocmask(SIG_BLOCK, &held_signals, nullptr);
  termination_held = 1;
}

void ReleaseTermination() {
  termination_held = 0;
  sigprocmask(SIG_UNBLOCK, &held_signals, nullptr);
  if (held_fault_signal != 0) OnEnd(held_fault_signal);
}
