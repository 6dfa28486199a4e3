// The file calls of the Windows layer, in one unit with two implementations: the plain calls
// (system_calls.cpp, linked into the programs) and the test plan of tests/windows/fault_plan.cpp
// (linked instead into the test build fonconv_faulty.exe), which can make a chosen call fail
// with a chosen error or store half a record. Only the Windows file units include this header.
// Each reports as its Win32 call does, the reason of a failure in GetLastError.
#pragma once

#include <windows.h>

HANDLE SysOpenFile(const wchar_t* path);                      // CreateFileW: reading, existing
HANDLE SysCreateFile(const wchar_t* path, DWORD attributes);  // CreateFileW: writing, CREATE_NEW
BOOL SysReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got);
BOOL SysWriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written);
BOOL SysFlushFile(HANDLE file);                            // FlushFileBuffers
BOOL SysCloseFile(HANDLE file);                            // CloseHandle
BOOL SysMoveFile(const wchar_t* from, const wchar_t* to);  // MoveFileExW, never replacing
DWORD SysFileAttributes(const wchar_t* path);              // GetFileAttributesW
