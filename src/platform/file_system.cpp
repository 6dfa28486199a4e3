#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

bool QueryFileKind(const char* path, FileKind& kind) {
  struct stat status {};
  if (stat(path, &status) != 0) return false;
  kind = S_ISREG(status.st_mode)   ? FileKind::kRegular
         : S_ISDIR(status.st_mode) ? FileKind::kDirectory
                                   : FileKind::kOther;
  return true;
}

bool EntryExists(const char* path) {
  struct stat status {};
  return lstat(path, &status) == 0;
}

bool VisitDirectory(const char* directory, DirectoryVisitor visit, void* context) {
  DIR* stream = opendir(directory);
  if (stream == nullptr) return false;
  while (const dirent* entry = readdir(stream)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    visit(entry->d_name, context);
  }
  closedir(stream);
  return true;
}
