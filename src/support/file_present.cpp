/*
 * Answers whether the folder holds a matching regular file: the match count is settled first, and
 * the pending error is taken only after a find.
 */
#include "support/file_present.h"

#include "platform/pending_io_error.h"

bool FilePresent(const Folder& folder, const Text255& component, FolderMatch& match) {
  match = {};
  if (component.Length() == 0) return false;
  MatchInFolder(folder, component, WantedKind::kRegularFile, match);
  if (match.count == 0) return false;
  return TakePendingIoError() == 0;
}

bool FilePresent(const Folder& folder, const Text255& component) {
  FolderMatch match;
  return FilePresent(folder, component, match);
}
