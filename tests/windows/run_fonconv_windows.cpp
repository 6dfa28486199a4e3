// The runner of the test programs on Windows: the same interface as on POSIX systems, on the
// Win32 calls. Names and arguments are UTF-8 here and UTF-16 for the system; a relative program
// name is found beside the test program itself.
#include <windows.h>

#include <stdexcept>
#include <thread>

#include "run_fonconv.h"

namespace {

// A run gets 30 seconds. RunFonconv then ends the process with status 9999, so a program that
// waits without end can't hold up the tests.
constexpr DWORD kRunTimeoutMs = 30000;

// Converts in two calls, the first only to count the units. The byte length is passed explicitly,
// so no terminator is counted in the result. Empty text returns early because the system call
// fails on a length of zero.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

// The \\?\ form of a path, so that the tests reach names past MAX_PATH too.
std::wstring LongPath(const std::string& path) {
  std::wstring wide = Wide(path);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  wchar_t full[32768];
  // On success the length leaves out the terminator; when the buffer is too small it is the size
  // needed. So 32768 or more means that the path did not fit, and 0 that the call failed.
  const DWORD length = GetFullPathNameW(wide.c_str(), 32768, full, nullptr);
  if (length == 0 || length >= 32768) throw std::runtime_error("GetFullPathNameW " + path);
  return L"\\\\?\\" + std::wstring(full, length);
}

// A name with a slash or backslash is used as given. A bare one is joined to this program's
// folder: from C:\t\tests.exe, fonconv.exe becomes C:\t\fonconv.exe.
std::wstring ProgramPath(const std::string& binary) {
  if (binary.find_first_of("/\\") != std::string::npos) return Wide(binary);
  wchar_t self[32768];
  const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
  std::wstring folder(self, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + Wide(binary);
}

// One argument as CommandLineToArgvW will take it back: quoted, with the backslashes before a
// quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote, so the run is held back until the next
    // character is known. For a\"b one backslash is pending at the quote and three are written,
    // which read back as a backslash and a literal quote; before any other character the run stays
    // as it was.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// Adds the tree below root to files, under names relative to root and joined with forward slashes.
// A folder gets the same "<dir>" mark that Put takes, then its contents by recursion. A folder
// that can't be searched adds nothing below it.
void ListInto(const std::string& root, const std::string& prefix, Files& files) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(
      (LongPath(prefix.empty() ? root : root + "/" + prefix) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Utf8(found.cFileName);
    if (name == "." || name == "..") continue;
    const std::string relative = prefix.empty() ? name : prefix + "/" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      files[relative] = "<dir>";
      ListInto(root, relative, files);
    } else {
      files[relative] = ReadFileBytes(root + "/" + relative);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Empties the folder depth first, since RemoveDirectoryW removes only an empty one. Failures are
// not reported.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = path + L"\\" + name;
      // DeleteFileW refuses a read-only file, so the attributes are cleared first.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(path.c_str());
}

// Reads a pipe to its end.
void Drain(HANDLE pipe, std::string& into) {
  // A pipe ends with a failed read once all its write handles are closed, a file with a successful
  // read of zero bytes. The loop stops on either, so ReadFileBytes can use it too.
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

}  // namespace

// Full sharing lets a file be read while another handle has it open, if that handle's own sharing
// allows reading. A file that can't be opened gives an empty string, just as an empty file does.
std::string ReadFileBytes(const std::string& path) {
  HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string content;
  Drain(file, content);
  CloseHandle(file);
  return content;
}

ScratchFolder::ScratchFolder() {
  static unsigned made = 0;
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  for (;;) {
    // The process id keeps test programs that run side by side apart, the counter the folders
    // within one. A name left over from an earlier process is passed over for the next number; any
    // other failure throws.
    const std::wstring name = std::wstring(temp) + L"fonconv-e2e-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++made);
    if (CreateDirectoryW(name.c_str(), nullptr)) {
      path_ = Utf8(name);
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("CreateDirectoryW");
  }
}

ScratchFolder::~ScratchFolder() {
  RemoveTree(LongPath(path_));
}

// Only the last part of a name is created, so a folder's entry must come before the entries inside
// it. An existing file is overwritten, while an existing folder throws.
void ScratchFolder::Put(const Files& files) const {
  for (const auto& [name, content] : files) {
    const std::wstring full = LongPath(path_ + "/" + name);
    if (content == "<dir>") {
      if (!CreateDirectoryW(full.c_str(), nullptr)) throw std::runtime_error("mkdir " + name);
      continue;
    }
    if (content.rfind("-> ", 0) == 0) throw std::runtime_error("no symbolic links here");
    HANDLE file = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("create " + name);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
  }
}

Files ScratchFolder::List() const {
  Files files;
  ListInto(path_, "", files);
  return files;
}

RunResult RunFonconv(const ScratchFolder& folder, const std::vector<std::string>& args,
                     const std::string& keys, const RunOptions& options) {
  // Refused before anything starts, so that a test that depends on such an option fails instead of
  // running without it.
  if (options.run_as != 0 || options.file_size_limit >= 0 || !options.when_printed.empty() ||
      options.on_stop || options.file_mask != -1)
    throw std::runtime_error("a run option that Windows does not offer");
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  if (!CreatePipe(&in_read, &in_write, &inherited, 65536) ||
      !CreatePipe(&out_read, &out_write, &inherited, 65536) ||
      !CreatePipe(&err_read, &err_write, &inherited, 65536))
    throw std::runtime_error("CreatePipe");
  // The child must not inherit this side's ends. With its own copy of in_write it would never see
  // the end of its input, even after this process closed the handle.
  for (HANDLE own : {in_write, out_read, err_read})
    SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);

  const std::wstring program = ProgramPath(options.binary);
  std::wstring command_line = Quoted(program);
  for (const std::string& a : args) command_line += L" " + Quoted(Wide(a));
  // The child inherits these variables; the test program drops them once it has started.
  std::vector<std::pair<std::string, std::string>> environment = options.environment;
  if (!options.fault.empty()) environment.emplace_back("FONCONV_FAULT", options.fault);
  for (const auto& [name, value] : environment)
    SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  // No console: the program writes its bytes to the pipes, in the OEM code page.
  // Under wine on a loaded machine a start now and then fails for a moment: it is tried again a
  // few times before the test is told, with the system's error code.
  bool started = false;
  DWORD start_error = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    // CreateProcessW may write into the command line, hence the mutable buffer. Handle inheritance
    // must be on for the child to get the three pipe ends. The working folder is passed as an
    // absolute path without the four characters of \\?\.
    started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                             CREATE_NO_WINDOW, nullptr, LongPath(folder.path()).substr(4).c_str(),
                             &startup, &process) != 0;
    if (!started) start_error = GetLastError();
  }
  for (const auto& [name, value] : environment)
    SetEnvironmentVariableW(Wide(name).c_str(), nullptr);
  // The child has its own copies by now. If the write ends stayed open here, Drain would wait
  // forever after the child had ended.
  for (HANDLE theirs : {in_read, out_write, err_write}) CloseHandle(theirs);
  if (!started) throw std::runtime_error("CreateProcessW: error " + std::to_string(start_error));

  RunResult result;
  // Each stream has its own reader, started before the keys are written, so the child can't block
  // on a full pipe while this side waits for something else.
  std::thread errors([&] { Drain(err_read, result.errors); });
  std::thread output([&] { Drain(out_read, result.output); });
  DWORD written = 0;
  if (!keys.empty())
    WriteFile(in_write, keys.data(), static_cast<DWORD>(keys.size()), &written, nullptr);
  // Closing gives the child the end of its input after the last key. With hold_input it stays open
  // until the child is done, so a read past the keys waits instead of ending.
  if (!options.hold_input) CloseHandle(in_write);
  if (WaitForSingleObject(process.hProcess, kRunTimeoutMs) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 9999);
  // The readers finish when the child's write ends close, and only after both joins are the texts
  // in result complete.
  output.join();
  errors.join();
  if (options.hold_input) CloseHandle(in_write);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  // Codes above the int range turn negative: an access violation, 0xC0000005, is reported as
  // -1073741819.
  result.status = static_cast<int>(status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(out_read);
  CloseHandle(err_read);
  return result;
}
