// The zip's README.txt, as a Windows user reads it in Notepad: CR LF at every line end, plain
// ASCII, short lines; and every message the three programs give is told there. The messages
// come from the programs themselves, run under wine, so a message changed in the programs and
// not in the README is caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "run_fonconv.h"

namespace {

std::string Readme() {
  return ReadFileBytes(FONCONV_ZIP_README);
}

// The text with every run of blanks and line ends made one blank, so that a message wrapped
// over two lines of the README matches its one line from the program.
std::string Flowed(const std::string& text) {
  std::string flowed;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\r' || c == '\n';
    if (blank && (flowed.empty() || flowed.back() == ' ')) continue;
    flowed += blank ? ' ' : c;
  }
  return flowed;
}

// The lines that a run gave, blanks at their ends dropped, the system's reason after an error
// made the README's stand-in.
std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = Flowed(output.substr(start, end - start));
    if (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty() && line.front() == ' ') line.erase(0, 1);
    if (line.rfind("Error reading ", 0) == 0 || line.rfind("Error renaming ", 0) == 0)
      line = line.substr(0, line.rfind(": ")) + ": reason";
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

struct ProgramRun {
  const char* program;
  std::vector<std::string> args;
  Files files;
  std::string keys;
};

}  // namespace

TEST(ZipReadme, NotepadShowsItAsWritten) {
  const std::string readme = Readme();
  ASSERT_GT(readme.size(), 1000u) << FONCONV_ZIP_README;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < readme.size(); ++i) {
    const auto c = static_cast<unsigned char>(readme[i]);
    ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << i;
    if (c == '\n') {
      ASSERT_TRUE(i > 0 && readme[i - 1] == '\r') << "a bare LF at byte " << i;
      EXPECT_LE(i - 1 - line_start, 79u) << readme.substr(line_start, i - line_start);
      line_start = i + 1;
    }
    if (c == '\r') {
      ASSERT_TRUE(i + 1 < readme.size() && readme[i + 1] == '\n') << "byte " << i;
    }
  }
  EXPECT_EQ(readme.substr(readme.size() - 2), "\r\n");
  EXPECT_EQ(readme.find('@'), std::string::npos) << "a placeholder left unfilled";
}

// The manual pages describe the programs on Linux: each HTML page of the zip says first, in
// its body, that README.txt tells where Windows differs.
TEST(ZipReadme, EveryHtmlPageSendsToItFirst) {
  for (const char* page : {"fonconv", "fondump", "fonsample", "fonbuild"}) {
    const std::string html =
        ReadFileBytes(std::string(FONCONV_ZIP_FOLDER) + "/" + page + ".html");
    const std::size_t body = html.find("<body>\n");
    ASSERT_NE(body, std::string::npos) << page;
    const std::string first = html.substr(body + 7, html.find('\n', body + 7) - body - 7);
    EXPECT_NE(first.find("README.txt, in this folder, tells where Windows differs"),
              std::string::npos)
        << page << ": " << first;
  }
}

// The examples, preformatted, look as in the manual page: a line after each line end, no
// other break between them, and the empty lines kept.
TEST(ZipReadme, HtmlExamplesLookAsInTheManualPage) {
  for (const char* page : {"fonconv", "fondump", "fonsample", "fonbuild"}) {
    const std::string html =
        ReadFileBytes(std::string(FONCONV_ZIP_FOLDER) + "/" + page + ".html");
    int blocks = 0;
    for (std::size_t start = html.find("<pre"); start != std::string::npos;
         start = html.find("<pre", start + 1), ++blocks) {
      const std::string block = html.substr(start, html.find("</pre>", start) - start);
      EXPECT_EQ(block.find("<br"), std::string::npos) << page << ":\n" << block;
    }
    EXPECT_GT(blocks, 0) << page;
  }
  const std::string fonconv = ReadFileBytes(std::string(FONCONV_ZIP_FOLDER) + "/fonconv.html");
  EXPECT_NE(fonconv.find("Phone File Converter\n\nThis will convert PHONE.FON to the new 4.2 "
                         "format.\nContinue ? (y/n) Y\n\n   Starting Conversion\n   Renaming"),
            std::string::npos);
}

TEST(ZipReadme, TellsEveryMessageOfThePrograms) {
  const std::string phonebook = Repeat(Entry().Text(0, 3, "Ada").Text(70, 8, "01/02/03").bytes, 200);
  const std::string converted =
      Repeat(Entry().Text(0, 3, "Ada").At(56, "N").At(70, "\x13\xB5").bytes, 200);
  // fondump's CSV of one entry of a version 4.x phonebook, as fonbuild takes it.
  const std::string csv =
      "entry,Text0,Text30,Word50,Word52,Word54,Code56,Text57,DateText70,Long79,Byte85,Byte86,"
      "Text87,Word107\r\n1,Ada,555-0101,2400,1,256,0,main,12/25/89,12,0,1,Riverton,257\r\n";
  const ProgramRun runs[] = {
      {"fonconv.exe", {}, {}, ""},
      {"fonconv.exe", {"phone"}, {{"PHONE.FON", phonebook}}, "y"},
      {"fonconv.exe", {"phone"}, {{"PHONE.FON", phonebook}, {"PHONE.OLD", phonebook}}, "y"},
      {"fonconv.exe", {"phone"}, {}, "y"},
      {"fonconv.exe", {"phone"}, {{"PHONE.FON", phonebook}, {"PHONE.OLD", "<dir>"}}, "y"},
      {"fonconv.exe", {std::string(300, 'a')}, {}, "y"},
      {"fonconv.exe", {"a\x01z"}, {}, "y"},
      {"fonconv.exe", {"\xC5\x81\xC3\xB3" "d\xC5\xBA"}, {}, "y"},
      {"fonconv.exe", {"-y", "phone"}, {{"PHONE.FON", converted}}, ""},
      {"fonconv.exe", {"--layout=42", "phone"}, {}, ""},
      {"fonconv.exe", {"-y", "*"}, {}, ""},
      {"fonconv.exe", {"*"}, {{"A.FON", phonebook}, {"B.FON", phonebook}}, ""},
      {"fondump.exe", {}, {}, ""},
      {"fondump.exe", {"PHONE.FON", "PHONE.FON"}, {{"PHONE.FON", ""}}, ""},
      {"fondump.exe", {"--layout", "5", "PHONE.FON"}, {}, ""},
      {"fondump.exe", {"--table", "--csv", "PHONE.FON"}, {}, ""},
      {"fondump.exe", {"-x", "PHONE.FON"}, {}, ""},
      {"fondump.exe", {"--x", "PHONE.FON"}, {}, ""},
      {"fondump.exe", {"PHONE.FON"}, {{"PHONE.FON", ""}}, ""},
      {"fondump.exe", {"PHONE.FON"}, {{"PHONE.FON", phonebook.substr(0, 1180)}}, ""},
      {"fondump.exe", {"CON.FON"}, {}, ""},
      {"fondump.exe", {"COMM"}, {{"COMM", "<dir>"}}, ""},
      {"fondump.exe", {"--converted", "PHONE.FON"}, {{"PHONE.FON", converted}}, ""},
      {"fondump.exe", {"*.fon"}, {}, ""},
      {"fondump.exe", {"--bom", "PHONE.FON"}, {}, ""},
      {"fonsample.exe", {}, {}, ""},
      {"fonsample.exe", {"SAMPLE.FON"}, {{"SAMPLE.FON", "x"}}, ""},
      {"fonsample.exe", {"CON.FON"}, {}, ""},
      {"fonsample.exe", {"COMM"}, {{"COMM", "<dir>"}}, ""},
      {"fonsample.exe", {"A.FON", "B.FON"}, {}, ""},
      {"fonbuild.exe", {}, {}, ""},
      {"fonbuild.exe", {"phone.csv"}, {}, ""},
      {"fonbuild.exe", {"a.csv", "b.csv", "-o", "NEW.FON"}, {}, ""},
      {"fonbuild.exe", {"--force", "phone.csv", "-o", "-"}, {}, ""},
      {"fonbuild.exe", {"COMM", "-o", "NEW.FON"}, {{"COMM", "<dir>"}}, ""},
      {"fonbuild.exe", {"*.csv", "-o", "NEW.FON"}, {}, ""},
      {"fonbuild.exe", {"phone.csv", "-o", "NEW.FON"}, {{"phone.csv", csv}, {"NEW.FON", "x"}},
       ""},
      {"fonbuild.exe", {"phone.csv", "-o", "NEW.FON"}, {{"phone.csv", csv}}, ""},
      {"fonbuild.exe", {"phone.csv", "-o", "COMM"}, {{"phone.csv", csv}, {"COMM", "<dir>"}}, ""},
  };
  const std::string readme = Flowed(Readme());
  for (const ProgramRun& run : runs) {
    ScratchFolder folder;
    folder.Put(run.files);
    RunOptions options;
    options.binary = run.program;
    options.environment = {{"LANG", "C.UTF-8"}};
    const RunResult result = RunFonconv(folder, run.args, run.keys, options);
    for (const std::string& line : Lines(result.output + result.errors)) {
      // The layout's reasons and the listing itself are the file's, not messages.
      if (line.find(": looks like version ") != std::string::npos) continue;
      if (std::string(run.program) == "fondump.exe" && line.find("fondump") == std::string::npos)
        continue;
      EXPECT_NE(readme.find(line), std::string::npos)
          << run.program << " " << (run.args.empty() ? "" : run.args[0]) << ": " << line;
    }
  }
}
