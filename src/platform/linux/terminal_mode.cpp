#include "platform/linux/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool key_mode_tried = false;
bool input_is_terminal = false;
termios found_settings{};
termios key_settings{};

// Read by the signal handlers. `wanted`: the console is in key mode; `applied`: the terminal
// holds the key settings now.
volatile sig_atomic_t key_mode_wanted = 0;
volatile sig_atomic_t key_mode_applied = 0;

// A change of settings from the background stops the process until it is in the foreground
// (SIGTTOU); the call is then interrupted by the continue handler and made again.
bool SetSettings(const termios& settings, int when) {
  for (;;) {
    if (tcsetattr(STDIN_FILENO, when, &settings) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// TCSAFLUSH also discards the input received but not read.
void PutBackFoundSettings(int when) {
  if (!key_mode_applied) return;
  const int saved_errno = errno;
  SetSettings(found_settings, when);
  key_mode_applied = 0;
  errno = saved_errno;
}

}  // namespace

// Without echo, one key at a time. Ctrl-C still raises the break signal and Ctrl-Z the stop
// signal; Ctrl-\ is an ordinary key, as on the console the program comes from, and Enter
// arrives as the carriage return it is.
bool EnterKeyMode() {
  if (key_mode_tried) return input_is_terminal;
  key_mode_tried = true;
  if (tcgetattr(STDIN_FILENO, &found_settings) != 0) return false;
  input_is_terminal = true;
  key_settings = found_settings;
  key_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  key_settings.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  key_settings.c_cc[VMIN] = 1;
  key_settings.c_cc[VTIME] = 0;
  key_settings.c_cc[VQUIT] = _POSIX_VDISABLE;
  key_mode_wanted = 1;
  key_mode_applied = 1;
  if (!SetSettings(key_settings, TCSANOW)) key_mode_applied = 0;
  return true;
}

void RestoreTerminal() {
  key_mode_wanted = 0;
  PutBackFoundSettings(TCSAFLUSH);
}

void SuspendKeyMode() {
  PutBackFoundSettings(TCSANOW);
}

void ResumeKeyMode() {
  if (!key_mode_wanted || key_mode_applied) return;
  int saved_errno = errno;
  if (tcgetpgrp(STDIN_FILENO) == getpgrp() && SetSettings(key_settings, TCSANOW))
    key_mode_applied = 1;
  errno = saved_errno;
}
