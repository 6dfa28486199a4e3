#include "platform/name_hazards.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// The looks are not the file layer's calls (system_calls.h): they change nothing, and a failed
// one only leaves the verdict to the read.
NameHazard CheckNamedFile(const Folder& folder, const char* name, NamedFile& file) {
  file = NamedFile{};
  const int at = static_cast<int>(folder.handle);
  struct stat target {};
  if (fstatat(at, name, &target, 0) != 0) return NameHazard::kNone;
  file = NamedFile{.device = static_cast<std::uint64_t>(target.st_dev),
                   .number = static_cast<std::uint64_t>(target.st_ino)};
  struct stat link {};
  if (fstatat(at, name, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode) &&
      link.st_uid != geteuid() && link.st_uid != target.st_uid)
    return NameHazard::kOthersLink;
  struct stat output {};
  if (fstat(STDOUT_FILENO, &output) == 0 && SameFile(output, target))
    return NameHazard::kOutputIsTheFile;
  if (fstat(STDERR_FILENO, &output) == 0 && SameFile(output, target))
    return NameHazard::kErrorOutputIsTheFile;
  return NameHazard::kNone;
}
