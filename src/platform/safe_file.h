// A file written whole and safely, for the companion tools (fonbuild): the new file takes the
// name, and an existing file's place, only once it is all written and on the disk. The other
// calls of the companions on the host are tool_io.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/replace_file.h"

enum class WriteStatus {
  kWritten,
  kExists,      // something bears the name, and replacing was not asked for
  kNotRegular,  // the name is a folder, a device or another thing that is no regular file
  kSymbolicLink,  // the name is a symbolic link: never written through, nor replaced
  kChanged,     // another program replaced the file meanwhile: it is left, nothing written
  kFailed,      // a call failed: `step` and `error` say which and why
};

struct WriteOutcome {
  WriteStatus status = WriteStatus::kWritten;
  const char* step = "";     // what failed, in words: "writing", "syncing", ...
  int error = 0;             // the system's error number
  bool left_behind = false;  // the temporary file could not be removed: `temporary` names it
  std::string temporary;
};

// Writes `size` bytes as the file `path` by the durable replace of replace_file.h: under a
// temporary name in the same folder, synced, then put at `path` in one step, and the folder
// synced, so that a break, a kill, a full disk or a power loss leaves what `path` held or the
// whole new file, never a part. A file `path` names is replaced only when `replace` is set; its
// owner and group carry over where the process may give them, and its 0777 permission bits
// (never set-user-ID, set-group-ID or sticky). A symbolic link at `path` is refused, replacing
// or not. The temporary file is removed on every way out: a failure, and a signal that ends
// the process while it exists; one left by a process that was killed is removed by the next.
WriteOutcome WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size,
                             bool replace);

// For the hosts' WriteFileSafely: the outcome of what PlaceNewFile gave for `file`, with the
// error it left pending (`failure`, or 0). The same on every host.
WriteOutcome OutcomeOfPlacement(const Placement& placement, std::uint16_t failure,
                                const NewFile& file);
