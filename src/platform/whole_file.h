// Files read and written whole, for the companion tools: an input read to its end, and a new
// file that takes an existing one's place only once it is all written and on the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the file `path`, or standard input for nullptr, to its end, or as far as `limit` bytes
// and one more, which sets `too_large`. False, with the reason in errno, when it cannot be
// opened or read.
bool ReadWholeInput(const char* path, std::size_t limit, std::string& bytes, bool& too_large);

enum class WriteStatus {
  kWritten,
  kExists,      // something bears the name, and replacing was not asked for
  kNotRegular,  // the name is a folder, a device or another thing that is no regular file
  kFailed,      // a call failed: `step` and `error` say which and why
};

struct WriteOutcome {
  WriteStatus status = WriteStatus::kWritten;
  const char* step = "";     // what failed, in words: "writing", "syncing", ...
  int error = 0;             // the system's error number
  bool left_behind = false;  // the temporary file could not be removed: `temporary` names it
  std::string temporary;
};

// Writes `size` bytes as the file `path`: under a temporary name in the same folder, synced,
// then renamed onto `path`, and the folder synced, so that a break, a full disk or a crash
// leaves what `path` held or the whole new file, never a part. A file `path` names is replaced
// only when `replace` is set; its permission bits carry over. The temporary file is removed on
// every way out: a failure, and a signal that ends the process while it exists.
WriteOutcome WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size,
                             bool replace);

// Writes `size` bytes to standard output, all of them. False, with errno, when it cannot.
bool WriteStandardOutput(const std::uint8_t* bytes, std::size_t size);

// True when standard output is a terminal.
bool StandardOutputIsTerminal();
