#include "platform/console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/pending_io_error.h"
#include "platform/process_exit.h"

namespace {

volatile sig_atomic_t break_requested = 0;

// Set once the terminal is in key mode; read by the termination handlers.
volatile sig_atomic_t terminal_changed = 0;
bool key_mode_tried = false;
bool input_is_terminal = false;
termios saved_settings{};

// Keys already read but not yet given: the scan code after a zero, or the key behind an
// Escape that started no sequence.
std::uint8_t queued_keys[2];
int queued_count = 0;

// How long the bytes of one escape sequence may stand apart; a lone Escape waits this long.
constexpr int kSequenceGapMs = 50;

void WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(STDOUT_FILENO, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a closed output must not stop the conversion
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void OnBreak(int) {
  break_requested = 1;
}

// SIGTERM, SIGHUP, SIGQUIT: leave the terminal as it was found, then end as the signal ends.
void OnTermination(int signal_number) {
  if (terminal_changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void ActOnBreak() {
  if (!break_requested) return;
  WriteAll("^C\r\n", 4);
  EndProcess(255);
}

// Without echo, one key at a time. Ctrl-C still raises the break signal, and Enter arrives
// as the carriage return it is.
void EnterKeyMode() {
  if (key_mode_tried) return;
  key_mode_tried = true;
  if (tcgetattr(STDIN_FILENO, &saved_settings) != 0) return;
  input_is_terminal = true;
  termios keys = saved_settings;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  keys.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  terminal_changed = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &keys) != 0) terminal_changed = 0;
}

// One byte of input. 1: got it; 0: none came within `timeout_ms` (-1 waits for ever);
// -1: the input ended or failed. A break is acted on while waiting.
int ReadByte(std::uint8_t& byte, int timeout_ms) {
  for (;;) {
    ActOnBreak();
    if (timeout_ms >= 0) {
      pollfd ready{STDIN_FILENO, POLLIN, 0};
      int n = poll(&ready, 1, timeout_ms);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) return 0;
    }
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    return got == 1 ? 1 : -1;
  }
}

// PC scan codes of the keys that terminals send as escape sequences.
constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kHome = 0x47,
                       kEnd = 0x4F, kPageUp = 0x49, kPageDown = 0x51, kInsert = 0x52,
                       kDelete = 0x53, kF1 = 0x3B, kF11 = 0x85, kF12 = 0x86;

std::uint8_t ScanCodeOfFinal(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF1 + 1;
    case 'R':
      return kF1 + 2;
    case 'S':
      return kF1 + 3;
    default:
      return 0;
  }
}

// "ESC [ n ~" keys by their number n.
std::uint8_t ScanCodeOfTilde(int number) {
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<std::uint8_t>(kF1 + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(kF1 + 5 + number - 17);
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return 0;
  }
}

// Reads what follows an Escape on a terminal. Gives the scan code of a known key, 0 for a
// sequence of no known key (swallowed whole), or sets `lone` when the Escape stands alone.
std::uint8_t ReadEscapeSequence(bool& lone) {
  lone = false;
  std::uint8_t byte;
  int got = ReadByte(byte, kSequenceGapMs);
  if (got <= 0) {
    lone = true;
    return 0;
  }
  if (byte == 'O') {  // SS3: ESC O A .. ESC O S
    if (ReadByte(byte, kSequenceGapMs) <= 0) return 0;
    return ScanCodeOfFinal(byte);
  }
  if (byte != '[') {  // Alt and a key: the Escape, then that key
    lone = true;
    queued_keys[queued_count++] = byte;
    return 0;
  }
  // CSI: parameters, then one final byte. The console of Linux sends F1-F5 as ESC [ [ A-E.
  int number = 0;
  bool first_parameter = true;
  for (int length = 0; length < 16; ++length) {
    if (ReadByte(byte, kSequenceGapMs) <= 0) return 0;
    if (length == 0 && byte == '[') {
      if (ReadByte(byte, kSequenceGapMs) <= 0) return 0;
      return (byte >= 'A' && byte <= 'E') ? static_cast<std::uint8_t>(kF1 + byte - 'A') : 0;
    }
    if (byte >= '0' && byte <= '9') {
      if (first_parameter) number = number * 10 + (byte - '0');
    } else if (byte == ';') {
      first_parameter = false;  // a modifier (Shift, Ctrl) follows; the key stays the same
    } else if (byte >= 0x40 && byte <= 0x7E) {
      return byte == '~' ? ScanCodeOfTilde(number) : ScanCodeOfFinal(byte);
    } else if (byte < 0x20 || byte > 0x3F) {
      return 0;
    }
  }
  return 0;
}

}  // namespace

void StartConsole() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnBreak;  // no SA_RESTART: a waiting key read wakes up for the break
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnTermination;
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal_number, &action, nullptr);
  // A reader that went away must not end the run between the rename and the new file.
  signal(SIGPIPE, SIG_IGN);
}

void ConsoleWrite(std::string_view text) {
  if (!IoErrorIsPending()) WriteAll(text.data(), text.size());
  ActOnBreak();
}

void ConsoleLineEnd() {
  ConsoleWrite("\r\n");
}

bool ConsoleReadKey(std::uint8_t& key) {
  ActOnBreak();
  if (queued_count > 0) {
    key = queued_keys[0];
    queued_keys[0] = queued_keys[1];
    --queued_count;
    return true;
  }
  EnterKeyMode();
  for (;;) {
    std::uint8_t byte;
    if (ReadByte(byte, -1) < 0) return false;
    if (!input_is_terminal || byte != 0x1B) {
      key = byte;
      return true;
    }
    bool lone = false;
    std::uint8_t scan_code = ReadEscapeSequence(lone);
    if (lone) {
      key = 0x1B;
      return true;
    }
    if (scan_code != 0) {
      key = 0;
      queued_keys[queued_count++] = scan_code;
      return true;
    }
  }
}

void RestoreConsole() {
  if (terminal_changed) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    terminal_changed = 0;
  }
}
