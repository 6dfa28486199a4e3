// Matching file names to the files on disk while ignoring letter case.
//
// Names are upper-cased before use, as on the file system the phonebooks come from, while the
// files here keep the case they were given. A name is matched component by component: a
// directory entry of exactly that name first; otherwise the one entry whose UpperText equals
// the component's (both go through the same code-page-437 upper-casing, byte for byte). Both
// the backslash and the slash separate directories.
#pragma once

#include "platform/file_system.h"
#include "support/counted_string.h"

// A path as the file system takes it: slashes as separators, zero-terminated. It holds a
// name of 255 characters with room for the terminating zero.
struct DiskName {
  char chars[256] = {};
};

DiskName ToDiskName(const Text255& name);

enum class NameMatch { kFound, kMissing, kAmbiguous };

// Finds the path on disk that `name` denotes. kAmbiguous when some component matches several
// entries ignoring case and none exactly; `found` is then unusable.
NameMatch MatchNameOnDisk(const Text255& name, DiskName& found);

// The attribute query behind FilePresent. The directories resolve as MatchNameOnDisk does; for
// the last component an exact entry answers, otherwise its case variants: a regular file when
// any of them is one, so that a backup counts as present under any letter case.
bool QueryNameKind(const Text255& name, FileKind& kind);
