// The companions' host calls on Windows. The arguments come from the program's own UTF-16
// command line, split as Windows programs split it (CommandLineToArgvW), and are handed on as
// UTF-8; a name given as an argument is opened or created by that argument's own UTF-16, so no
// name is ever taken for another (the ANSI code page's best fit would make Łódź into Lódz).
// Only files are read or made: a device (CON, NUL.FON, COM1) or a folder is refused, and the
// refusal says which it is. Text for a console goes through WriteConsoleW as UTF-16, so it
// shows as it is whatever the console's code page; to a pipe or a file the UTF-8 bytes go as
// they are, the same bytes as on other systems. The reasons are the system's own texts.
#include "platform/tool_io.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/locale_text.h"
#include "platform/system_error_text.h"
#include "platform/windows/own_window.h"
#include "platform/windows/wide_path.h"

namespace {

constexpr const char* kDeviceReason = "the name of a device, not of a file";
constexpr const char* kFolderReason = "a folder, not a file";
constexpr const char* kPipeReason = "a pipe, not a file";

// The arguments: UTF-16 as the command line holds them, and UTF-8 as the program takes them.
wchar_t** wide_arguments = nullptr;
std::vector<std::string> utf8_arguments;
std::vector<char*> argument_pointers;

// Every UTF-16 unit and UTF-8 byte a call may take: a count that fits an int.
constexpr std::size_t kMostAtOnce = std::size_t{1} << 20;

std::string Utf8Of(const wchar_t* wide, std::size_t units) {
  if (units == 0 || units > kMostAtOnce) return std::string();
  // A half of a surrogate pair, which no UTF-8 holds, becomes U+FFFD.
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(units), nullptr, 0,
                                         nullptr, nullptr);
  std::string utf8(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(units), utf8.data(), length, nullptr,
                      nullptr);
  return utf8;
}

std::wstring WideOf(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > kMostAtOnce) return std::wstring();
  // A byte that begins no UTF-8 character becomes U+FFFD.
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(units > 0 ? static_cast<std::size_t>(units) : 0, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
  return wide;
}

// The system's wording of `code`, in UTF-8.
std::string SystemReason(DWORD code) {
  const char* text = SystemErrorText(code == 0 || code > 0xFFFC
                                         ? static_cast<std::uint16_t>(ERROR_GEN_FAILURE)
                                         : static_cast<std::uint16_t>(code));
  char utf8[3 * 512];
  std::size_t length = 0;
  EncodeLocaleText(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text), utf8,
                   sizeof utf8, length);
  return std::string(utf8, length);
}

// The UTF-16 of `name`: the argument's own when `name` is one of the arguments.
std::wstring WideName(const char* name) {
  for (std::size_t i = 0; i < utf8_arguments.size(); ++i)
    if (utf8_arguments[i].c_str() == name) return std::wstring(wide_arguments[i]);
  return WideOf(name);
}

bool IsAsciiLetter(wchar_t c, char upper) {
  return c == static_cast<wchar_t>(upper) || c == static_cast<wchar_t>(upper + ('a' - 'A'));
}

bool HasName(std::wstring_view base, const char* device) {
  if (base.size() != std::strlen(device)) return false;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const char d = device[i];
    if (d >= 'A' && d <= 'Z' ? !IsAsciiLetter(base[i], d) : base[i] != static_cast<wchar_t>(d))
      return false;
  }
  return true;
}

// Whether Windows takes the last part of `path` for a device, whatever its extension: CON,
// PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 (with ¹, ² and ³ too), CONIN$ and CONOUT$,
// blanks after the name ignored. Some systems take CON.FON for the console, others for a file
// of that name, which few programs can open; the programs take it for a device on all.
bool IsDeviceName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/:");
  std::wstring_view base(path);
  if (slash != std::wstring::npos) base.remove_prefix(slash + 1);
  base = base.substr(0, base.find_first_of(L".:"));
  while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (HasName(base, device)) return true;
  if (base.size() != 4 || !(HasName(base.substr(0, 3), "COM") || HasName(base.substr(0, 3), "LPT")))
    return false;
  const wchar_t digit = base[3];
  return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
         digit == L'\u00B3';
}

WidePath path;  // the file of ReadWholeInput or CreateWholeFile

// The path of `name` in the \\?\ form; false, with the reason, when it names a device or is no
// path. A name given in the \\?\ form is taken as it stands.
bool PathOfName(const char* name, std::string& reason) {
  const std::wstring wide = WideName(name);
  if (wide.rfind(L"\\\\?\\", 0) != 0 && IsDeviceName(wide)) {
    reason = kDeviceReason;
    return false;
  }
  switch (MakeWidePathOfWide(wide.data(), wide.size(), path)) {
    case WidePathKind::kMade:
      return true;
    case WidePathKind::kDevice:
      reason = kDeviceReason;
      return false;
    case WidePathKind::kUnusable:
      break;
  }
  reason = SystemReason(wide.empty() ? ERROR_INVALID_NAME : ERROR_FILENAME_EXCED_RANGE);
  return false;
}

// The reason that a name which could not be opened gives: a folder says so.
std::string ReasonNotOpened(DWORD code) {
  const DWORD attributes = GetFileAttributesW(path.chars);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return kFolderReason;
  return SystemReason(code);
}

// Whether `file` is a file on a disk; if not, what it is.
bool IsDiskFile(HANDLE file, std::string& reason) {
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      reason = kPipeReason;
      return false;
    default:
      reason = kDeviceReason;
      return false;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(file, &information) &&
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason = kFolderReason;
    return false;
  }
  return true;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Writes `text`, UTF-8, to the console `console` as UTF-16, a part at a time, each part whole
// characters; 0, or the system's code for the write that failed.
DWORD WriteConsoleText(HANDLE console, std::string_view text) {
  constexpr std::size_t kPart = 8192;
  while (!text.empty()) {
    std::size_t part = text.size();
    if (part > kPart) {
      part = kPart;
      // Back to the start of the character that the cut would split.
      while (part > kPart - 4 && (static_cast<unsigned char>(text[part]) & 0xC0) == 0x80) --part;
    }
    const std::wstring wide = WideOf(text.substr(0, part));
    std::size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                         &written, nullptr))
        return GetLastError();
      if (written == 0) return ERROR_WRITE_FAULT;  // no progress: no use trying again
      done += written;
    }
    text.remove_prefix(part);
  }
  return 0;
}

// Writes all of `bytes` to `handle`; 0, or the system's code for the write that failed.
DWORD WriteAll(HANDLE handle, std::string_view bytes) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  if (IsConsole(handle)) return WriteConsoleText(handle, bytes);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done,
                   static_cast<DWORD>(left < kMostAtOnce ? left : kMostAtOnce), &written, nullptr))
      return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;  // no progress: no use trying again
    done += written;
  }
  return 0;
}

}  // namespace

char** ToolArguments(int& argc, char** argv) {
  WaitAtExitInOwnWindow();
  int count = 0;
  wide_arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide_arguments == nullptr || count < 1) return argv;
  // Made once, whole, before any pointer into them is handed out.
  utf8_arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    utf8_arguments.push_back(Utf8Of(wide_arguments[i], std::wcslen(wide_arguments[i])));
  for (std::string& argument : utf8_arguments) argument_pointers.push_back(argument.data());
  argument_pointers.push_back(nullptr);
  argc = count;
  return argument_pointers.data();
}

bool StandardOutputIsTerminal() {
  return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

std::size_t TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO console{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &console)) return 0;
  const int columns = console.srWindow.Right - console.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

bool ReadWholeInput(const char* name, std::uint8_t* into, std::size_t room, std::uint64_t limit,
                    InputSize& size, std::string& reason) {
  size = InputSize{};
  HANDLE file = GetStdHandle(STD_INPUT_HANDLE);
  if (name != nullptr) {
    if (!PathOfName(name, reason)) return false;
    // Others may go on reading and writing it meanwhile, as with any viewer.
    file = CreateFileW(path.chars, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      reason = ReasonNotOpened(GetLastError());
      return false;
    }
    if (!IsDiskFile(file, reason)) {
      CloseHandle(file);
      return false;
    }
  }
  static char beyond[1 << 16];
  DWORD error = 0;
  char* at = nullptr;
  while (const std::size_t count =
             NextInputRead(size, into, room, limit, beyond, sizeof beyond, at)) {
    DWORD got = 0;
    if (!ReadFile(file, at, static_cast<DWORD>(count), &got, nullptr)) {
      error = GetLastError();
      // The end of a pipe whose writer has closed it.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) error = 0;
      break;
    }
    if (got == 0) break;
    size.bytes += got;
  }
  if (name != nullptr) CloseHandle(file);
  if (error != 0) reason = SystemReason(error);
  return error == 0;
}

bool WriteStandardOutput(std::string_view bytes, std::string& reason) {
  const DWORD error = WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
  if (error != 0) reason = SystemReason(error);
  return error == 0;
}

void WriteStandardError(std::string_view text) {
  WriteAll(GetStdHandle(STD_ERROR_HANDLE), text);
}

NewFileResult CreateWholeFile(const char* name, std::string_view bytes, std::string& reason) {
  if (!PathOfName(name, reason)) return NewFileResult::kFailed;
  // CREATE_NEW: an existing file is never replaced. DELETE, so that a file written in part can
  // be removed through this handle, and nothing that took its name meanwhile.
  HANDLE file = CreateFileW(path.chars, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    reason = ReasonNotOpened(error);
    // A folder at the name is told as a folder, as the other calls tell it.
    if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && reason != kFolderReason)
      return NewFileResult::kExists;
    return NewFileResult::kFailed;
  }
  const DWORD error = IsDiskFile(file, reason) ? WriteAll(file, bytes) : ERROR_INVALID_FUNCTION;
  if (error != 0) {
    // A file written in part is no whole file, and would stand in the way of the next try.
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    if (reason.empty()) reason = SystemReason(error);
  }
  CloseHandle(file);
  return error == 0 ? NewFileResult::kWritten : NewFileResult::kFailed;
}
