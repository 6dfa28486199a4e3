/*
 * Each wrapper makes one Windows call and returns its result unchanged, so on failure the caller
 * must read GetLastError before another call overwrites it.
 */
#include "platform/windows/system_calls.h"

HANDLE SysOpenFile(const wchar_t* path) {
  // Others may read the file meanwhile, but not change it under the reading.
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

HANDLE SysCreateFile(const wchar_t* path, DWORD attributes) {
  // Share mode 0 refuses other opens to read, write or delete, so the handle must be closed before
  // the file is moved. CREATE_NEW fails with ERROR_FILE_EXISTS on a taken name.
  return CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
}

BOOL SysReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got) {
  return ReadFile(file, buffer, size, got, nullptr);
}

BOOL SysWriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written) {
  return WriteFile(file, buffer, size, written, nullptr);
}

BOOL SysFlushFile(HANDLE file) {
  return FlushFileBuffers(file);
}

BOOL SysCloseFile(HANDLE file) {
  return CloseHandle(file);
}

// MOVEFILE_WRITE_THROUGH: the call returns once the new name is on the disk.
BOOL SysMoveFile(const wchar_t* from, const wchar_t* to) {
  // Without MOVEFILE_REPLACE_EXISTING, a taken target name fails the move.
  return MoveFileExW(from, to, MOVEFILE_WRITE_THROUGH);
}

DWORD SysFileAttributes(const wchar_t* path) {
  return GetFileAttributesW(path);
}

BOOL SysLinkFile(const wchar_t* link, const wchar_t* existing) {
  return CreateHardLinkW(link, existing, nullptr);
}

BOOL SysDeleteFile(const wchar_t* path) {
  return DeleteFileW(path);
}

// FILE_SHARE_DELETE lets SysMoveFile rename the file while this handle stays open; writers are
// still refused.
HANDLE SysOpenToMove(const wchar_t* path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}
