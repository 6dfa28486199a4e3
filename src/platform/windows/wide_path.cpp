/*
 * Turns a path into an absolute one with the long-path prefix, and appends entry names to such a
 * path. Both makers check the length, fill the shared buffer `given` and leave the rest to
 * MakeLong, so two threads must not make paths at once. Joining leaves that buffer alone.
 */
#include "platform/windows/wide_path.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "platform/windows/cp437_wide.h"

namespace {

// The path as given, widened, with backslashes for slashes: GetFullPathNameW works on it, and
// the \\?\ form takes backslashes only.
wchar_t given[kWidePathRoom];

// Needs `given_length` below kWidePathRoom, for the terminator. `wide.length` is set only on
// kMade, though the characters may have changed before a refusal.
WidePathKind MakeLong(std::size_t given_length, WidePath& wide) {
  given[given_length] = L'\0';
  for (std::size_t i = 0; i < given_length; ++i)
    if (given[i] == L'/') given[i] = L'\\';

  constexpr std::size_t kPrefix = 4;  // \\?\ .
  wchar_t* full = wide.chars + kPrefix;
  const DWORD room = static_cast<DWORD>(kWidePathRoom - kPrefix - 4);
  // On success the result excludes the terminator; when the buffer is too small it is the size
  // needed, hence the test against `room`.
  const DWORD full_length = GetFullPathNameW(given, room, full, nullptr);
  if (full_length == 0 || full_length >= room) return WidePathKind::kUnusable;
  if (std::wcsncmp(full, L"\\\\.\\", 4) == 0) return WidePathKind::kDevice;
  if (std::wcsncmp(full, L"\\\\?\\", 4) == 0) {
    // A path given in the \\?\ form already is taken as it stands.
    std::wmemmove(wide.chars, full, full_length + 1);
    wide.length = full_length;
    return WidePathKind::kMade;
  }
  if (full[0] == L'\\' && full[1] == L'\\') {
    // \\server\share\... becomes \\?\UNC\server\share\...
    std::wmemmove(wide.chars + 8, full + 2, full_length - 1);
    // Written after the move, since these eight units cover the server name's first two. A share
    // path of 7 units ends up with 13.
    std::wmemcpy(wide.chars, L"\\\\?\\UNC\\", 8);
    wide.length = full_length + 6;
    return WidePathKind::kMade;
  }
  std::wmemcpy(wide.chars, L"\\\\?\\", kPrefix);
  wide.length = full_length + kPrefix;
  return WidePathKind::kMade;
}

}  // namespace

bool MakeWidePath(const char* path, WidePath& wide) {
  const std::size_t length = std::strlen(path);
  if (length == 0 || length >= kWidePathRoom) return false;
  WidenCp437(reinterpret_cast<const std::uint8_t*>(path), length, given, kWidePathRoom);
  return MakeLong(length, wide) == WidePathKind::kMade;
}

WidePathKind MakeWidePathOfWide(const wchar_t* path, std::size_t length, WidePath& wide) {
  if (length == 0 || length >= kWidePathRoom) return WidePathKind::kUnusable;
  std::wmemcpy(given, path, length);
  return MakeLong(length, wide);
}

// `joined` may be `folder` itself, which then grows in place.
bool JoinWidePath(const WidePath& folder, const char* name, WidePath& joined) {
  if (&joined != &folder) {
    std::wmemcpy(joined.chars, folder.chars, folder.length);
    joined.length = folder.length;
  }
  const std::size_t room = kWidePathRoom - joined.length;
  // The -1 converts the terminator too and counts it: "a.txt" gives 6, and the length grows by 5.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1,
                                         joined.chars + joined.length, static_cast<int>(room));
  if (length <= 0) return false;
  joined.length += static_cast<std::size_t>(length - 1);
  return true;
}
