// The test whether a name denotes an existing file.
#pragma once

#include "base/counted_string.h"
#include "platform/file_system.h"
#include "support/name_matching.h"

// True when a regular file of `folder` bears the name `component`, letter case ignored
// (following symbolic links: directories, pipes, devices and sockets are no files). `match`
// tells how many do. A file operation's error that is still pending when a file is found is
// used up: the answer is then false, and PendingIoError is 0 afterwards. The empty name is
// false without a query. With kListed the folder's entries are searched as MatchInListedFolder
// searches them (read once for every search in that folder), else as MatchInFolder does.
enum class FolderSearch { kScan, kListed };
bool FilePresent(const Folder& folder, const Text255& component, FolderMatch& match,
                 FolderSearch how = FolderSearch::kScan);
bool FilePresent(const Folder& folder, const Text255& component,
                 FolderSearch how = FolderSearch::kScan);
