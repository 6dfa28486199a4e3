// fondump.exe and fonsample.exe on Windows: code page 437 through the system's converter, and
// bytes through the C runtime's files and pipes as they are (its text mode would put a CR
// before each LF and stop reading at a Ctrl-Z).
#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>
#include <string>

#include "fixtures.h"
#include "run_fonconv.h"
#include "base/cp437_unicode.h"

namespace {

RunResult RunProgram(const char* program, const ScratchFolder& folder,
                     const std::vector<std::string>& args, const std::string& input = "") {
  RunOptions options;
  options.binary = program;
  return RunFonconv(folder, args, input, options);
}

std::wstring FromUtf8(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          wide.data(), static_cast<int>(wide.size()));
  wide.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
  return wide;
}

}  // namespace

// Bytes 0x80 to 0xFF in the names of five entries, 27 or fewer to a name.
TEST(FondumpOnWindows, EveryUpperByteShowsAsItsCodePage437Character) {
  std::string file;
  for (int first = 0x80; first < 0x100; first += 27) {
    std::string name;
    for (int code = first; code < first + 27 && code < 0x100; ++code)
      name += static_cast<char>(code);
    file += Entry().Text(0, static_cast<unsigned>(name.size()), name).Text(70, 8, "01/02/03").bytes;
  }
  ScratchFolder folder;
  folder.Put({{"CP.FON", file}});
  const RunResult run = RunProgram("fondump.exe", folder, {"--json", "--layout", "4x", "CP.FON"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto document = nlohmann::json::parse(run.output, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << run.output;
  int code = 0x80;
  for (const auto& entry : document["entries"]) {
    for (wchar_t shown : FromUtf8(entry["Text0"].get<std::string>())) {
      EXPECT_EQ(static_cast<char32_t>(shown), UnicodeOfCp437(static_cast<std::uint8_t>(code)))
          << "code " << code;
      ++code;
    }
  }
  EXPECT_EQ(code, 0x100);
}

// Carriage returns, line feeds and Ctrl-Z in the texts, from a file and from a pipe.
TEST(FondumpOnWindows, BytesPassThroughFilesAndPipesAsTheyAre) {
  const std::string file = Entry()
                               .Text(0, 7,
                                     "a\r\nb\x1A"
                                     "cd")
                               .Text(70, 8, "01/02/03")
                               .bytes;
  ScratchFolder folder;
  folder.Put({{"CTRL.FON", file}});
  for (const std::string& source : {std::string("CTRL.FON"), std::string("-")}) {
    const RunResult run = RunProgram("fondump.exe", folder, {"--json", "--layout", "4x", source},
                                     source == "-" ? file : "");
    const auto document = nlohmann::json::parse(run.output, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << source << ": " << run.output;
    EXPECT_EQ(document["entries"][0]["Text0"],
              "a\r\nb\x1A"
              "cd")
        << source;
    EXPECT_NE(run.errors.find("holds 118 bytes"), std::string::npos) << run.errors;
  }
  const RunResult csv =
      RunProgram("fondump.exe", folder, {"--csv", "--layout", "4x", "-q", "CTRL.FON"});
  EXPECT_EQ(csv.output.find("\r\r\n"), std::string::npos);
  EXPECT_EQ(csv.output.substr(0, 8), "entry,Te");
}

// Entry 10 of a full sample holds 10, a line feed, in its Word52.
TEST(FondumpOnWindows, FonsampleWritesItsBytesAsTheyAre) {
  ScratchFolder folder;
  const RunResult sample = RunProgram("fonsample.exe", folder, {"--full", "SAMPLE.FON"});
  ASSERT_EQ(sample.status, 0) << sample.errors;
  const std::string bytes = folder.List()["SAMPLE.FON"];
  ASSERT_EQ(bytes.size(), 23600u);
  EXPECT_EQ(bytes.substr(9 * 118 + 52, 2), std::string("\x0A\x00", 2));
  const RunResult conversion = RunFonconv(folder, {"sample"}, "y");
  EXPECT_EQ(conversion.output, Complete("SAMPLE.FON", "SAMPLE.OLD"));
  EXPECT_EQ(folder.List()["SAMPLE.OLD"], bytes);
}
