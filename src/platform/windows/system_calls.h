// The file calls of the Windows layer, in one unit with two implementations: the plain calls
// (system_calls.cpp, linked into the programs) and the test plan of tests/windows/fault_plan.cpp
// (linked instead into the test build fonconv_faulty.exe), which can make a chosen call fail
// with a chosen error or store half a record. Only the Windows file units include this header.
// Each reports as its Win32 call does, the reason of a failure in GetLastError.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/file_system.h"

HANDLE SysOpenFile(const wchar_t* path);                      // CreateFileW: reading, existing
HANDLE SysCreateFile(const wchar_t* path, DWORD attributes);  // CreateFileW: writing, CREATE_NEW
BOOL SysReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got);
BOOL SysWriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written);
BOOL SysFlushFile(HANDLE file);                            // FlushFileBuffers
BOOL SysCloseFile(HANDLE file);                            // CloseHandle
BOOL SysMoveFile(const wchar_t* from, const wchar_t* to);  // MoveFileExW, never replacing
BOOL SysLinkFile(const wchar_t* link, const wchar_t* existing);  // CreateHardLinkW
BOOL SysDeleteFile(const wchar_t* path);                         // DeleteFileW
// CreateFileW of an existing file for reading, others sharing reading and deleting (a rename)
// but not writing: the file that a replace must prove and move.
HANDLE SysOpenToMove(const wchar_t* path);
DWORD SysFileAttributes(const wchar_t* path);              // GetFileAttributesW

// The identity of the file that `information` describes: its volume, file index, size and
// last write time (in the system's 100-nanosecond units).
inline FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  return FileIdentity{
      .device = information.dwVolumeSerialNumber,
      .number = join(information.nFileIndexHigh, information.nFileIndexLow),
      .size = join(information.nFileSizeHigh, information.nFileSizeLow),
      .modified = static_cast<std::int64_t>(join(information.ftLastWriteTime.dwHighDateTime,
                                                 information.ftLastWriteTime.dwLowDateTime))};
}
