// The one loop that writes bytes whole on Linux, for the console, the companions' output and
// files, and the safe write.
#pragma once

#include <cstddef>

// Writes all `size` bytes to `descriptor` through the file layer's write call (SysWrite of
// system_calls.h): a write that stores part is continued where it stopped, and one that a
// signal interrupted before it stored anything (EINTR) is made again. Gives 0, or the errno of
// the write that failed (EIO for a write that stored nothing and gave no reason); the bytes may
// then be written in part. A write to a pipe without a reader fails with EPIPE: every program
// ignores SIGPIPE (StartSignals).
int WriteAll(int descriptor, const void* bytes, std::size_t size);
