// fondump, run on fixtures of both layouts: the table, CSV parsed back, JSON parsed by a real
// parser, the layout it tells, the preview beside what fonconv writes, and its errors.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "csv_records.h"
#include "fixtures.h"
#include "run_fonconv.h"

namespace {

RunResult Dump(const ScratchFolder& folder, const std::vector<std::string>& args,
               const std::string& input = "") {
  RunOptions options;
  options.binary = FONDUMP_BINARY;
  return RunFonconv(folder, args, input, options);
}

// fondump on a terminal of that many columns: the shell sets the size, then becomes fondump,
// with COLUMNS set to `columns_variable`, or unset when that is empty.
RunResult DumpOnTerminal(const ScratchFolder& folder, int columns, const std::string& args,
                         const std::string& columns_variable = "") {
  RunOptions options;
  options.binary = "/bin/sh";
  const std::string command =
      "stty cols " + std::to_string(columns) + " rows 50 && " +
      (columns_variable.empty() ? "unset COLUMNS && " : "COLUMNS='" + columns_variable + "' ") +
      "exec '" + FONDUMP_BINARY + "' " + args;
  return RunFonconvOnTerminal(folder, {"-c", command}, {}, options);
}

// A shell command line, run in the folder: for pipes and redirections.
RunResult Shell(const ScratchFolder& folder, const std::string& command) {
  RunOptions options;
  options.binary = "/bin/sh";
  return RunFonconv(folder, {"-c", command}, "", options);
}

const std::string kFondump = std::string("'") + FONDUMP_BINARY + "'";
const std::string kFonsample = std::string("'") + FONSAMPLE_BINARY + "'";

// UTF-8 back to code page 437 by the C library, as a user's tool would convert an export.
std::string Utf8ToCp437(const std::string& utf8) {
  iconv_t converter = iconv_open("CP437", "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  std::string out(utf8.size(), '\0');
  char* in_at = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  const bool converted = iconv(converter, &in_at, &in_left, &out_at, &out_left) == 0;
  iconv_close(converter);
  EXPECT_TRUE(converted) << utf8;
  out.resize(out.size() - out_left);
  return out;
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  return ReadCsvRecords(text);
}

// A version 4.x entry with code-page-437 letters, a control character and a quote in its texts.
std::string OldCp437Entry() {
  return Entry()
      .Text(0, 12, "K\x84the, \"Zoe\"")
      .Text(30, 3, "a\x01z")
      .Text(70, 8, "01/02/03")
      .bytes;
}

const std::string kHeader4x =
    "entry,Text0,Text30,Word50,Word52,Word54,Code56,Text57,DateText70,Long79,Byte85,Byte86,Text87,"
    "Word107";
const std::string kHeader42 =
    "entry,Text0,Text30,Word52,Word54,Letter56,Text57,Date70,Long79,Byte85,Byte86,Text87,Byte104,"
    "Byte106,Word107,Long111";

std::string Join(const std::vector<std::string>& fields) {
  std::string joined;
  for (const auto& f : fields) joined += (joined.empty() ? "" : ",") + f;
  return joined;
}

}  // namespace

TEST(Fondump, CsvOfBothLayoutsParsesBackToTheFields) {
  ScratchFolder folder;
  folder.Put({{"OLD.FON", kOldFile}, {"NEW.FON", NewFile()}, {"CP.FON", OldCp437Entry()}});
  RunResult old_csv = Dump(folder, {"--csv", "OLD.FON"});
  EXPECT_EQ(old_csv.status, 0);
  auto rows = ParseCsv(old_csv.output);
  // The header and Ada, at 1 and at 101; entries 2 and 200 have no texts.
  ASSERT_EQ(rows.size(), 3u) << old_csv.output;
  EXPECT_EQ(Join(rows[0]), kHeader4x);
  EXPECT_EQ(Join(rows[1]),
            "1,  Ada Byron  , 555-0101 ,65535,4660,22136,1,Notes,12/25/89,-1,7,9,"
            "Springfield   ,258");
  EXPECT_EQ(rows[2][0], "101");

  RunResult new_csv = Dump(folder, {"--csv", "--all", "NEW.FON"});
  rows = ParseCsv(new_csv.output);
  ASSERT_EQ(rows.size(), 201u);
  EXPECT_EQ(Join(rows[0]), kHeader42);
  EXPECT_EQ(Join(rows[1]),
            "1,Ada Byron, 555-0101 ,4660,22136,E,Notes,1989-12-25,-1,7,9,"
            "Springfield,0,0,258,65535");
  EXPECT_EQ(Join(rows[2]), "2,,,0,0,,,,-2147483648,0,0,,0,0,0,0");
  EXPECT_EQ(rows[200][0], "200");
  EXPECT_EQ(Join(rows[200]), "200,,,0,0,,,,-2147483648,0,0,,0,0,0,0");

  RunResult cp = Dump(folder, {"--csv", "CP.FON"});
  rows = ParseCsv(cp.output);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][1], "K\u00e4the, \"Zoe\"");  // ä from 0x84, the comma and quotes kept
  EXPECT_EQ(rows[1][2], "a\x01z");               // 0x01 kept as it is
  EXPECT_NE(cp.errors.find("holds 118 bytes, not 23600"), std::string::npos) << cp.errors;
}

TEST(Fondump, JsonIsValidAndNamesEveryField) {
  ScratchFolder folder;
  folder.Put({{"OLD.FON", kOldFile}, {"CP.FON", OldCp437Entry()}});
  RunResult run = Dump(folder, {"--json", "OLD.FON"});
  EXPECT_EQ(run.status, 0);
  nlohmann::json document = nlohmann::json::parse(run.output, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << run.output;
  EXPECT_EQ(document["layout"], "4.x");
  EXPECT_EQ(document["converted"], false);
  ASSERT_EQ(document["entries"].size(), 2u);
  EXPECT_EQ(document["entries"][1]["entry"], 101);
  const auto& ada = document["entries"][0];
  EXPECT_EQ(ada["entry"], 1);
  EXPECT_EQ(ada["Text0"], "  Ada Byron  ");
  EXPECT_EQ(ada["Word50"], 65535);
  EXPECT_EQ(ada["Long79"], -1);
  EXPECT_EQ(ada["DateText70"], "12/25/89");
  EXPECT_EQ(ada.size(), 15u);  // "entry", 13 fields and "rest", for 0xEE at byte 28

  RunResult cp = Dump(folder, {"--json", "CP.FON"});
  document = nlohmann::json::parse(cp.output, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << cp.output;
  EXPECT_EQ(document["entries"][0]["Text30"], "a\u0001z");  // the real character, escaped
}

TEST(Fondump, TellsTheLayoutAndWhy) {
  ScratchFolder folder;
  folder.Put({{"OLD.FON", kOldFile}, {"NEW.FON", NewFile()}});
  RunResult old_table = Dump(folder, {"OLD.FON"});
  EXPECT_EQ(old_table.output.substr(0, old_table.output.find('\n')),
            "OLD.FON: looks like version 4.x: entry 1 has 0xEE at byte 28, where every version "
            "4.2 entry has 0");
  RunResult new_table = Dump(folder, {"NEW.FON"});
  EXPECT_EQ(new_table.output.substr(0, new_table.output.find('\n')),
            "NEW.FON: looks like version 4.2: every entry has zero bytes in the 23 places version "
            "4.2 keeps zero, a Letter56 of N, E, O or 0 and a Date70 that is a day number or "
            "NoDate");
  // The table: the header, then Ada's row, aligned under it.
  const std::string second = new_table.output.substr(new_table.output.find('\n') + 1);
  EXPECT_EQ(second.substr(0, second.find('\n')),
            "entry  Text0      Text30      Word52  Word54  Letter56  Text57  Date70      Long79  "
            "Byte85  Byte86  Text87       Byte104  Byte106  Word107  Long111");
  RunResult forced = Dump(folder, {"--layout", "42", "OLD.FON"});
  EXPECT_EQ(forced.output.substr(0, forced.output.find('\n')),
            "OLD.FON: read as version 4.2, as asked");
}

TEST(Fondump, ThePreviewIsWhatFonconvWrites) {
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", kOldFile}});
  RunResult preview = Dump(folder, {"--converted", "--json", "--all", "PHONE.FON"});
  EXPECT_EQ(preview.status, 0);
  RunResult conversion = RunFonconv(folder, {"phone"}, "y");
  ASSERT_EQ(conversion.status, 0);
  RunResult written = Dump(folder, {"--json", "--all", "PHONE.FON"});
  auto a = nlohmann::json::parse(preview.output, nullptr, false);
  auto b = nlohmann::json::parse(written.output, nullptr, false);
  ASSERT_FALSE(a.is_discarded() || b.is_discarded());
  EXPECT_EQ(a["converted"], true);
  EXPECT_EQ(a["entries"], b["entries"]);
  EXPECT_EQ(a["entries"].size(), 200u);
}

TEST(Fondump, ErrorsNameTheFileAndTheReason) {
  ScratchFolder folder;
  folder.Put({{"NEW.FON", NewFile()}, {"DIR.FON", "<dir>"}});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error_start;
  } cases[] = {
      {{"nowhere.fon"}, 1, "fondump: nowhere.fon: No such file or directory\n"},
      {{"DIR.FON"}, 1, "fondump: DIR.FON: Is a directory\n"},
      {{"--converted", "NEW.FON"}, 1, "fondump: NEW.FON: looks like version 4.2"},
      {{}, 2, "fondump: no FILE given\nUsage: fondump"},
      {{"a", "b"},
       1,
       "fondump: a: No such file or directory\nfondump: b: No such file or directory\n"},
      {{"--bogus", "NEW.FON"}, 2, "fondump: unrecognized option '--bogus'\nUsage: fondump"},
      {{"--layout", "5", "NEW.FON"}, 2, "fondump: --layout takes auto, 4x or 42\n"},
      {{"--csv", "--json", "NEW.FON"}, 2, "fondump: --csv and --json exclude each other\n"},
      {{"--converted", "--layout", "42", "NEW.FON"}, 2, "fondump: --converted shows"},
  };
  for (const Case& c : cases) {
    RunResult run = Dump(folder, c.args);
    EXPECT_EQ(run.status, c.status) << c.error_start;
    EXPECT_EQ(run.errors.substr(0, c.error_start.size()), c.error_start);
    EXPECT_EQ(run.output, "") << c.error_start;
  }
  EXPECT_NE(Dump(folder, {"--converted", "NEW.FON"})
                .errors.find("\nfondump: --converted previews a version 4.x file; give --layout "
                             "4x to preview it anyway\n"),
            std::string::npos);
  RunResult help = Dump(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--converted"), std::string::npos);
}

// A file name is shown to a person with its control characters as their pictures: an escape
// sequence in a name neither colours nor clears the terminal, a line feed splits no message.
// JSON, which is data, keeps the name's own characters (escaped as JSON escapes them).
TEST(Fondump, ControlCharactersOfAFileNameAreShownAsPictures) {
  ScratchFolder folder;
  const std::string name = "e\x1b[2Jx.fon";
  const std::string shown = "e\u241b[2Jx.fon";  // U+241B, the picture of Escape
  folder.Put({{name, kOldFile.substr(0, 1000)}});
  RunResult table = Dump(folder, {"--layout", "4x", name});
  EXPECT_EQ(FirstLine(table.output), shown + ": read as version 4.x, as asked");
  EXPECT_EQ(table.errors.substr(0, 10 + shown.size()), "fondump: " + shown + ":");
  RunResult missing = Dump(folder, {"a\nb.fon"});
  EXPECT_EQ(missing.errors, "fondump: a\u240ab.fon: No such file or directory\n");
  RunResult json = Dump(folder, {"--json", "-q", "--layout", "4x", name});
  EXPECT_NE(json.output.find("\"file\": \"e\\u001b[2Jx.fon\""), std::string::npos) << json.output;
}

// A 4.x date text whose length byte is above its 8 places shows only those 8 and looks like a
// date; a note says that it is not read, naming three such entries and counting the rest.
TEST(Fondump, ADateTextLongerThanItsPlacesIsNoted) {
  const struct {
    std::vector<std::size_t> entries;  // the entries, of 200 used ones, with a long date text
    std::string named;
  } cases[] = {
      {{2}, "entry 2"},
      {{2, 5}, "entries 2 and 5"},
      {{2, 5, 7, 9}, "entries 2, 5, 7 and 9"},
      {{2, 5, 7, 9, 200}, "entries 2, 5, 7 and 2 more"},
      {{2,  5,  7,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
        24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
        42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 200},
       "entries 2, 5, 7 and 49 more"},
  };
  for (const auto& c : cases) {
    std::string file;
    for (std::size_t number = 1; number <= 200; ++number) {
      const bool long_date =
          std::find(c.entries.begin(), c.entries.end(), number) != c.entries.end();
      file += Entry().Text(0, 1, "A").Text(70, long_date ? 10 : 8, "10/01/19").bytes;
    }
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", file}});
    const RunResult run = Dump(folder, {"--csv", "PHONE.FON"});
    EXPECT_NE(run.errors.find("fondump: PHONE.FON: the date text is over 8 long in " + c.named +
                              ":\n  the length byte of DateText70 is above its 8 places"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(Dump(folder, {"-q", "PHONE.FON"}).errors, "");
  }
}

// The preview shows an unread date text as the first day of the start month: a note says
// why, for any length but 8, and leaves an empty date text alone.
TEST(Fondump, ThePreviewNotesADateTextThatIsNotRead) {
  std::string file = Entry().Text(0, 1, "A").Text(70, 8, "10/01/90").bytes +   // 1: read
                     Entry().Text(0, 1, "B").Text(70, 0, "").bytes +           // 2: empty
                     Entry().Text(0, 1, "C").Text(70, 10, "10/01/1990").bytes +  // 3: long
                     Entry().Text(0, 1, "D").Text(70, 6, "1/2/90").bytes;      // 4: short
  file.resize(200 * 118, '\0');
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", file}});
  const RunResult run = Dump(folder, {"--converted", "--csv", "PHONE.FON"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.errors.find("fondump: PHONE.FON: the date text is not 8 long in entries 3 and 4:\n"
                            "  a date text of any length but 8 is not read, so Date70 is the first "
                            "day of the\n  start month"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(run.errors.find("above 8"), std::string::npos) << run.errors;
}

// The preview notes every entry shown that loses its date or its letter, a note for each
// reason, the reason on its own indented line, every line within 80 columns.
TEST(Fondump, ThePreviewNotesWhatTheConversionLoses) {
  std::string file;
  for (std::size_t number = 1; number <= 60; ++number) {
    Entry entry = Entry().Text(0, 1, "A").Text(70, 8, number % 2 == 0 ? "02/29/00" : "12/25/89");
    if (number == 3) entry = Entry().Text(0, 1, "A").Text(70, 8, "04/31/91");
    if (number == 7 || number == 9) entry.bytes[56] = static_cast<char>(number == 7 ? 7 : 200);
    file += entry.bytes;
  }
  file += Entry().Text(70, 8, "13/01/91").bytes;  // 61: no texts, not shown without --all
  file.resize(200 * 118, '\0');
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", file}});
  const RunResult run = Dump(folder, {"--converted", "--csv", "PHONE.FON"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.errors.find("fondump: PHONE.FON: entries 2, 4, 6 and 27 more lose their date:\n"
                            "  02/29/00 is not a date: 1900 had no 29 February\n"
                            "fondump: PHONE.FON: entry 3 loses its date:\n"
                            "  04/31/91 is not a date: April has no day 31\n"
                            "fondump: PHONE.FON: entry 7 loses its letter:\n"
                            "  code 7 gives no letter: only 0, 1 and 2 give one (N, E and O)\n"
                            "fondump: PHONE.FON: entry 9 loses its letter:\n"
                            "  code 200 gives no letter: only 0, 1 and 2 give one (N, E and O)\n"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(run.errors.find("month 13"), std::string::npos) << run.errors;
  for (std::size_t at = 0, end; (end = run.errors.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = run.errors.substr(at, end - at);
    if (line.find("lose") != std::string::npos || line.starts_with("  ")) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
  // Shown with --all, entry 61 is noted too; the listing as it is has no such notes.
  EXPECT_NE(Dump(folder, {"--converted", "--all", "--csv", "PHONE.FON"}).errors.find(
                "entry 61 loses its date:\n  13/01/91 is not a date: there is no month 13"),
            std::string::npos);
  EXPECT_EQ(Dump(folder, {"--csv", "PHONE.FON"}).errors.find("lose"), std::string::npos);
  EXPECT_EQ(Dump(folder, {"-q", "--converted", "PHONE.FON"}).errors, "");
}

// Four version 4.x entries whose texts hold every byte value once, in their full length: 27,
// 19, 12 and 14 characters an entry. In order, but CR trades places with the full stop, so
// that LF (in Text0) and CR (first in Text57) each stand in a field without the other, and
// without a comma or a quote.
std::string EveryByteInTexts(std::string& expected_texts) {
  const struct { std::size_t offset, length; } texts[] = {{0, 27}, {30, 19}, {57, 12}, {87, 14}};
  std::string file;
  int next = 0;
  while (next < 256) {
    Entry entry;
    for (const auto& t : texts) {
      std::string chars;
      while (chars.size() < t.length && next < 256) {
        const int byte = next == '\r' ? '.' : next == '.' ? '\r' : next;
        chars += static_cast<char>(byte);
        ++next;
      }
      entry.Text(t.offset, static_cast<unsigned>(chars.size()), chars);
      expected_texts += chars;
    }
    file += entry.bytes;
  }
  return file;
}

TEST(Fondump, ExportsGiveEveryTextByteBack) {
  ScratchFolder folder;
  std::string expected;
  folder.Put({{"ALL.FON", EveryByteInTexts(expected)}});
  ASSERT_EQ(expected.size(), 256u);
  const char* kTexts[] = {"Text0", "Text30", "Text57", "Text87"};

  RunResult json = Dump(folder, {"--json", "--layout", "4x", "ALL.FON"});
  ASSERT_EQ(json.status, 0) << json.errors;
  nlohmann::json document = nlohmann::json::parse(json.output, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << json.output;
  std::string from_json;
  for (const auto& entry : document["entries"])
    for (const char* name : kTexts) from_json += Utf8ToCp437(entry[name].get<std::string>());
  EXPECT_EQ(from_json, expected);

  // CSV: every byte but NUL, which is written as U+2400.
  RunResult csv = Dump(folder, {"--csv", "--layout", "4x", "ALL.FON"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  const auto rows = ParseCsv(csv.output);
  ASSERT_EQ(rows.size(), 5u) << csv.output;  // the header and the four entries
  ASSERT_EQ(rows[1][1].substr(0, 3), "\u2400");
  std::string from_csv;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    for (std::size_t column : {1u, 2u, 7u, 12u}) {
      const std::size_t skip = r == 1 && column == 1 ? 3 : 0;  // the U+2400 checked above
      from_csv += Utf8ToCp437(rows[r][column].substr(skip));
    }
  }
  EXPECT_EQ(from_csv, expected.substr(1));

  // The table, read by people, shows the control characters as pictures, on one line each.
  RunResult table = Dump(folder, {"--table", "--layout", "4x", "-q", "ALL.FON"});
  const std::string row = table.output.substr(table.output.find('\n') + 1);
  EXPECT_EQ(FirstLine(row).substr(0, 7 + 3 * 9),
            "    1  \u2400\u2401\u2402\u2403\u2404\u2405\u2406\u2407\u2408");
  EXPECT_EQ(std::count(table.output.begin(), table.output.end(), '\n'), 5);
}

TEST(Fondump, FieldsWithoutAValueAreNullInJsonAndEmptyElsewhere) {
  ScratchFolder folder;
  folder.Put({{"NEW.FON", NewFile()}});
  RunResult run = Dump(folder, {"--json", "--all", "NEW.FON"});
  nlohmann::json document = nlohmann::json::parse(run.output, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << run.output;
  const auto& bad = document["entries"][1];  // NoDate and a Letter56 of 0
  EXPECT_TRUE(bad["Date70"].is_null());
  EXPECT_TRUE(bad["Letter56"].is_null());
  EXPECT_EQ(bad["Text0"], "");  // an empty text is a text
  EXPECT_EQ(document["entries"][0]["Date70"], "1989-12-25");
  EXPECT_EQ(document["entries"][0]["Letter56"], "E");
  RunResult expanded = Dump(folder, {"--expanded", "--all", "-q", "NEW.FON"});
  const std::string second = expanded.output.substr(expanded.output.find("   entry = 2\n"));
  EXPECT_NE(second.find("Letter56 = \n"), std::string::npos) << second;
  EXPECT_NE(second.find("  Date70 = \n"), std::string::npos) << second;
}

TEST(Fondump, ReadsStandardInputAndMeasuresWhatItRead) {
  ScratchFolder folder;
  folder.Put({{"OLD.FON", kOldFile}});
  const RunResult from_file = Dump(folder, {"--csv", "OLD.FON"});
  struct Case {
    std::string path, input, errors;
  } cases[] = {
      {"-", kOldFile, "fondump: standard input: looks like version 4.x"},
      {"/dev/stdin", kOldFile, "fondump: /dev/stdin: looks like version 4.x"},
      {"-", OldAda().bytes,
       "fondump: standard input: holds 118 bytes, not 23600; it is read as fonconv reads\n"
       "  it: the entries past its end are all zero\nfondump: standard input: looks like "
       "version 4.x"},
      {"-", kOldFile + "x",
       "fondump: standard input holds 23601 bytes, not a whole number of 118-byte entries: it is "
       "not a phonebook (--layout 4x or 42 shows it anyway)\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = Dump(folder, {"--csv", c.path}, c.input);
    EXPECT_EQ(run.errors.substr(0, c.errors.size()), c.errors) << c.path;
    if (c.input == kOldFile) {
      EXPECT_EQ(run.output, from_file.output) << c.path;
    }
  }
  // The data keep the name as given, as a program that reads them would give it again.
  const RunResult json = Dump(folder, {"--json", "-"}, kOldFile);
  EXPECT_EQ(nlohmann::json::parse(json.output, nullptr, false)["file"], "-");
  const RunResult csv = Dump(folder, {"--csv", "-", "OLD.FON"}, kOldFile);
  const auto rows = ParseCsv(csv.output);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "-");
  EXPECT_EQ(rows.back()[0], "OLD.FON");
}

// An input that never ends is measured only so far, and said to hold at least that much.
TEST(Fondump, AnEndlessInputIsReadOnlySoFar) {
  ScratchFolder folder;
  RunResult run = Dump(folder, {"--layout", "4x", "--csv", "/dev/zero"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.errors.find("fondump: /dev/zero: holds at least 67108864 bytes (it was read no "
                            "further), not\n  23600;"),
            std::string::npos)
      << run.errors;
  run = Dump(folder, {"/dev/zero"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "fondump: /dev/zero holds at least 67108864 bytes (it was read no further): it is "
            "not a phonebook (--layout 4x or 42 shows it anyway)\n");
}

// Every note fondump gives fits a terminal's 80 columns after its prefix, for a file name of
// an 8.3 name's length: files that give each note (each layout reason, each size, long and
// unread date texts, lost dates and letters, the preview's date), in every view that notes.
TEST(Fondump, EveryNoteFitsEightyColumns) {
  std::string long_dates, losses;
  for (std::size_t number = 1; number <= 200; ++number) {
    long_dates += Entry().Text(0, 1, "A").Text(70, number % 3 == 0 ? 8 : 10, "10/01/19").bytes;
    Entry entry = Entry().Text(0, 1, "B").Text(70, 8, number % 2 == 0 ? "02/29/00" : "1/2/90");
    if (number % 5 == 0) entry.bytes[56] = 7;
    if (number % 7 == 0) entry = Entry().Text(0, 1, "C").Text(70, 6, "1/2/90");
    losses += entry.bytes;
  }
  std::string letter = NewAda().bytes, date = NewAda().bytes;
  letter[56] = 'X';
  date[70] = '\xFE';
  date[71] = '\xFE';
  ScratchFolder folder;
  folder.Put({{"LONGDATE.FON", long_dates},
              {"LOSSES.FON", losses},
              {"NEW.FON", NewAda().bytes + std::string(199 * 118, '\0')},
              {"ZERO.FON", std::string(200 * 118, '\0')},
              {"LETTER.FON", letter + std::string(199 * 118, '\0')},
              {"DATE.FON", date + std::string(199 * 118, '\0')},
              {"SHORT.FON", OldAda().bytes},
              {"ODD.FON", std::string(200, 'x')},
              {"EMPTY.FON", ""},
              {"LONG.FON", long_dates + OldAda().bytes}});
  const std::vector<std::vector<std::string>> views = {
      {"--csv"}, {"--json"}, {"--converted", "--csv"}, {"--layout", "4x", "--csv"},
      {"--layout", "42", "--json"}, {"--layout", "4x", "--converted", "--csv"}};
  std::size_t lines_seen = 0;
  for (const char* file : {"LONGDATE.FON", "LOSSES.FON", "NEW.FON", "ZERO.FON", "LETTER.FON",
                           "DATE.FON", "SHORT.FON", "ODD.FON", "EMPTY.FON", "LONG.FON",
                           "/dev/zero"}) {
    for (std::vector<std::string> args : views) {
      if (std::string_view(file) == "/dev/zero" && args[0] != "--layout") continue;
      args.push_back(file);
      const RunResult run = Dump(folder, args);
      if (run.status != 0) continue;  // refused: no notes but the refusal
      std::istringstream lines(run.errors);
      for (std::string line; std::getline(lines, line); ++lines_seen) {
        const std::size_t columns = static_cast<std::size_t>(
            std::count_if(line.begin(), line.end(),
                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        EXPECT_LE(columns, 80u) << args[0] << " " << file << ":\n" << line;
        EXPECT_TRUE(line.starts_with("fondump: ") || line.starts_with("  ")) << line;
      }
    }
  }
  EXPECT_GT(lines_seen, 60u);  // the notes were given
}

TEST(Fondump, OnlyDataOnStandardOutputAndQuietSilencesTheNotes) {
  ScratchFolder folder;
  folder.Put({{"OLD.FON", kOldFile}, {"SHORT.FON", OldAda().bytes}});
  const std::string kLayoutNote =
      "fondump: OLD.FON: looks like version 4.x:\n"
      "  entry 1 has 0xEE at byte 28, where every version 4.2 entry has 0\n";
  const std::string kSizeNote =
      "fondump: SHORT.FON: holds 118 bytes, not 23600; it is read as fonconv reads it:\n"
      "  the entries past its end are all zero\n";
  struct Case {
    std::vector<std::string> args;
    std::string output_start, errors;
  } cases[] = {
      {{"--csv", "OLD.FON"}, "entry,Text0,", kLayoutNote},
      {{"--json", "OLD.FON"}, "{\n  \"file\": \"OLD.FON\",", kLayoutNote},
      {{"--csv", "-q", "OLD.FON"}, "entry,Text0,", ""},
      {{"--json", "--quiet", "OLD.FON"}, "{\n", ""},
      {{"OLD.FON"},  // the table keeps its heading line, on one line
       "OLD.FON: looks like version 4.x: entry 1 has 0xEE at byte 28, where every version 4.2 "
       "entry has 0\n",
       ""},
      {{"-q", "OLD.FON"}, "entry  Text0", ""},
      {{"--layout", "4x", "SHORT.FON"}, "SHORT.FON: read as version 4.x, as asked\n", kSizeNote},
      {{"--csv", "--layout=4x", "SHORT.FON"},
       "entry,Text0,",
       kSizeNote + "fondump: SHORT.FON: read as version 4.x, as asked\n"},
      {{"-q", "--csv", "SHORT.FON"}, "entry,Text0,", ""},
  };
  for (const Case& c : cases) {
    const RunResult run = Dump(folder, c.args);
    EXPECT_EQ(run.status, 0) << c.args[0];
    EXPECT_EQ(run.output.substr(0, c.output_start.size()), c.output_start) << c.args[0];
    EXPECT_EQ(run.errors, c.errors) << c.args[0];
  }
}

TEST(Fondump, AFileThatCannotBeAPhonebookIsNamedSo) {
  ScratchFolder folder;
  folder.Put({{"EMPTY.FON", ""}, {"ODD.FON", std::string(200, 'x')}});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output_start, errors;
  } cases[] = {
      {{"EMPTY.FON"},
       1,
       "",
       "fondump: EMPTY.FON holds 0 bytes, it is empty: it is not a phonebook (--layout 4x or 42 "
       "shows it anyway)\n"},
      {{"--json", "EMPTY.FON"}, 1, "", "fondump: EMPTY.FON holds 0 bytes, it is empty"},
      {{"--converted", "EMPTY.FON"}, 1, "", "fondump: EMPTY.FON holds 0 bytes, it is empty"},
      {{"ODD.FON"},
       1,
       "",
       "fondump: ODD.FON holds 200 bytes, not a whole number of 118-byte entries: it is not a "
       "phonebook"},
      {{"--layout", "4x", "-a", "EMPTY.FON"},
       0,
       "EMPTY.FON: read as version 4.x, as asked\n",
       "fondump: EMPTY.FON: holds 0 bytes, not 23600; it is read as fonconv reads it:\n"
       "  the entries past its end are all zero\n"},
      {{"--layout", "4x", "ODD.FON"},
       0,
       "ODD.FON: read as version 4.x, as asked\n",
       "fondump: ODD.FON: holds 200 bytes, not 23600; it is read as fonconv reads it:\n"
       "  its last entry is cut short and the entries past its end are all zero\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = Dump(folder, c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.output.substr(0, c.output_start.size()), c.output_start) << c.args[0];
    EXPECT_EQ(run.errors.substr(0, c.errors.size()), c.errors) << c.args[0];
  }
  // An empty file read as 4.x shows the 200 zero entries that fonconv would convert.
  const RunResult all = Dump(folder, {"--csv", "-q", "--layout", "4x", "--all", "EMPTY.FON"});
  EXPECT_EQ(ParseCsv(all.output).size(), 201u);
}

TEST(Fondump, ANarrowTerminalGetsOneFieldPerLine) {
  ScratchFolder folder;
  folder.Put({{"NEW.FON", NewFile()}});
  const std::string kExpandedAda =
      "   entry = 1\r\n"
      "   Text0 = Ada Byron\r\n"
      "  Text30 =  555-0101 \r\n"
      "  Word52 = 4660\r\n";
  const std::string kTableHeader = "entry  Text0      Text30      Word52";
  const RunResult narrow = DumpOnTerminal(folder, 80, "-q NEW.FON");
  EXPECT_EQ(narrow.status, 0) << narrow.output;
  EXPECT_EQ(narrow.output.substr(0, kExpandedAda.size()), kExpandedAda);
  EXPECT_NE(narrow.output.find("Letter56 = E\r\n"), std::string::npos);
  // A terminal as wide as the table's widest line shows the table; one column less does not.
  const RunResult table = Dump(folder, {"-q", "NEW.FON"});
  std::istringstream lines(table.output);
  int width = 0;
  for (std::string line; std::getline(lines, line);) {
    const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    width = std::max(width, static_cast<int>(columns));
  }
  const RunResult wide = DumpOnTerminal(folder, width, "-q NEW.FON");
  EXPECT_EQ(wide.output.substr(0, kTableHeader.size()), kTableHeader) << width;
  const RunResult just_too_narrow = DumpOnTerminal(folder, width - 1, "-q NEW.FON");
  EXPECT_EQ(just_too_narrow.output.substr(0, kExpandedAda.size()), kExpandedAda) << width;
  // COLUMNS, when it holds a width, is the terminal's width, as ls takes it.
  EXPECT_EQ(DumpOnTerminal(folder, 300, "-q NEW.FON", "80").output.substr(0, kExpandedAda.size()),
            kExpandedAda);
  EXPECT_EQ(DumpOnTerminal(folder, 80, "-q NEW.FON", std::to_string(width))
                .output.substr(0, kTableHeader.size()),
            kTableHeader);
  EXPECT_EQ(DumpOnTerminal(folder, 80, "-q NEW.FON", "wide").output.substr(0, kExpandedAda.size()),
            kExpandedAda);
  const RunResult forced = DumpOnTerminal(folder, 80, "-q --table NEW.FON");
  EXPECT_EQ(forced.output.substr(0, kTableHeader.size()), kTableHeader);
  // Into a pipe the table stays, whatever the terminal or COLUMNS; --expanded asks for the
  // other view.
  EXPECT_EQ(Dump(folder, {"-q", "NEW.FON"}).output.substr(0, kTableHeader.size()), kTableHeader);
  EXPECT_EQ(Shell(folder, "COLUMNS=20 exec " + kFondump + " -q NEW.FON")
                .output.substr(0, kTableHeader.size()),
            kTableHeader);
  const RunResult piped = Dump(folder, {"-q", "--expanded", "NEW.FON"});
  EXPECT_EQ(piped.output.substr(0, 30), "   entry = 1\n   Text0 = Ada By");
}

TEST(Fondump, HelpFitsInEightyColumns) {
  ScratchFolder folder;
  for (const char* option : {"--help", "-h"}) {
    const RunResult help = Dump(folder, {option});
    EXPECT_EQ(help.status, 0);
    std::istringstream lines(help.output);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_GT(count, 10);
  }
}

TEST(Fondump, OptionErrorsAreToldApartAndNameTheOption) {
  ScratchFolder folder;
  folder.Put({{"NEW.FON", NewFile()}});
  const std::string kTail =
      "\nUsage: fondump [OPTION]... FILE...\nTry 'fondump --help' for more.\n";
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"-ax", "NEW.FON"}, "invalid option -- 'x'"},
      {{"-z", "NEW.FON"}, "invalid option -- 'z'"},
      {{"--bogus=1", "NEW.FON"}, "unrecognized option '--bogus=1'"},
      {{"NEW.FON", "--layout"}, "option '--layout' requires an argument"},
      {{"NEW.FON", "-l"}, "option requires an argument -- 'l'"},
      {{"--all=yes", "NEW.FON"}, "option '--all' doesn't allow an argument"},
      {{"--csv=1", "NEW.FON"}, "option '--csv' doesn't allow an argument"},
      {{"--c", "NEW.FON"}, "option '--c' is ambiguous; possibilities: '--csv' '--converted'"},
      {{"--table", "--json", "NEW.FON"}, "--table and --json exclude each other"},
      {{"-l", "43", "NEW.FON"}, "--layout takes auto, 4x or 42"},
  };
  for (const auto& c : cases) {
    const RunResult run = Dump(folder, c.args);
    EXPECT_EQ(run.status, 2) << c.problem;
    EXPECT_EQ(run.errors, "fondump: " + c.problem + kTail);
    EXPECT_EQ(run.output, "");
  }
  // Abbreviations and the joined forms work as getopt allows them.
  EXPECT_EQ(Dump(folder, {"--js", "-qal42", "NEW.FON"}).status, 0);
  EXPECT_EQ(Dump(folder, {"--", "NEW.FON"}).status, 0);
}

TEST(Companions, AllThreeProgramsShowOneVersion) {
  ScratchFolder folder;
  const std::string version = FONCONV_VERSION;
  EXPECT_TRUE(std::regex_match(version, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << version;
  const struct {
    const char* binary;
    std::string output;
  } cases[] = {
      {FONCONV_BINARY, "fonconv " + version + "\n"},  // a line of the host's text, not the console's
      {FONDUMP_BINARY, "fondump " + version + "\n"},
      {FONSAMPLE_BINARY, "fonsample " + version + "\n"},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.binary = c.binary;
    const RunResult run = RunFonconv(folder, {"--version"}, "", options);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(folder.List(), Files{}) << c.binary;
  }
  folder.Put({{"PHONE.FON", kOldFile}});
  // Only as the first argument: a later --version is one of the arguments fonconv ignores.
  RunResult later = RunFonconv(folder, {"phone", "--version"}, "n");
  EXPECT_EQ(later.output, Prompt("PHONE.FON") + "N\r\n");
}

TEST(Companions, FonsampleExplainsItselfAndWritesOnlyWhenAsked) {
  RunOptions options;
  options.binary = FONSAMPLE_BINARY;
  const std::string kTail = "Usage: fonsample [OPTION]... FILE\nTry 'fonsample --help' for more.\n";
  ScratchFolder folder;
  for (const char* option : {"--help", "-h"}) {
    const RunResult help = RunFonconv(folder, {option}, "", options);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(FirstLine(help.output), "Usage: fonsample [OPTION]... FILE");
    EXPECT_NE(help.output.find("--full"), std::string::npos);
  }
  const struct {
    std::vector<std::string> args;
    std::string errors;
  } errors[] = {
      {{}, "fonsample: no FILE given\n" + kTail},
      {{"--bogus", "a.fon"}, "fonsample: unrecognized option '--bogus'\n" + kTail},
      {{"a.fon", "b.fon"}, "fonsample: only one FILE is written at a time\n" + kTail},
      {{"--full=2", "a.fon"}, "fonsample: option '--full' doesn't allow an argument\n" + kTail},
  };
  for (const auto& c : errors) {
    const RunResult run = RunFonconv(folder, c.args, "", options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, c.errors);
  }
  EXPECT_EQ(folder.List(), Files{});
  // A file named like an option is still written after --.
  EXPECT_EQ(RunFonconv(folder, {"--", "--help"}, "", options).status, 0);
  EXPECT_EQ(RunFonconv(folder, {"a.fon", "--full"}, "", options).status, 0);
  const Files written = folder.List();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written.at("--help").size(), 23600u);
  EXPECT_EQ(written.at("a.fon").size(), 23600u);
  // An existing file is left as it is, and the message says that none is ever replaced.
  folder.Put({{"mine.fon", "a real phonebook"}});
  const RunResult again = RunFonconv(folder, {"mine.fon"}, "", options);
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.errors,
            "fonsample: mine.fon: exists already, and fonsample never replaces a file: give the "
            "name of a new one\n");
  EXPECT_EQ(folder.List().at("mine.fon"), "a real phonebook");
}

// A sample that cannot be written whole is not left behind in part (here a real file-size
// limit, with SIGXFSZ at its default action when the program starts).
TEST(Companions, FonsampleLeavesNoPartOfAPhonebook) {
  ScratchFolder folder;
  RunOptions options;
  options.binary = FONSAMPLE_BINARY;
  options.file_size_limit = 1000;
  const RunResult run = RunFonconv(folder, {"PHONE.FON"}, "", options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "fonsample: PHONE.FON: File too large\n");
  EXPECT_EQ(folder.List(), Files{});
}

// Several files are shown in turn, each as it is shown alone; one that cannot be read or is no
// phonebook is named on standard error, and the others are still shown.
TEST(Fondump, SeveralFilesAreShownInTurnAndABadOneIsNamed) {
  ScratchFolder folder;
  folder.Put({{"OLD.FON", kOldFile}, {"NEW.FON", NewFile()}, {"EMPTY.FON", ""}});
  const std::vector<std::string> kFiles = {"OLD.FON", "nowhere.fon", "NEW.FON", "EMPTY.FON"};
  const std::string kBad =
      "fondump: nowhere.fon: No such file or directory\n"
      "fondump: EMPTY.FON holds 0 bytes, it is empty: it is not a phonebook (--layout 4x or 42 "
      "shows it anyway)\n";
  auto with = [&](std::vector<std::string> options) {
    options.insert(options.end(), kFiles.begin(), kFiles.end());
    return options;
  };

  // The table: each file as alone, a blank line between; with -q each under its name alone.
  RunResult run = Dump(folder, with({}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, Dump(folder, {"OLD.FON"}).output + "\n" + Dump(folder, {"NEW.FON"}).output);
  EXPECT_NE(run.errors.find(kBad), std::string::npos) << run.errors;
  run = Dump(folder, with({"-q", "--expanded"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "OLD.FON:\n" + Dump(folder, {"-q", "--expanded", "OLD.FON"}).output +
                            "\nNEW.FON:\n" + Dump(folder, {"-q", "--expanded", "NEW.FON"}).output);
  EXPECT_EQ(run.errors, kBad);

  // CSV: the file first, then the fields of both layouts by their places in the entry, each
  // row as the file's own CSV gives it, empty where its layout has no such field.
  run = Dump(folder, with({"--csv", "-q", "--all"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, kBad);
  const auto rows = ParseCsv(run.output);
  ASSERT_EQ(rows.size(), 401u);
  EXPECT_EQ(Join(rows[0]),
            "file,entry,Text0,Text30,Word50,Word52,Word54,Code56,Letter56,Text57,DateText70,Date70,"
            "Long79,Byte85,Byte86,Text87,Byte104,Byte106,Word107,Long111");
  std::size_t row = 1;
  for (const char* file : {"OLD.FON", "NEW.FON"}) {
    const auto alone = ParseCsv(Dump(folder, {"--csv", "-q", "--all", file}).output);
    for (std::size_t r = 1; r < alone.size(); ++r, ++row) {
      ASSERT_LT(row, rows.size());
      EXPECT_EQ(rows[row][0], file);
      for (std::size_t column = 1; column < rows[0].size(); ++column) {
        const auto at = std::find(alone[0].begin(), alone[0].end(), rows[0][column]);
        EXPECT_EQ(
            rows[row][column],
            at == alone[0].end() ? "" : alone[r][static_cast<std::size_t>(at - alone[0].begin())])
            << file << " entry " << r << " " << rows[0][column];
      }
    }
  }
  // Files of one layout keep that layout's columns.
  const RunResult same = Dump(folder, {"--csv", "-q", "OLD.FON", "OLD.FON"});
  const auto old_rows = ParseCsv(Dump(folder, {"--csv", "OLD.FON"}).output);
  std::string both = "file," + kHeader4x + "\r\n";
  for (int copy = 0; copy < 2; ++copy)
    for (std::size_t r = 1; r < old_rows.size(); ++r) both += "OLD.FON," + Join(old_rows[r]) + "\r\n";
  EXPECT_EQ(same.output, both);

  // JSON: an array of the objects that each file gives alone.
  run = Dump(folder, with({"--json"}));
  EXPECT_EQ(run.status, 1);
  const nlohmann::json documents = nlohmann::json::parse(run.output, nullptr, false);
  ASSERT_TRUE(documents.is_array()) << run.output;
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0], nlohmann::json::parse(Dump(folder, {"--json", "OLD.FON"}).output));
  EXPECT_EQ(documents[1], nlohmann::json::parse(Dump(folder, {"--json", "NEW.FON"}).output));
  EXPECT_EQ(Dump(folder, {"--json", "nowhere.fon", "EMPTY.FON"}).output, "[]\n");
}

// A write of any output that fails (here a full device) is an error and status 1, as coreutils
// take it: nobody is told that a listing was shown that was not.
// -H gives one file the form of several, so that a glob that matches one file gives the
// output that it gives for many.
TEST(Fondump, WithFileNameGivesOneFileTheFormOfSeveral) {
  ScratchFolder folder;
  folder.Put({{"OLD.FON", kOldFile}, {"TWO.FON", kOldFile}});
  for (const char* option : {"-H", "--with-file-name"}) {
    const auto one = ParseCsv(Dump(folder, {option, "--csv", "OLD.FON"}).output);
    const auto two = ParseCsv(Dump(folder, {"--csv", "OLD.FON", "TWO.FON"}).output);
    ASSERT_GE(one.size(), 2u) << option;
    EXPECT_EQ(one[0][0], "file") << option;
    EXPECT_EQ(one[1][0], "OLD.FON") << option;
    EXPECT_EQ(one[1], two[1]) << option;
    const auto json = nlohmann::json::parse(Dump(folder, {option, "--json", "OLD.FON"}).output,
                                            nullptr, false);
    ASSERT_TRUE(json.is_array()) << option;
    ASSERT_EQ(json.size(), 1u) << option;
    EXPECT_EQ(json[0]["file"], "OLD.FON") << option;
    EXPECT_EQ(FirstLine(Dump(folder, {option, "-q", "--table", "OLD.FON"}).output), "OLD.FON:")
        << option;
  }
}

TEST(Companions, AFailedWriteOfAnyOutputIsAnError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  ScratchFolder folder;
  folder.Put({{"OLD.FON", kOldFile}, {"NEW.FON", NewFile()}});
  const struct {
    std::string program, name, args;
  } cases[] = {
      {kFondump, "fondump", "--help"},         {kFondump, "fondump", "--version"},
      {kFondump, "fondump", "-q OLD.FON"},     {kFondump, "fondump", "--csv OLD.FON NEW.FON"},
      {kFondump, "fondump", "--json OLD.FON"}, {kFonsample, "fonsample", "--help"},
      {kFonsample, "fonsample", "--version"},  {kFonsample, "fonsample", "-"},
  };
  for (const auto& c : cases) {
    const RunResult run = Shell(folder, "exec " + c.program + " " + c.args + " >/dev/full");
    EXPECT_EQ(run.status, 1) << c.name << " " << c.args;
    EXPECT_NE(run.errors.find(c.name + ": writing standard output: No space left on device\n"),
              std::string::npos)
        << c.name << " " << c.args << ": " << run.errors;
  }
}

// --bom puts the UTF-8 byte-order mark before the CSV, once, and changes nothing else; it goes
// with --csv alone.
TEST(Fondump, ByteOrderMarkBeforeTheCsvOnly) {
  ScratchFolder folder;
  folder.Put({{"OLD.FON", kOldFile}, {"NEW.FON", NewFile()}});
  const std::string kMark = "\xEF\xBB\xBF";
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{"OLD.FON"}, std::vector<std::string>{"OLD.FON", "NEW.FON"}}) {
    std::vector<std::string> plain = {"-q", "--csv"}, marked = {"-q", "--csv", "--bom"};
    plain.insert(plain.end(), files.begin(), files.end());
    marked.insert(marked.end(), files.begin(), files.end());
    const RunResult without = Dump(folder, plain);
    const RunResult with = Dump(folder, marked);
    EXPECT_EQ(with.status, 0);
    EXPECT_EQ(with.output, kMark + without.output) << files.size();
    EXPECT_EQ(with.output.find(kMark, 1), std::string::npos);
  }
  for (const char* format : {"--table", "--json", "--expanded"}) {
    const RunResult refused = Dump(folder, {"--bom", format, "OLD.FON"});
    EXPECT_EQ(refused.status, 2) << format;
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.errors.rfind("fondump: --bom marks CSV as UTF-8; it goes with --csv\n", 0),
              0u)
        << refused.errors;
  }
}

// "/?" asks for the help, as it asks fonconv; after "--" it is a name like any other.
TEST(Companions, SlashQuestionMarkIsTheHelp) {
  ScratchFolder folder;
  for (const std::string& program : {kFondump, kFonsample}) {
    const RunResult help = Shell(folder, "exec " + program + " --help");
    const RunResult asked = Shell(folder, "exec " + program + " '/?'");
    EXPECT_EQ(asked.status, 0) << program;
    EXPECT_EQ(asked.output, help.output) << program;
    EXPECT_GT(help.output.size(), 100u);
  }
  const RunResult named = Shell(folder, "exec " + kFondump + " -- '/?'");
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.output, "");
}

// The options as the help lists them (made from the table that the parser is made from) and
// as the manual page's OPTIONS tags them: the same options, forms and arguments, in the same
// order; and the parser takes each of them.
TEST(Companions, HelpManualPageAndParserHaveTheSameOptions) {
  const std::regex help_line("  (?:-(.), |    )--([a-z][a-z-]*)(=([A-Z]+))?  .*");
  const std::regex man_tag("(-(.),)?--([a-z][a-z-]*)(=([a-z]+))?");
  ScratchFolder folder;
  for (const std::string program : {"fondump", "fonsample", "fonbuild"}) {
    RunOptions options;
    options.binary = program == "fondump"     ? FONDUMP_BINARY
                     : program == "fonsample" ? FONSAMPLE_BINARY
                                              : FONBUILD_BINARY;
    std::vector<std::string> from_help;
    std::istringstream help(RunFonconv(folder, {"--help"}, "", options).output);
    std::vector<std::vector<std::string>> each_form;
    for (std::string line; std::getline(help, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, help_line)) continue;
      std::string argument = m[4];
      std::transform(argument.begin(), argument.end(), argument.begin(), ::tolower);
      from_help.push_back(m[1].str() + " " + m[2].str() + " " + argument);
      // A value every option with an argument takes: a layout of fondump and fonbuild, a file.
      const std::string value = argument.empty() ? "" : "42";
      each_form.push_back({"--" + m[2].str() + (value.empty() ? "" : "=" + value), "--help"});
      if (m[1].matched) each_form.push_back({"-" + m[1].str() + value, "--help"});
    }
    std::vector<std::string> from_page;
    std::istringstream page(
        ReadFileBytes(std::string(FONCONV_SOURCE_DIR) + "/man/" + program + ".1.in"));
    bool in_options = false, tag_next = false;
    for (std::string line; std::getline(page, line);) {
      if (line.rfind(".SH", 0) == 0) in_options = line == ".SH OPTIONS";
      if (!in_options) continue;
      if (tag_next) {
        // ".BR \-l ", " \-\-layout =\fIlayout\fP" to "-l,--layout=layout".
        std::string tag = std::regex_replace(line, std::regex("^\\.BR? |\\\\f[IPB]|[\" ]"), "");
        tag = std::regex_replace(tag, std::regex("\\\\-"), "-");
        std::smatch m;
        EXPECT_TRUE(std::regex_match(tag, m, man_tag)) << program << ": " << line;
        from_page.push_back(m[2].str() + " " + m[3].str() + " " + m[5].str());
      }
      tag_next = line == ".TP";
    }
    EXPECT_GE(from_help.size(), 4u) << program;
    EXPECT_EQ(from_help, from_page) << program;
    for (const auto& args : each_form) {
      const RunResult run = RunFonconv(folder, args, "", options);
      EXPECT_EQ(run.status, 0) << program << " " << args[0] << ": " << run.errors;
    }
  }
}

// fonsample - writes the phonebook to standard output, for a pipe; a terminal is refused.
TEST(Companions, FonsampleWritesStandardOutputIntoAPipe) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder, "exec " + kFonsample + " --full PHONE.FON").status, 0);
  const RunResult piped = Shell(folder, kFonsample + " --full - | " + kFondump + " --csv -");
  EXPECT_EQ(piped.status, 0) << piped.errors;
  EXPECT_EQ(piped.output, Dump(folder, {"--csv", "PHONE.FON"}).output);
  EXPECT_EQ(ParseCsv(piped.output).size(), 201u);
  const RunResult bytes = Shell(folder, kFonsample + " --full - | cmp - PHONE.FON");
  EXPECT_EQ(bytes.status, 0) << bytes.output;
  RunOptions options;
  options.binary = FONSAMPLE_BINARY;
  const RunResult terminal = RunFonconvOnTerminal(folder, {"-"}, {}, options);
  EXPECT_EQ(terminal.status, 1);
  EXPECT_EQ(terminal.output,
            "fonsample: standard output is a terminal: give FILE a name, or send it into a file or "
            "a pipe\r\n");
}

// Every length byte of a sample's text fields is within its places (Text0 has 29, the others
// the room before the next field), but for the one odd entry that --odd adds.
TEST(Companions, OnlyTheOddSampleHasLengthBytesAboveTheirPlaces) {
  const struct { std::size_t offset, places; } texts[] = {
      {0, 29}, {30, 19}, {57, 12}, {70, 8}, {87, 14}};
  ScratchFolder folder;
  for (const std::string options : {"", "--full", "--odd"}) {
    const RunResult run = Shell(folder, kFonsample + " " + options + " -");
    ASSERT_EQ(run.output.size(), 200u * 118) << options;
    std::vector<std::size_t> over;  // entry numbers, one for each length byte above its places
    for (std::size_t entry = 0; entry < 200; ++entry) {
      for (const auto& t : texts) {
        if (static_cast<unsigned char>(run.output[entry * 118 + t.offset]) > t.places)
          over.push_back(entry + 1);
      }
    }
    const std::vector<std::size_t> expected =  // Text0, the date text and Text87 of entry 8
        options == "--odd" ? std::vector<std::size_t>{8, 8, 8} : std::vector<std::size_t>{};
    EXPECT_EQ(over, expected) << options;
  }
}

// The default sample is one a person would have: fondump has nothing to note on it. The odd
// case is in the sample that says so.
TEST(Companions, OnlyTheOddSampleHoldsALongDateText) {
  ScratchFolder folder;
  const struct {
    std::string options, note;
  } cases[] = {
      {"", ""},
      {"--full", ""},
      {"--odd", "in entry 8:"},
      {"--full --odd", "in entries 8, 16, 24 and 22 more:"},  // every eighth of 200
  };
  for (const auto& c : cases) {
    const RunResult run =
        Shell(folder, kFonsample + " " + c.options + " - >S.FON && " + kFondump + " S.FON");
    EXPECT_EQ(run.status, 0) << c.options;
    if (c.note.empty()) {
      EXPECT_EQ(run.errors, "") << c.options;
    } else {
      EXPECT_NE(run.errors.find("fondump: S.FON: the date text is over 8 long " + c.note),
                std::string::npos)
          << c.options << ": " << run.errors;
    }
  }
}
