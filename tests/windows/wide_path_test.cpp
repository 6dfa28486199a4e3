// The \\?\ paths that the file calls get, worked out by hand.
#include "platform/windows/wide_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

WidePath wide;

std::wstring Made(const char* path) {
  if (!MakeWidePath(path, wide)) return L"(refused)";
  return wide.chars;
}

}  // namespace

TEST(WidePath, PathsAreMadeWholeInTheLongForm) {
  wchar_t current[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, current);
  std::wstring here(current, length);
  if (here.back() != L'\\') here += L'\\';
  struct Case {
    const char* path;
    std::wstring wide;
  } cases[] = {
      {"PHONE.FON", L"\\\\?\\" + here + L"PHONE.FON"},
      {"COMM/PHONE.FON", L"\\\\?\\" + here + L"COMM\\PHONE.FON"},
      {"C:/COMM/PHONE.FON", L"\\\\?\\C:\\COMM\\PHONE.FON"},
      {"C:\\COMM\\..\\X\\.\\PHONE.FON", L"\\\\?\\C:\\X\\PHONE.FON"},
      {"C:/CAF\x90.FON", L"\\\\?\\C:\\CAF\u00C9.FON"},
      {"//server/share/PHONE.FON", L"\\\\?\\UNC\\server\\share\\PHONE.FON"},
      {"\\\\?\\C:\\PHONE.FON", L"\\\\?\\C:\\PHONE.FON"},
      // A device is never opened as a phonebook (older systems take CON.FON for one too).
      {"//./COM1", L"(refused)"},
      {"", L"(refused)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Made(c.path), c.wide) << c.path;
}
