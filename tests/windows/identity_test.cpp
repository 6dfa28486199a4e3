// The identity that each of the three programs carries, read back from the .exe as Windows
// reads it: the version resource through GetFileVersionInfoW and VerQueryValueW, the manifest
// as the resource the loader takes (CREATEPROCESS_MANIFEST_RESOURCE_ID).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Program {
  const char* name;
  // Compared as text inside the activeCodePage element, so the spelling and case must be those of
  // the manifest.
  const char* code_page;  // the manifest's active code page
};

const Program kPrograms[] = {
    {"fonconv", "Legacy"}, {"fondump", "UTF-8"}, {"fonsample", "UTF-8"}, {"fonbuild", "UTF-8"}};

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());  // ASCII only here
}

// The programs are looked for in the folder of the running test, whatever the current directory
// is. The cut keeps the last backslash: C:\t\test.exe with "fondump" gives C:\t\fondump.exe.
std::wstring Beside(const std::string& program) {
  wchar_t self[32768];
  const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
  std::wstring folder(self, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + Wide(program) + L".exe";
}

// An empty result stands for every failure: no file, no version resource, or a read that failed
// after the size was known.
std::vector<char> VersionInfo(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<char> info(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, info.data())) info.clear();
  return info;
}

std::string StringValue(std::vector<char>& info, const char* name) {
  void* value = nullptr;
  UINT units = 0;
  const std::wstring key = L"\\StringFileInfo\\040904B0\\" + Wide(name);
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &units) || units == 0)
    return "<none>";
  std::string text;
  // A character outside ASCII becomes '?', so it shows up as a mismatch and is not cut down to
  // some other byte.
  for (const wchar_t* c = static_cast<const wchar_t*>(value); *c != L'\0'; ++c)
    text += *c < 0x80 ? static_cast<char>(*c) : '?';
  return text;
}

std::string Manifest(const std::wstring& path) {
  // Mapped as data, the .exe can be read without running any of its code.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return std::string();
  std::string text;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  if (found != nullptr) {
    HGLOBAL loaded = LoadResource(module, found);
    // The resource has a size but no promised terminating null, and its bytes belong to the
    // mapping: they are copied by length before FreeLibrary.
    text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

// "1.0.0" as the version resource's two 32-bit halves: 1.0 and 0.0.
void VersionNumbers(const char* version, DWORD& high, DWORD& low) {
  // Parts that the text leaves out stay 0: "1.2.3" gives high 0x00010002 and low 0x00030000.
  unsigned part[4] = {0, 0, 0, 0};
  std::sscanf(version, "%u.%u.%u.%u", &part[0], &part[1], &part[2], &part[3]);
  high = part[0] << 16 | part[1];
  low = part[2] << 16 | part[3];
}

}  // namespace

TEST(ProgramIdentity, EachProgramHasItsVersionResource) {
  DWORD high = 0, low = 0;
  VersionNumbers(FONCONV_VERSION, high, low);
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    std::vector<char> info = VersionInfo(Beside(program.name));
    ASSERT_FALSE(info.empty()) << "no version resource";
    void* value = nullptr;
    UINT size = 0;
    // The root block "\" holds the fixed numbers; its size is checked before the cast reads them
    // as VS_FIXEDFILEINFO.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &size));
    ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    EXPECT_EQ(StringValue(info, "ProductName"), "fonconv");
    EXPECT_EQ(StringValue(info, "FileVersion"), FONCONV_VERSION);
    EXPECT_EQ(StringValue(info, "ProductVersion"), FONCONV_VERSION);
    EXPECT_EQ(StringValue(info, "OriginalFilename"), std::string(program.name) + ".exe");
    EXPECT_EQ(StringValue(info, "LegalCopyright"),
              "Copyright (c) 2026 fonconv developers. MIT License: see LICENSE.txt");
    EXPECT_GT(StringValue(info, "FileDescription").size(), 20u);
  }
}

TEST(ProgramIdentity, EachProgramHasItsManifest) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::string manifest = Manifest(Beside(program.name));
    ASSERT_FALSE(manifest.empty()) << "no manifest";
    // Each part must occur character for character, quotes and spacing included; only the last
    // differs between programs.
    for (const std::string& part :
         {std::string("<requestedExecutionLevel level=\"asInvoker\""),
          // Windows 10 and 11
          std::string("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
          std::string("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                      "WindowsSettings\">true</longPathAware>"),
          "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">" +
              std::string(program.code_page) + "</activeCodePage>"})
      EXPECT_NE(manifest.find(part), std::string::npos) << part << "\n" << manifest;
  }
}

