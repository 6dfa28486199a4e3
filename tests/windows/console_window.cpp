// fonconv.exe in a console window of wine's (under Xvfb), as a user meets it: keys typed ahead
// of the answer are dropped when the run ends, so that the Command Prompt never gets them; a
// program that is alone on its console (started from Explorer) waits for a key before its
// window closes, and one that shares its console (started from a Command Prompt) does not.
// Keys are put into the console's input as the keyboard puts them (WriteConsoleInputW).
//   console_window.exe FOLDER-OF-FONCONV.EXE
// Exit status 0 when all holds, 1 when not, 77 when there is no console window to be had.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void Check(bool holds, const char* what) {
  std::printf("%s: %s\n", holds ? "ok" : "FAILED", what);
  if (!holds) ++failures;
}

// A key pressed and let go.
void TypeKey(HANDLE input, wchar_t c) {
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    key.bKeyDown = i == 0;
    key.wRepeatCount = 1;
    key.uChar.UnicodeChar = c;
    key.wVirtualKeyCode = static_cast<WORD>(VkKeyScanW(c) & 0xFF);
  }
  DWORD written = 0;
  WriteConsoleInputW(input, records, 2, &written);
}

HANDLE ConsoleInput() {
  return CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

DWORD PendingEvents(HANDLE input) {
  DWORD count = 0;
  GetNumberOfConsoleInputEvents(input, &count);
  return count;
}

bool Start(const std::wstring& command, const std::wstring& folder, DWORD flags,
           PROCESS_INFORMATION& process) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring line = command;
  return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        folder.c_str(), &startup, &process) != 0;
}

DWORD EndOf(PROCESS_INFORMATION& process, DWORD wait_ms) {
  DWORD status = STILL_ACTIVE;
  if (WaitForSingleObject(process.hProcess, wait_ms) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &status);
  return status;
}

void Close(PROCESS_INFORMATION& process) {
  TerminateProcess(process.hProcess, 99);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

std::wstring Wide(const char* text) {
  std::wstring wide;
  for (const char* c = text; *c != '\0'; ++c) wide += static_cast<wchar_t>(*c);
  return wide;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::wstring fonconv = L"\"" + Wide(argv[1]) + L"\\fonconv.exe\"";
  // A console window of this program's own, which the runs below share or not.
  FreeConsole();
  if (!AllocConsole()) {
    std::printf("SKIP: no console window (a display is needed: xvfb-run)\n");
    return 77;
  }
  HANDLE input = ConsoleInput();
  TypeKey(input, L'x');
  if (PendingEvents(input) != 2) {
    std::printf("SKIP: this console takes no keys\n");
    return 77;
  }
  FlushConsoleInputBuffer(input);

  // A scratch folder with a phonebook of 200 empty entries, which converts.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"fonconv-window-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring phone = folder + L"\\PHONE.FON";
  HANDLE file = CreateFileW(phone.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  static char entries[23600];
  DWORD written = 0;
  WriteFile(file, entries, sizeof entries, &written, nullptr);
  CloseHandle(file);

  // Y, then keys typed ahead of the end: the answer converts, the rest is gone after the run.
  for (wchar_t c : std::wstring(L"yecho typed-ahead\r")) TypeKey(input, c);
  PROCESS_INFORMATION run{};
  Check(Start(fonconv + L" phone", folder, 0, run), "fonconv starts in this console");
  const DWORD status = EndOf(run, 30000);
  Close(run);
  Check(status == 0, "the run ends, without waiting: it shares its console");
  Check(GetFileAttributesW((folder + L"\\PHONE.OLD").c_str()) != INVALID_FILE_ATTRIBUTES,
        "Y typed ahead answered: PHONE.OLD is there");
  Check(PendingEvents(input) == 0, "the keys typed after the answer were dropped");

  // Alone on a console of its own, as from Explorer: the usage, then the wait for a key.
  PROCESS_INFORMATION alone{};
  Check(Start(fonconv, folder, CREATE_NEW_CONSOLE, alone), "fonconv starts in a console of its own");
  Check(EndOf(alone, 3000) == STILL_ACTIVE, "alone on its console, it waits for a key");
  FreeConsole();
  if (AttachConsole(alone.dwProcessId)) {
    HANDLE its_input = ConsoleInput();
    TypeKey(its_input, L'q');
    CloseHandle(its_input);
  }
  const DWORD alone_status = EndOf(alone, 10000);
  Close(alone);
  Check(alone_status == 0, "a key closes it, with the usage's status");

  DeleteFileW((folder + L"\\PHONE.FON").c_str());
  DeleteFileW((folder + L"\\PHONE.OLD").c_str());
  RemoveDirectoryW(folder.c_str());
  return failures == 0 ? 0 : 1;
}
