// Code page 437 to UTF-8 through the system's own converters: MultiByteToWideChar from code
// page 437, WideCharToMultiByte to UTF-8.
#include "tools/fondump/cp437.h"

#include <windows.h>

bool Cp437ToUtf8Works() {
  return IsValidCodePage(437) != 0;
}

std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count) {
  if (count == 0) return std::string();
  // Each code-page-437 character is one UTF-16 unit and at most 3 bytes of UTF-8.
  std::wstring wide(count, L'\0');
  const int units =
      MultiByteToWideChar(437, 0, reinterpret_cast<const char*>(chars), static_cast<int>(count),
                          wide.data(), static_cast<int>(count));
  std::string utf8(3 * count, '\0');
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return utf8;
}
