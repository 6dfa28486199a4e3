// The phone file: EntryCount entries of EntrySize bytes, back to back, with no header. Both
// versions of the layout keep this size and count.
#pragma once

#include <cstddef>

inline constexpr std::size_t EntrySize = 118;
inline constexpr std::size_t EntryCount = 200;
inline constexpr std::size_t kPhoneFileSize = EntrySize * EntryCount;  // 23,600 bytes
