// The test plan of the Windows build: the file calls of src/platform/windows/system_calls.h as
// the test build fonconv_faulty.exe makes them. Only this build reads its environment:
//
//   FONCONV_FAULT  a list of OPERATION:N:WHAT, separated by commas. OPERATION names a call
//                  (the names below), N is its 1-based call in the run, and WHAT a Windows
//                  error name (ERROR_DISK_FULL, ...), "short" (a read or write of half the
//                  bytes asked for) or "pause": the call waits, then goes on. A pause sets the
//                  event named fonconv-fault-pause-PID, where the test made one, so that the
//                  test acts while the run is there, and lasts two seconds.
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/windows/system_calls.h"

namespace {

enum Operation {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSync,
  kClose,
  kRename,
  kQuery,
  kLink,
  kUnlink,
  kOperationCount
};
const char* const kOperationNames[kOperationCount] = {"open",  "create", "read",  "write",
                                                      "sync",  "close",  "rename", "query",
                                                      "link", "unlink"};
constexpr DWORD kShort = 0xFFFFFFFF;
constexpr DWORD kPause = 0xFFFFFFFE;

struct Fault {
  int operation = -1;
  long call = 0;
  DWORD what = 0;
};

struct Plan {
  bool read = false;
  Fault faults[8];
  int fault_count = 0;
  long calls[kOperationCount] = {};
};
Plan plan;

DWORD ErrorNamed(const char* name) {
  static const struct {
    const char* name;
    DWORD value;
  } kErrors[] = {
      {"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED},
      {"ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION},
      {"ERROR_DISK_FULL", ERROR_DISK_FULL},
      {"ERROR_WRITE_PROTECT", ERROR_WRITE_PROTECT},
      {"ERROR_NOT_READY", ERROR_NOT_READY},
      {"ERROR_CRC", ERROR_CRC},
      {"ERROR_GEN_FAILURE", ERROR_GEN_FAILURE},
      {"ERROR_INVALID_FUNCTION", ERROR_INVALID_FUNCTION},
      {"ERROR_ALREADY_EXISTS", ERROR_ALREADY_EXISTS},
      {"ERROR_FILE_EXISTS", ERROR_FILE_EXISTS},
      {"short", kShort},
      {"pause", kPause},
  };
  for (const auto& e : kErrors)
    if (std::strcmp(e.name, name) == 0) return e.value;
  return ERROR_GEN_FAILURE;
}

void ReadFault(char* text) {
  char* call = std::strchr(text, ':');
  if (call == nullptr) return;
  *call++ = '\0';
  char* what = std::strchr(call, ':');
  if (what == nullptr || plan.fault_count == 8) return;
  *what++ = '\0';
  Fault& fault = plan.faults[plan.fault_count++];
  for (int op = 0; op < kOperationCount; ++op)
    if (std::strcmp(text, kOperationNames[op]) == 0) fault.operation = op;
  fault.call = std::atol(call);
  fault.what = ErrorNamed(what);
}

void ReadPlan() {
  plan.read = true;
  const char* text = std::getenv("FONCONV_FAULT");
  if (text == nullptr) return;
  static char copy[256];
  std::strncpy(copy, text, sizeof copy - 1);
  for (char* part = std::strtok(copy, ","); part != nullptr; part = std::strtok(nullptr, ","))
    ReadFault(part);
}

void Pause() {
  wchar_t name[64];
  std::swprintf(name, 64, L"fonconv-fault-pause-%lu", GetCurrentProcessId());
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name); event != nullptr) {
    SetEvent(event);
    CloseHandle(event);
  }
  Sleep(2000);
}

// What this call of `operation` is to do: 0 to go on, else an error code or kShort.
DWORD Planned(Operation operation) {
  if (!plan.read) ReadPlan();
  const long call = ++plan.calls[operation];
  for (int i = 0; i < plan.fault_count; ++i)
    if (plan.faults[i].operation == operation && plan.faults[i].call == call) {
      if (plan.faults[i].what != kPause) return plan.faults[i].what;
      Pause();
    }
  return 0;
}

bool Fails(Operation operation) {
  const DWORD fault = Planned(operation);
  if (fault == 0 || fault == kShort) return false;
  SetLastError(fault);
  return true;
}

}  // namespace

HANDLE SysOpenFile(const wchar_t* path) {
  if (Fails(kOpen)) return INVALID_HANDLE_VALUE;
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

HANDLE SysCreateFile(const wchar_t* path, DWORD attributes) {
  if (Fails(kCreate)) return INVALID_HANDLE_VALUE;
  return CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
}

BOOL SysReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got) {
  const DWORD fault = Planned(kRead);
  if (fault == kShort) return ReadFile(file, buffer, size / 2, got, nullptr);
  if (fault != 0) {
    SetLastError(fault);
    return FALSE;
  }
  return ReadFile(file, buffer, size, got, nullptr);
}

BOOL SysWriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written) {
  const DWORD fault = Planned(kWrite);
  if (fault == kShort) return WriteFile(file, buffer, size / 2, written, nullptr);
  if (fault != 0) {
    SetLastError(fault);
    return FALSE;
  }
  return WriteFile(file, buffer, size, written, nullptr);
}

BOOL SysFlushFile(HANDLE file) {
  if (Fails(kSync)) return FALSE;
  return FlushFileBuffers(file);
}

BOOL SysCloseFile(HANDLE file) {
  if (Fails(kClose)) {
    const DWORD fault = GetLastError();
    CloseHandle(file);
    SetLastError(fault);
    return FALSE;
  }
  return CloseHandle(file);
}

BOOL SysMoveFile(const wchar_t* from, const wchar_t* to) {
  if (Fails(kRename)) return FALSE;
  return MoveFileExW(from, to, MOVEFILE_WRITE_THROUGH);
}

DWORD SysFileAttributes(const wchar_t* path) {
  if (Fails(kQuery)) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(path);
}

BOOL SysLinkFile(const wchar_t* link, const wchar_t* existing) {
  if (Fails(kLink)) return FALSE;
  return CreateHardLinkW(link, existing, nullptr);
}

BOOL SysDeleteFile(const wchar_t* path) {
  if (Fails(kUnlink)) return FALSE;
  return DeleteFileW(path);
}

// Counted with the other opens.
HANDLE SysOpenToMove(const wchar_t* path) {
  if (Fails(kOpen)) return INVALID_HANDLE_VALUE;
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}
