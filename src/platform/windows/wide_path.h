// Paths for the file calls of Windows, in the \\?\ form, so that names past MAX_PATH work: a
// path made whole (GetFullPathNameW) from one in code page 437 or another code page, and the
// name of a folder's entry joined to the folder's path. A path that the system takes for a
// device (\\.\COM1, and CON.FON on older systems) is refused.
#pragma once

#include <windows.h>

#include <cstddef>

// Room for the longest path the file calls take.
inline constexpr std::size_t kWidePathRoom = 32768;

struct WidePath {
  wchar_t chars[kWidePathRoom];
  std::size_t length;
};

// `path` in code page 437, slashes or backslashes; false when it is empty, names a device, or
// does not fit.
bool MakeWidePath(const char* path, WidePath& wide);

// What MakeWidePathOfWide made of a path.
enum class WidePathKind { kMade, kDevice, kUnusable };

// `path`, `length` UTF-16 units, slashes or backslashes, as MakeWidePath takes one: kDevice
// when the system takes it for a device (\\.\COM1), kUnusable when it is empty or does not fit.
WidePathKind MakeWidePathOfWide(const wchar_t* path, std::size_t length, WidePath& wide);


// `folder` (in the \\?\ form, ending in a backslash) followed by `name`, UTF-8. False when the
// name does not decode or the whole does not fit.
bool JoinWidePath(const WidePath& folder, const char* name, WidePath& joined);
