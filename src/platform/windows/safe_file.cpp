// A file written whole and safely (safe_file.h) on Windows: the durable replace of
// replace_file.h, as fonconv's. The path is UTF-8, as the companions take their arguments; the
// folder is opened once and every name taken in it.
#include "platform/safe_file.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/pending_io_error.h"
#include "platform/replace_file.h"
#include "platform/signals.h"
#include "platform/windows/folder_path.h"
#include "platform/windows/held_termination.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_path.h"

namespace {

WidePath whole, folder_path;

WriteOutcome Failed(const char* step, DWORD error) {
  WriteOutcome outcome;
  outcome.status = WriteStatus::kFailed;
  outcome.step = step;
  outcome.error = static_cast<int>(error);
  return outcome;
}

WriteOutcome WithStatus(WriteStatus status) {
  WriteOutcome outcome;
  outcome.status = status;
  return outcome;
}

// Writes all `size` bytes: where the system stored a part, the rest goes in a further write,
// so that a disk that fills up is told in the system's own words (ERROR_DISK_FULL) rather than
// as a short write. 0, or the system's code for the write that failed.
DWORD WriteWhole(HANDLE handle, const std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD written = 0;
    if (!SysWriteFile(handle, bytes + done, static_cast<DWORD>(size - done), &written))
      return GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
    if (written == 0) return ERROR_WRITE_FAULT;  // no progress: no use trying again
    done += written;
  }
  return 0;
}

// A Ctrl-C, a Ctrl-Break or the console's close while the temporary file exists waits on the
// thread the system runs this handler on until the file is gone or bears its name
// (HoldTermination); then the system's own handling ends the process, as it would have.
volatile LONG end_requested = 0;

BOOL WINAPI AwaitFileWork(DWORD) {
  InterlockedExchange(&end_requested, 1);
  AwaitTerminationRelease();
  return FALSE;
}

WriteOutcome Finish(NewFile& file, Folder& folder, WriteOutcome outcome) {
  CloseNewFile(file, folder);
  ReleaseTermination();  // a request to end that waited acts now, with no temporary file left
  // As on the other host, it ends the run here: the system ends the process as the handler
  // returns, before the run goes on to anything else.
  if (InterlockedCompareExchange(&end_requested, 0, 0) != 0)
    for (;;) Sleep(INFINITE);
  TakePendingIoError();  // the file is written and flushed, or the outcome says why not
  CloseFolder(folder);
  return outcome;
}

}  // namespace

WriteOutcome WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size,
                             bool replace) {
  const int units = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
  if (units <= 1) return Failed("opening the file", ERROR_INVALID_NAME);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), units);
  wide.resize(static_cast<std::size_t>(units - 1));
  if (MakeWidePathOfWide(wide.data(), wide.size(), whole) != WidePathKind::kMade)
    return Failed("opening the file", ERROR_INVALID_NAME);
  // The folder: the whole path up to its last backslash; the name: what follows, in UTF-8.
  std::size_t cut = whole.length;
  while (cut > 0 && whole.chars[cut - 1] != L'\\') --cut;
  if (cut == whole.length) return Failed("opening the file", ERROR_DIRECTORY);
  char name[kDiskNameCapacity + 1];
  const int name_bytes =
      WideCharToMultiByte(CP_UTF8, 0, whole.chars + cut, static_cast<int>(whole.length - cut),
                          name, kDiskNameCapacity, nullptr, nullptr);
  if (name_bytes <= 0) return Failed("opening the file", ERROR_INVALID_NAME);
  name[name_bytes] = '\0';
  folder_path = whole;
  folder_path.length = cut;
  folder_path.chars[cut] = L'\0';
  Folder folder;
  if (!OpenFolderAtPath(folder_path, folder)) return Failed("opening its folder", GetLastError());

  // What bears the name now, itself: a link is refused, replacing or not.
  ReplacedFile replaced;
  replaced.absent = true;
  replaced.whole_identity = false;  // looked at, not read: its volume and index
  FileProtection protection;
  protection.permissions = 0666;
  const DWORD attributes = SysFileAttributes(whole.chars);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    const WriteStatus refusal = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? WriteStatus::kSymbolicLink
                                : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? WriteStatus::kNotRegular
                                : !replace                                  ? WriteStatus::kExists
                                                                            : WriteStatus::kWritten;
    HANDLE handle = refusal != WriteStatus::kWritten
                        ? INVALID_HANDLE_VALUE
                        : CreateFileW(whole.chars, FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(handle, &information) != 0;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (refusal != WriteStatus::kWritten || !known) {
      CloseFolder(folder);
      return refusal != WriteStatus::kWritten ? WithStatus(refusal) : WithStatus(WriteStatus::kNotRegular);
    }
    replaced.absent = false;
    replaced.identity = IdentityOf(information);
    if (attributes & FILE_ATTRIBUTE_READONLY) protection.permissions = 0444;
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    const DWORD reason = GetLastError();
    CloseFolder(folder);
    return Failed("looking it up", reason);
  }

  // From the create until the temporary file is gone (moved onto the name, or removed) a
  // request to end waits.
  static bool awaiting = false;
  if (!awaiting) awaiting = SetConsoleCtrlHandler(AwaitFileWork, TRUE) != 0;
  HoldTermination();
  NewFile file;
  CreateNewFile(file, folder, name, protection);
  if (const std::uint16_t failure = TakePendingIoError(); failure != 0)
    return Finish(file, folder, Failed("creating a temporary file in its folder", failure));
  if (const DWORD failure =
          WriteWhole(reinterpret_cast<HANDLE>(file.file.descriptor), bytes, size);
      failure != 0)
    return Finish(file, folder, Failed("writing", failure));
  FinishNewFile(file);
  if (const std::uint16_t failure = TakePendingIoError(); failure != 0)
    return Finish(file, folder, Failed("syncing", failure));
  const Placement placement = PlaceNewFile(file, folder, name, replaced);
  return Finish(file, folder, OutcomeOfPlacement(placement, TakePendingIoError(), file));
}
