// Folders, and what they hold.
//
// A conversion opens the phone file's folder once and names every file relative to it, so a
// folder renamed, or a folder link swapped, while the run goes on cannot send a file elsewhere.
// On Linux a Folder holds an open descriptor of the folder. Windows has no folder
// descriptors: its layer keeps the folder's path and an open handle in its own static storage
// and holds their index here.
#pragma once

#include <cstddef>
#include <cstdint>

enum class FileKind { kRegular, kDirectory, kOther };

struct Folder {
  std::intptr_t handle = -1;  // -1: not open
};
inline bool FolderIsOpen(const Folder& folder) {
  return folder.handle >= 0;
}

// A name as the file system takes it: bytes of the locale's character set, zero-terminated.
// One code-page-437 character takes up to three bytes there, so a name of 255 characters
// takes up to 765.
inline constexpr std::size_t kDiskNameCapacity = 3 * 255;
struct DiskName {
  char chars[kDiskNameCapacity + 1] = {};
};

// The folder the program was started in, and the root folder. False when it cannot be opened.
bool OpenWorkingFolder(Folder& folder);
bool OpenRootFolder(Folder& folder);

// The folder a path starts from, and how many of its leading characters (code page 437) name
// it: the working folder (none), or the root for a path that starts with a separator, a slash
// or a backslash (one). A system with drives takes a drive (C:\) and a network share
// (\\server\share\) as well. False when that folder cannot be opened.
bool OpenStartFolder(const std::uint8_t* path, std::size_t length, Folder& folder,
                     std::size_t& used);

// The folder `name` in `parent`, following a symbolic link. False when there is none.
bool OpenSubfolder(const Folder& parent, const char* name, Folder& child);

void CloseFolder(Folder& folder);

// The kind of the object that `name` in `folder` denotes, following symbolic links. False when
// it names nothing (a dangling link included) or cannot be queried.
bool QueryFileKind(const Folder& folder, const char* name, FileKind& kind);

// Calls `visit` with the name of each entry of `folder` but "." and "..". False when the
// folder cannot be read, or not to its end.
using FolderVisitor = void (*)(const char* name, void* context);
bool VisitFolder(const Folder& folder, FolderVisitor visit, void* context);

// Whether `name` in `folder` is an entry of any kind, a link not followed (`present`). False
// when that cannot be told (a failed query other than a missing name); records no error.
bool QueryEntryPresent(const Folder& folder, const char* name, bool& present);

// The entry of `folder` that the system knows by `name` as its short name too (the 8.3 alias
// that Windows gives an entry whose own name is no 8.3 name, as TELE~S0E.FON for
// "Telephone Book.fon"), in the spelling of the entry's own name. Letter case is ignored, as
// the system ignores it in short names. False when no entry has that short name, and on a
// system without short names.
bool FindByShortName(const Folder& folder, const char* name, DiskName& entry);

// As VisitFolder, with each entry's short name too: the 8.3 alias that Windows gives an entry
// whose own name is no 8.3 name, nullptr for an entry that has none (every entry, on a system
// without short names).
using FolderNamesVisitor = void (*)(const char* name, const char* short_name, void* context);
bool VisitFolderNames(const Folder& folder, FolderNamesVisitor visit, void* context);

// What tells a file from any other and from its own later states: the file system and the
// file's number there, its size and the time of its last change, as the system gives them.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own unit
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the open folder itself (only its device and number tell one folder from
// another: its size and time change with its entries). False when it cannot be queried;
// records no error.
bool QueryFolderIdentity(const Folder& folder, FileIdentity& identity);

// Renames the entry `from` of `folder` to `to` in one step. Fails, and replaces nothing, when
// `to` is taken, and where the file system cannot refuse a taken name. A failure is recorded in
// PendingIoError.
void RenameInFolder(const Folder& folder, const char* from, const char* to);

// Makes the folder's entries as they stand now (a rename, a new file) survive a power loss. A
// failure is recorded in PendingIoError.
void SyncFolder(const Folder& folder);
