// Matching file names to the entries of folders while ignoring letter case.
//
// Names are upper-cased before use, as on the file system the phonebooks come from, while the
// files here keep the case they were given, in the locale's character set. A name is matched
// component by component, each among the entries of the kind it must be (the folders of the
// path among folders, the file among regular files, following symbolic links): an entry
// matches when its name, decoded from the locale's character set, folds (FoldedChar) to the
// component's folded form. An entry whose name does not decode matches nothing but the exact
// bytes of the component's folded form. Where the system gives entries short names too
// (Windows' 8.3 names), a component that matches no entry's own name finds the entry whose
// short name it is, as the system itself finds it. Both the backslash and the slash separate
// folders.
#pragma once

#include <cstdint>

#include "base/counted_string.h"
#include "platform/file_system.h"

// A character as names are compared: upper-cased by code page 437 (UpperChar), but where the
// locale's set is ASCII (the C locale) only ASCII letters fold. There the bytes from 0x80 up are
// parts of characters of whatever set the names were written in (UTF-8 mostly), which code page
// 437's upper-casing would mix up: the second bytes of Ä and Î differ only in case there.
std::uint8_t FoldedChar(std::uint8_t c);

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

// The same search in a folder whose entries are read once, into static storage, and then kept
// for every search in it: the phone file's folder, searched for the backup and the phone file,
// and in a batch for the next names in the same folder. Each search gives what MatchInFolder
// gives on the entries as they were read, with the run's own changes since (NoteEntryChanged)
// applied; the kind of each entry that matches is asked at the search, as MatchInFolder asks it.
// A folder with more entries than the storage holds is searched by MatchInFolder; so is one that
// cannot be read (each search then tries again). A folder searched here is closed only by
// SetListedFolderAside.
void MatchInListedFolder(const Folder& folder, const Text255& component, WantedKind kind,
                         FolderMatch& match);

// Done with a folder: closed, unless its entries were read by MatchInListedFolder. Then it is
// kept open with them, and the next MatchInListedFolder on a folder opened afresh uses them when
// that folder is the same one (its identity), else reads the new one. `folder` is closed for the
// caller either way.
void SetListedFolderAside(Folder& folder);

// The run itself added or removed the entry `name` (exact bytes) in the listed folder: its
// presence is asked again before the next search there. At most a few such names wait at once;
// with more, the folder is read again.
void NoteEntryChanged(const char* name);

// The listing dropped, and a folder set aside closed: the next search reads its folder afresh.
// A listing holds names as the locale's character set read them: it is dropped when that
// changes.
void ForgetListedFolder();

enum class NameMatch { kFound, kMissing, kAmbiguous };

// Opens the folder that holds `name`'s last component: the working folder, or the root for a
// name that starts with a separator, then each folder component in turn. kAmbiguous when a
// component matches several folders; `folder` is open only on kFound.
NameMatch OpenNamedFolder(const Text255& name, Folder& folder);

// What follows `name`'s last directory separator (all of it when it holds none).
Text255 LastComponent(const Text255& name);
