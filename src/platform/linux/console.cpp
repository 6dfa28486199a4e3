#include "platform/console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/linux/standard_output.h"
#include "platform/linux/write_all.h"
#include "platform/locale_text.h"
#include "platform/pending_io_error.h"
#include "platform/process_exit.h"
#include "platform/signals.h"

namespace {

bool input_is_terminal = false;

// Bytes read but given back, to be read again before any new one: a stack, the next on top.
std::uint8_t unread_bytes[MB_LEN_MAX];
std::size_t unread_count = 0;

// The scan code that follows the zero of a key without a character.
std::uint8_t queued_scan_code = 0;
bool scan_code_queued = false;

constexpr std::uint8_t kEscape = 0x1B;
// How long the bytes of an escape sequence may stand apart; a lone Escape waits this long.
constexpr int kSequenceGapMs = 50;
constexpr int kWaitForEver = -1;

std::uint16_t write_error = 0;  // the errno of the first failed write, or 0

// Standard output, whole. A closed output (a pipe without a reader, a full disk, `>&-`) must
// not stop the conversion: the first write that fails is only noted.
void WriteOutput(const char* data, std::size_t size) {
  const int error = StandardOutputClosedAtStart() ? EBADF : WriteAll(STDOUT_FILENO, data, size);
  if (write_error == 0) write_error = static_cast<std::uint16_t>(error);
}

// True for the bytes that a terminal in 8-bit mode takes as C1 controls (0x9B begins a
// control sequence, as ESC [ does). In the C locale they would reach it raw, being code page
// 437's letters there.
bool IsC1Control(std::uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F;
}

// Code-page-437 text, written in the locale's character set. A character that set lacks is
// shown as a question mark; none is lacking in UTF-8. The C locale passes every byte as it is,
// as the console always did, but for the C1 controls, which are shown as question marks too.
void WriteText(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<std::uint8_t>(c);
        return byte < 0x80 || (LocaleTextIsAscii() && !IsC1Control(byte));
      })) {
    WriteOutput(text.data(), text.size());
    return;
  }
  char buffer[256];
  std::size_t used = 0;
  for (char c : text) {
    const auto character = static_cast<std::uint8_t>(c);
    std::size_t length = 0;
    if (character < 0x80) {
      buffer[used++] = c;
    } else if (LocaleTextIsAscii() && IsC1Control(character)) {
      buffer[used++] = '?';
    } else if (EncodeLocaleText(&character, 1, buffer + used, sizeof buffer - used, length)) {
      used += length;
    } else {
      buffer[used++] = '?';
    }
    if (used > sizeof buffer - MB_LEN_MAX) {
      WriteOutput(buffer, used);
      used = 0;
    }
  }
  WriteOutput(buffer, used);
}

void ActOnBreak() {
  if (!BreakRequested()) return;
  WriteOutput("^C\r\n", 4);
  EndProcess(255);
}

// Waits until standard input has a byte (or its end), or `timeout_ms` passes (kWaitForEver
// waits for ever); gives poll's answer. A break is acted on however it comes: the break signal
// is blocked from the test of the mark until the wait, which lets it in, so one that comes
// between the two wakes the wait at once instead of being noticed only at the next key.
int WaitForInput(int timeout_ms) {
  sigset_t interrupt, outside;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &outside);
  if (BreakRequested()) {
    sigprocmask(SIG_SETMASK, &outside, nullptr);
    ActOnBreak();
  }
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  const timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  const int n = ppoll(&ready, 1, timeout_ms == kWaitForEver ? nullptr : &limit, &outside);
  const int saved_errno = errno;
  sigprocmask(SIG_SETMASK, &outside, nullptr);
  errno = saved_errno;
  return n;
}

// One byte of input. 1: got it; 0: none came within `timeout_ms` (kWaitForEver waits for
// ever); -1: the input ended or failed. A break is acted on while waiting.
int ReadByte(std::uint8_t& byte, int timeout_ms) {
  if (unread_count > 0) {
    byte = unread_bytes[--unread_count];
    return 1;
  }
  for (;;) {
    ActOnBreak();
    const int ready = WaitForInput(timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return 0;
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return 1;
    if (got < 0 && errno == EINTR) continue;
    // Standard input left non-blocking by whoever started the program: no key yet is not the
    // end of the input.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    return -1;
  }
}

// Puts bytes back in front of those still unread.
void ReadAgain(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = count; i-- > 0;) unread_bytes[unread_count++] = bytes[i];
}

// Reads the rest of the character of the locale's set that `first` begins. True with its
// code-page-437 form in `key`; false for a character that code page 437 lacks. Bytes that
// begin no character give their first byte as the code-page-437 character it is (a lone 0x98
// is ÿ), and the bytes after it are read again as the next keys. On a terminal a key is one
// keystroke however its bytes arrive: bytes that begin a character and stop short of its end,
// or that a byte not of it cuts short, are a part of one character, and give nothing. The rest
// of a character is waited for as long as it takes, on a terminal as from a pipe: its bytes may
// arrive apart (a slow link, a terminal that writes them one by one), and the continuation
// bytes of a character whose first byte came alone belong to that keystroke, never a key of
// their own (the last byte of Ø alone would be code page 437's ÿ, which answers Y).
bool ReadCharacter(std::uint8_t first, std::uint8_t& key) {
  std::uint8_t bytes[MB_LEN_MAX] = {first};
  std::size_t count = 1;
  for (;;) {
    switch (DecodeKeyBytes(bytes, count, input_is_terminal, key)) {
      case KeyBytes::kCharacter:
        return true;
      case KeyBytes::kNoCp437Form:
        return false;
      case KeyBytes::kIncomplete:
        if (count < MB_LEN_MAX && ReadByte(bytes[count], kWaitForEver) == 1) {
          ++count;
          continue;
        }
        if (input_is_terminal && count > 1) return false;
        break;
      case KeyBytes::kUndecodable:
        // On a terminal, bytes that began a character and one more that does not go on with
        // it: the first ones are a part of one character, and give nothing. So does the last
        // when it begins nothing of its own either (the end of a character that is none, such
        // as an overlong form); else it is the next key.
        if (input_is_terminal && count > 2) {
          std::uint8_t alone;
          if (DecodeKeyBytes(&bytes[count - 1], 1, true, alone) != KeyBytes::kUndecodable)
            ReadAgain(&bytes[count - 1], 1);
          return false;
        }
        break;
    }
    key = bytes[0];
    ReadAgain(bytes + 1, count - 1);
    return true;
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

// The byte that ends a control sequence.
bool IsFinalByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// A byte that can be no part of the sequence read so far (a control character, the first byte
// of a character of several bytes) ends it, as no known key, and is read again as the next key:
// the rest of a character must not be taken for a key of its own.
std::uint8_t EndsNoSequence(std::uint8_t byte) {
  ReadAgain(&byte, 1);
  return 0;
}

// Reads a control sequence after its "ESC [", to its final byte. Gives the scan code of a
// known key, or 0. The console of Linux sends F1-F5 as ESC [ [ A-E.
std::uint8_t ReadControlSequence() {
  // Above every key number; it keeps a long run of digits from overflowing.
  constexpr int kNumberCap = 1000;
  std::uint8_t byte;
  int number = 0;
  bool first_parameter = true;
  for (bool first_byte = true;; first_byte = false) {
    if (ReadByte(byte, kSequenceGapMs) != 1) return 0;
    if (first_byte && byte == '[') {
      if (ReadByte(byte, kSequenceGapMs) != 1) return 0;
      if (!IsFinalByte(byte)) return EndsNoSequence(byte);
      return (byte >= 'A' && byte <= 'E') ? static_cast<std::uint8_t>(kF1 + byte - 'A') : 0;
    }
    if (byte >= '0' && byte <= '9') {
      if (first_parameter) number = std::min(number * 10 + (byte - '0'), kNumberCap);
    } else if (byte == ';') {
      first_parameter = false;  // a modifier (Shift, Ctrl) follows; the key stays the same
    } else if (IsFinalByte(byte)) {
      return byte == '~' ? ScanCodeOfTilde(number) : ScanCodeOfFinal(byte);
    } else if (byte < 0x20 || byte > 0x3F) {
      return EndsNoSequence(byte);
    }
  }
}

// What an Escape on a terminal began.
enum class Escape {
  kLone,      // nothing followed it at once: the Escape key
  kScanCode,  // a key without a character, whose scan code is given
  kNothing,   // a key that answers nothing: one with Alt, or one of no known scan code
};

// Reads what follows an Escape on a terminal, to the end of the key it belongs to.
Escape ReadEscapeSequence(std::uint8_t& scan_code) {
  scan_code = 0;
  std::uint8_t byte;
  if (ReadByte(byte, kSequenceGapMs) != 1) return Escape::kLone;
  // Escape again: Alt with a key that itself begins with Escape.
  while (byte == kEscape) {
    if (ReadByte(byte, kSequenceGapMs) != 1) return Escape::kNothing;
  }
  if (byte == 'O') {  // SS3: ESC O A .. ESC O S; ESC O alone is Alt+O
    if (ReadByte(byte, kSequenceGapMs) != 1) return Escape::kNothing;
    scan_code = IsFinalByte(byte) ? ScanCodeOfFinal(byte) : EndsNoSequence(byte);
  } else if (byte == '[') {
    scan_code = ReadControlSequence();
  } else {
    // Escape and another key at once: that key pressed with Alt. Such a key has no
    // character, so the whole character is passed over and never answers as its letter.
    std::uint8_t ignored;
    ReadCharacter(byte, ignored);
  }
  return scan_code != 0 ? Escape::kScanCode : Escape::kNothing;
}

}  // namespace

void StartConsole() {
  CatchBreak();
}

void ConsoleWrite(std::string_view text) {
  if (!IoErrorIsPending()) WriteText(text);
  ActOnBreak();
}

void ConsoleLineEnd() {
  ConsoleWrite("\r\n");
}

void ConsoleHostLineEnd() {
  ConsoleWrite("\n");
}

bool ConsoleIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

std::uint16_t ConsoleWriteError() {
  return write_error;
}

void ErrorWrite(std::string_view text) {
  WriteAll(STDERR_FILENO, text.data(), text.size());  // a message that fails is lost
}

bool ConsoleReadKey(std::uint8_t& key) {
  ActOnBreak();
  if (scan_code_queued) {
    key = queued_scan_code;
    scan_code_queued = false;
    return true;
  }
  input_is_terminal = EnterGuardedKeyMode();
  for (;;) {
    std::uint8_t byte;
    if (ReadByte(byte, kWaitForEver) != 1) return false;
    if (input_is_terminal && byte == kEscape) {
      switch (ReadEscapeSequence(queued_scan_code)) {
        case Escape::kLone:
          key = kEscape;
          return true;
        case Escape::kScanCode:
          key = 0;
          scan_code_queued = true;
          return true;
        case Escape::kNothing:
          continue;
      }
    }
    if (ReadCharacter(byte, key)) return true;
  }
}
