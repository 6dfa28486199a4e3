// Paths for the file calls of Windows: a code-page-437 path, with slashes or backslashes,
// made whole (GetFullPathNameW) and given the \\?\ form, so that names past MAX_PATH work.
// A name that the system takes for a device (\\.\COM1, and CON.FON on older systems) is
// refused.
#pragma once

#include <cstddef>

// Room for the longest path the file calls take.
inline constexpr std::size_t kWidePathRoom = 32768;

struct WidePath {
  wchar_t chars[kWidePathRoom];
};

// False when the path is empty, names a device, or does not fit.
bool MakeWidePath(const char* path, WidePath& wide);
