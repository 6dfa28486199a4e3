// fondump.exe and fonsample.exe on Windows: code page 437 through the system's converter, and
// bytes through the C runtime's files and pipes as they are (its text mode would put a CR
// before each LF and stop reading at a Ctrl-Z).
#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>
#include <cstring>
#include <string>

#include "base/cp437_unicode.h"
#include "fixtures.h"
#include "run_fonconv.h"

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

// Names reach the programs as typed, in UTF-16, and name the file they name: never a look-alike
// that the ANSI code page's best fit would make of them (Łódź as Lódz), never "??".
TEST(FondumpOnWindows, NamesAreTakenAsTypedNeverAsALookAlike) {
  const std::string look_alike =
      Entry().Text(0, 10, "Look-alike").Text(70, 8, "01/02/03").bytes + std::string(199 * 118, '\0');
  const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA.fon";        // Łódź.fon
  const std::string telephone = "\xE9\x9B\xBB\xE8\xA9\xB1.fon";       // 電話.fon
  ScratchFolder folder;
  folder.Put({{"L\xC3\xB3" "dz.fon", look_alike}});                   // Lódz.fon

  const RunResult missing = RunProgram("fondump.exe", folder, {lodz});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, "");
  EXPECT_EQ(missing.errors.rfind("fondump: " + lodz + ": ", 0), 0u) << missing.errors;

  for (const std::string& name : {lodz, telephone}) {
    const RunResult made = RunProgram("fonsample.exe", folder, {name});
    EXPECT_EQ(made.status, 0) << name << ": " << made.errors;
    const RunResult shown = RunProgram("fondump.exe", folder, {"--json", name});
    ASSERT_EQ(shown.status, 0) << name << ": " << shown.errors;
    const auto document = nlohmann::json::parse(shown.output, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << shown.output;
    EXPECT_EQ(document["file"], name);
    EXPECT_EQ(document["entries"][0]["Text0"], "Alder Lane Reading Room") << name;
  }
  Files files = folder.List();
  EXPECT_EQ(files.size(), 3u);
  EXPECT_EQ(files["L\xC3\xB3" "dz.fon"], look_alike);
  EXPECT_EQ(files[lodz].size(), 23600u);
  EXPECT_EQ(files[telephone], files[lodz]);
}

// Only files are read or made; a device or a folder is refused as what it is, and nothing is
// read from it or made in its place. Names that only look like a device's are files.
TEST(FondumpOnWindows, DevicesAndFoldersAreRefusedAsWhatTheyAre) {
  const std::string device = ": the name of a device, not of a file\n";
  const std::string a_folder = ": a folder, not a file\n";
  const struct {
    const char* program;
    const char* name;
    std::string reason;  // "" when the name is a file
  } kCases[] = {
      {"fondump.exe", "CON.FON", device},      {"fondump.exe", "NUL.FON", device},
      {"fondump.exe", "nul", device},          {"fondump.exe", "Com1.fon", device},
      {"fondump.exe", "LPT9", device},         {"fondump.exe", "aux .fon", device},
      {"fondump.exe", "COMM\\PRN.FON", device}, {"fondump.exe", "COMM", a_folder},
      {"fondump.exe", ".", a_folder},           {"fondump.exe", "CONSOLE.FON", ""},
      {"fondump.exe", "COM10.FON", ""},         {"fonsample.exe", "CON.FON", device},
      {"fonsample.exe", "nul.fon", device},     {"fonsample.exe", "COMM", a_folder},
      {"fonsample.exe", "COMM\\", a_folder},    {"fonsample.exe", "NULL.FON", ""},
  };
  const std::string phonebook = Entry().Text(0, 3, "Ada").Text(70, 8, "01/02/03").bytes +
                                std::string(199 * 118, '\0');
  for (const auto& c : kCases) {
    ScratchFolder folder;
    folder.Put({{"COMM", "<dir>"}, {"CONSOLE.FON", phonebook}, {"COM10.FON", phonebook}});
    const Files before = folder.List();
    const RunResult run = RunProgram(c.program, folder, {c.name});
    if (c.reason.empty()) {
      EXPECT_EQ(run.status, 0) << c.program << " " << c.name << ": " << run.errors;
      continue;
    }
    const std::string program = std::string(c.program).substr(0, std::strlen(c.program) - 4);
    EXPECT_EQ(run.status, 1) << c.program << " " << c.name;
    EXPECT_EQ(run.errors, program + ": " + c.name + c.reason);
    EXPECT_EQ(run.output, "") << c.program << " " << c.name;
    EXPECT_EQ(folder.List(), before) << c.program << " " << c.name;
  }
}

// cmd.exe hands a pattern on as typed: fondump lists the files it matches, sorted, as if each
// had been named; one that matches none is told, and the others are still shown.
TEST(FondumpOnWindows, PatternsStandForTheFilesTheyMatch) {
  ScratchFolder folder;
  folder.Put({{"b.fon", kOldFile}, {"A.FON", NewFile()}, {"notes.txt", "x"}, {"C.OLD", kOldFile}});
  const RunResult named = RunProgram("fondump.exe", folder, {"-q", "--csv", "A.FON", "b.fon"});
  ASSERT_EQ(named.status, 0) << named.errors;
  const RunResult matched = RunProgram("fondump.exe", folder, {"-q", "--csv", "*.fon"});
  EXPECT_EQ(matched.status, 0) << matched.errors;
  EXPECT_EQ(matched.output, named.output);
  const RunResult unmatched =
      RunProgram("fondump.exe", folder, {"-q", "--csv", "x*", "?.old", "*.f"});
  EXPECT_EQ(unmatched.status, 1);
  EXPECT_EQ(unmatched.errors, "fondump: x*: no file matches\nfondump: *.f: no file matches\n");
  EXPECT_EQ(unmatched.output,
            RunProgram("fondump.exe", folder, {"-q", "--csv", "-H", "C.OLD"}).output);
}

// "/?" is the help, as in Windows' own programs.
TEST(FondumpOnWindows, SlashQuestionMarkIsTheHelp) {
  ScratchFolder folder;
  for (const char* program : {"fondump.exe", "fonsample.exe"}) {
    const RunResult help = RunProgram(program, folder, {"--help"});
    const RunResult asked = RunProgram(program, folder, {"/?"});
    EXPECT_EQ(asked.status, 0) << program;
    EXPECT_EQ(asked.output, help.output) << program;
    EXPECT_NE(help.output.find("Usage: "), std::string::npos) << program;
  }
}
