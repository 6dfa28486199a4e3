// The window of a program that was started from Explorer. Windows gives such a program a
// console of its own, which closes with it: what it said last would vanish unread. A program
// started from a Command Prompt, PowerShell or a script shares the console with them, and a
// program whose input or output is a pipe or a file has nobody before a window to wait for.
#include "platform/windows/own_window.h"

#include <windows.h>

#include <cstdlib>

namespace {

bool wait_started = false;
volatile LONG ending_at_once = 0;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool OnlyProcessOnConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

void WaitAtExitInOwnWindow() {
  if (wait_started) return;
  wait_started = true;
  std::atexit(WaitIfOwnWindow);
}

void WaitIfOwnWindow() {
  if (InterlockedCompareExchange(&ending_at_once, 0, 0) != 0) return;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!IsConsole(input) || !IsConsole(output) || !OnlyProcessOnConsole()) return;
  static constexpr wchar_t kAsk[] = L"Press any key to close this window.";
  DWORD written = 0;
  WriteConsoleW(output, kAsk, sizeof kAsk / sizeof kAsk[0] - 1, &written, nullptr);
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  // One key, without echo, Ctrl-C among them; a key typed before the question was seen does not
  // answer it.
  constexpr DWORD kOff = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
  SetConsoleMode(input, mode & ~kOff);
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got)) break;
    if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  SetConsoleMode(input, mode);
  WriteConsoleW(output, L"\r\n", 2, &written, nullptr);
}

void EndWithoutWaiting() {
  InterlockedExchange(&ending_at_once, 1);
}
