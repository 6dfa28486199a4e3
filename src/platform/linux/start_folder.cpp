// Where a path starts on a system with one tree of folders: the root, or the working folder.
#include "platform/file_system.h"

bool OpenStartFolder(const std::uint8_t* path, std::size_t length, Folder& folder,
                     std::size_t& used) {
  const bool from_root = length > 0 && (path[0] == '/' || path[0] == '\\');
  used = from_root ? 1 : 0;
  return from_root ? OpenRootFolder(folder) : OpenWorkingFolder(folder);
}
