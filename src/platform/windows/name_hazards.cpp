// What stands against converting a named file, on Windows: nothing is looked at yet. A
// symbolic link there takes a privilege (or developer mode) to make, and its owner is no part
// of the system's rule to follow it; an output that is the phonebook itself is not detected.
#include "platform/name_hazards.h"

NameHazard CheckNamedFile(const Folder&, const char*, NamedFile& file) {
  file = NamedFile{};
  return NameHazard::kNone;
}
