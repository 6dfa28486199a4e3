/*
 * Counts a folder's regular files matching a name, then lets a pending I/O error turn a find into
 * false.
 */
#include "support/file_present.h"

#include "platform/pending_io_error.h"

bool FilePresent(const Folder& folder, const Text255& component, FolderMatch& match,
                 FolderSearch how) {
  // Cleared here because the empty name returns before any search sets it.
  match = {};
  if (component.Length() == 0) return false;
  if (how == FolderSearch::kListed) {
    MatchInListedFolder(folder, component, WantedKind::kRegularFile, match);
  } else {
    MatchInFolder(folder, component, WantedKind::kRegularFile, match);
  }
  // A miss returns before the pending error is taken, leaving it for the caller.
  if (match.count == 0) return false;
  return TakePendingIoError() == 0;
}

bool FilePresent(const Folder& folder, const Text255& component, FolderSearch how) {
  FolderMatch match;
  return FilePresent(folder, component, match, how);
}
