// What stands against converting the file a name found, looked at before the file is read: a
// link that is not safe to follow, and an output of the run that is that very file.
#pragma once

#include <cstdint>

#include "platform/file_system.h"

enum class NameHazard {
  kNone,
  // A symbolic link that neither the user who runs the program nor the owner of the file it
  // leads to made: another user's link, which may lead anywhere the runner may write (as the
  // kernel's rule for links in shared folders has it, for every folder).
  kOthersLink,
  // Standard output is the file itself (`fonconv phone >> PHONE.FON`): the console's lines
  // would go into the phonebook.
  kOutputIsTheFile,
  // Standard error is the file itself.
  kErrorOutputIsTheFile,
};

// What the file that `name` names in `folder` leads to, for the check after the read: its file
// system and number (0 and 0 when it cannot be looked up).
struct NamedFile {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
};

// Looks at `name` in `folder`. A name that cannot be looked up is no hazard here: the read
// reports it. `file` is what the name leads to now; a file read later under the name must be
// that one, or a link was changed in between.
NameHazard CheckNamedFile(const Folder& folder, const char* name, NamedFile& file);
