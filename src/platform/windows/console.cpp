// The console on Windows. To a console, text goes through WriteConsoleW as UTF-16, so the code
// page 437 characters show whatever code page the console has; to a pipe or a file it goes as
// bytes in the console's output code page (the OEM code page when there is no console), which
// is code page 437 itself on most systems. Keys come from ReadConsoleInputW with the console's
// echo and line input off, or byte by byte from a pipe or file. Ctrl-C and Ctrl-Break reach
// the handler of SetConsoleCtrlHandler, which runs on a thread of its own.
#include "platform/console.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/pending_io_error.h"
#include "platform/process_exit.h"
#include "platform/windows/console_mode.h"
#include "platform/windows/cp437_wide.h"
#include "platform/windows/held_termination.h"
#include "platform/windows/key_translation.h"
#include "platform/windows/own_window.h"

namespace {

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
bool output_known = false;
bool output_is_console = false;
UINT output_code_page = 437;

volatile LONG break_requested = 0;

// The break handler acts itself only while the run waits for a key; the lock keeps it from
// writing while the run writes.
SRWLOCK console_lock = SRWLOCK_INIT;
bool waiting_for_key = false;

bool key_mode_tried = false;
bool input_is_console = false;
DWORD saved_input_mode = 0;
volatile LONG input_mode_changed = 0;

// Keys read but not yet given: the scan code after a zero.
std::uint8_t queued_key = 0;
bool key_queued = false;

// What standard output is, asked at the first write (which may come before StartConsole).
void KnowOutput() {
  if (output_known) return;
  output_known = true;
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  output_is_console = GetConsoleMode(output, &mode) != 0;
  if (!output_is_console) {
    output_code_page = GetConsoleOutputCP();
    if (output_code_page == 0) output_code_page = GetOEMCP();
  }
}

DWORD write_error = 0;  // GetLastError of the first failed write, or 0

void NoteWriteError() {
  if (write_error == 0) write_error = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
}

void WriteBytes(const char* data, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(output, data, size, &written, nullptr) || written == 0) return NoteWriteError();
    data += written;
    size -= written;
  }
}

// A closed or failing output must not stop the conversion: what cannot be written is dropped.
void WriteText(const char* text, std::size_t size) {
  KnowOutput();
  wchar_t wide[256];
  while (size > 0) {
    const std::size_t part = size < 256 ? size : 256;
    const auto* chars = reinterpret_cast<const std::uint8_t*>(text);
    if (output_is_console) {
      const std::size_t units = WidenCp437(chars, part, wide, 256);
      DWORD written = 0;
      if (!WriteConsoleW(output, wide, static_cast<DWORD>(units), &written, nullptr))
        NoteWriteError();
    } else if (output_code_page == 437) {
      WriteBytes(text, static_cast<DWORD>(part));
    } else {
      const std::size_t units = WidenCp437(chars, part, wide, 256);
      char bytes[4 * 256];
      const int length = WideCharToMultiByte(output_code_page, 0, wide, static_cast<int>(units),
                                             bytes, sizeof bytes, nullptr, nullptr);
      if (length > 0) WriteBytes(bytes, static_cast<DWORD>(length));
    }
    text += part;
    size -= part;
  }
}

// Called with the lock held. Ends the process; no other output follows.
[[noreturn]] void ShowBreakAndEnd() {
  WriteText("^C\r\n", 4);
  EndWithoutWaiting();
  EndProcess(255);
}

void ActOnBreak() {
  if (InterlockedCompareExchange(&break_requested, 0, 0) == 0) return;
  AcquireSRWLockExclusive(&console_lock);
  ShowBreakAndEnd();
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      InterlockedExchange(&break_requested, 1);
      AcquireSRWLockExclusive(&console_lock);
      if (waiting_for_key) ShowBreakAndEnd();
      ReleaseSRWLockExclusive(&console_lock);
      return TRUE;
    default:
      // The console closes, or the user logs off: once the files are in a state to stop in,
      // the console as found, then the system's own handling, which ends the process.
      AwaitTerminationRelease();
      RestoreConsoleMode();
      return FALSE;
  }
}

void EnterKeyMode() {
  if (key_mode_tried) return;
  key_mode_tried = true;
  if (!GetConsoleMode(input, &saved_input_mode)) return;
  input_is_console = true;
  // Ctrl-C stays processed by the system, so that it reaches the break handler; keys come as
  // key events, not as the escape sequences of a virtual terminal.
  const DWORD off = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
  const DWORD keys = (saved_input_mode & ~off) | ENABLE_PROCESSED_INPUT;
  InterlockedExchange(&input_mode_changed, 1);
  if (!SetConsoleMode(input, keys)) InterlockedExchange(&input_mode_changed, 0);
}

// The next key from the console: false when the console cannot be read.
bool ReadConsoleKey(ConsoleKeys& keys) {
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got)) return false;
    if (got == 0 || record.EventType != KEY_EVENT) continue;
    keys = TranslateKeyEvent(record.Event.KeyEvent);
    if (keys.is_break) {
      InterlockedExchange(&break_requested, 1);
      return true;
    }
    if (keys.count > 0) return true;
  }
}

// The next byte of a pipe or file: false at its end.
bool ReadInputByte(std::uint8_t& byte) {
  DWORD got = 0;
  return ReadFile(input, &byte, 1, &got, nullptr) && got == 1;
}

}  // namespace

void StartConsole() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  KnowOutput();
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void ConsoleWrite(std::string_view text) {
  if (!IoErrorIsPending()) WriteText(text.data(), text.size());
  ActOnBreak();
}

bool ConsoleIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void ConsoleLineEnd() {
  ConsoleWrite("\r\n");
}

void ConsoleHostLineEnd() {
  ConsoleWrite("\r\n");
}

std::uint16_t ConsoleWriteError() {
  return static_cast<std::uint16_t>(write_error);
}

void ErrorWrite(std::string_view text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0)
      return;
    text.remove_prefix(written);
  }
}

bool ConsoleReadKey(std::uint8_t& key) {
  ActOnBreak();
  if (key_queued) {
    key_queued = false;
    key = queued_key;
    return true;
  }
  EnterKeyMode();
  AcquireSRWLockExclusive(&console_lock);
  waiting_for_key = true;
  ReleaseSRWLockExclusive(&console_lock);
  ActOnBreak();
  ConsoleKeys keys;
  bool got = false;
  if (input_is_console) {
    got = ReadConsoleKey(keys);
  } else {
    got = ReadInputByte(keys.bytes[0]);
    keys.count = 1;
  }
  AcquireSRWLockExclusive(&console_lock);
  waiting_for_key = false;
  ReleaseSRWLockExclusive(&console_lock);
  ActOnBreak();
  if (!got) return false;
  key = keys.bytes[0];
  if (keys.count == 2) {
    queued_key = keys.bytes[1];
    key_queued = true;
  }
  return true;
}

// The keys typed but not read go, as on Linux: typed ahead of the answer, they would reach the
// Command Prompt as its next command.
void RestoreConsoleMode() {
  if (InterlockedExchange(&input_mode_changed, 0) == 0) return;
  SetConsoleMode(input, saved_input_mode);
  FlushConsoleInputBuffer(input);
}
