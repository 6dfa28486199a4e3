#include "platform/windows/wide_path.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "platform/windows/cp437_wide.h"

namespace {

// The path as given, widened, with backslashes for slashes: GetFullPathNameW works on it, and
// the \\?\ form takes backslashes only.
wchar_t given[kWidePathRoom];

}  // namespace

bool MakeWidePath(const char* path, WidePath& wide) {
  const std::size_t length = std::strlen(path);
  if (length == 0 || length >= kWidePathRoom) return false;
  WidenCp437(reinterpret_cast<const std::uint8_t*>(path), length, given, kWidePathRoom);
  given[length] = L'\0';
  for (std::size_t i = 0; i < length; ++i)
    if (given[i] == L'/') given[i] = L'\\';

  constexpr std::size_t kPrefix = 4;  // \\?\ .
  wchar_t* full = wide.chars + kPrefix;
  const DWORD room = static_cast<DWORD>(kWidePathRoom - kPrefix - 4);
  const DWORD full_length = GetFullPathNameW(given, room, full, nullptr);
  if (full_length == 0 || full_length >= room) return false;
  if (std::wcsncmp(full, L"\\\\.\\", 4) == 0 || std::wcsncmp(full, L"\\\\?\\", 4) == 0) {
    // \\.\ is a device; a path given in the \\?\ form already is taken as it stands.
    if (full[2] == L'.') return false;
    std::wmemmove(wide.chars, full, full_length + 1);
    return true;
  }
  if (full[0] == L'\\' && full[1] == L'\\') {
    // \\server\share\... becomes \\?\UNC\server\share\...
    std::wmemmove(wide.chars + 8, full + 2, full_length - 1);
    std::wmemcpy(wide.chars, L"\\\\?\\UNC\\", 8);
    return true;
  }
  std::wmemcpy(wide.chars, L"\\\\?\\", kPrefix);
  return true;
}
