// Matching file names to the entries of folders while ignoring letter case.
//
// Names are upper-cased before use, as on the file system the phonebooks come from, while the
// files here keep the case they were given, in the locale's character set. A name is matched
// component by component, each among the entries of the kind it must be (the folders of the
// path among folders, the file among regular files, following symbolic links): an entry
// matches when its name, decoded from the locale's character set, upper-cases (code page 437)
// to the component's upper-case form. An entry whose name does not decode matches nothing but
// its exact bytes. Where the system gives entries short names too (Windows' 8.3 names), a
// component that matches no entry's own name finds the entry whose short name it is, as the
// system itself finds it. Both the backslash and the slash separate folders.
#pragma once

#include "base/counted_string.h"
#include "platform/file_system.h"

// What a component's search found in one folder.
struct FolderMatch {
  int count = 0;   // entries of the wanted kind that match
  DiskName first;  // the first of them, as the folder spells it
};

enum class WantedKind { kRegularFile, kFolder };

// Looks for `component` (one name, no separator) among the entries of `folder` of the wanted
// kind. A folder that cannot be read (one that may be passed through but not listed) is asked
// for the exact upper-case spelling alone.
void MatchInFolder(const Folder& folder, const Text255& component, WantedKind kind,
                   FolderMatch& match);

enum class NameMatch { kFound, kMissing, kAmbiguous };

// Opens the folder that holds `name`'s last component: the working folder, or the root for a
// name that starts with a separator, then each folder component in turn. kAmbiguous when a
// component matches several folders; `folder` is open only on kFound.
NameMatch OpenNamedFolder(const Text255& name, Folder& folder);

// What follows `name`'s last directory separator (all of it when it holds none).
Text255 LastComponent(const Text255& name);
