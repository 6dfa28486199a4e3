// The system calls of the file layer, with a seam for tests.
//
// In the shipped program each of these is the plain system call. A test build (with
// FONCONV_FAULT_SEAM defined, linked only into test binaries) can make the n-th call of one
// operation fail with a chosen error, store only part of a record, or stop the process there
// so that a test can send it a signal in that phase.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef FONCONV_FAULT_SEAM

int SeamOpen(const char* path, int flags, unsigned permissions);  // counted as create with O_CREAT
ssize_t SeamRead(int descriptor, void* buffer, size_t size);
ssize_t SeamWrite(int descriptor, const void* buffer, size_t size);
int SeamClose(int descriptor);
int SeamRename(const char* from, const char* to);  // renameat2 with RENAME_NOREPLACE
bool SeamAttributeQueryFails();                    // before each query of FilePresent

#else

inline int SeamOpen(const char* path, int flags, unsigned permissions) {
  return open(path, flags, permissions);
}
inline ssize_t SeamRead(int descriptor, void* buffer, size_t size) {
  return read(descriptor, buffer, size);
}
inline ssize_t SeamWrite(int descriptor, const void* buffer, size_t size) {
  return write(descriptor, buffer, size);
}
inline int SeamClose(int descriptor) {
  return close(descriptor);
}
inline int SeamRename(const char* from, const char* to) {
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
inline bool SeamAttributeQueryFails() {
  return false;
}

#endif
