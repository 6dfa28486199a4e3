// fondump, run on fixtures of both layouts: the table, CSV parsed back, JSON parsed by a real
// parser, the layout it tells, the preview beside what fonconv writes, and its errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures.h"
#include "run_fonconv.h"

namespace {

RunResult Dump(const ScratchFolder& folder, const std::vector<std::string>& args) {
  RunOptions options;
  options.binary = FONDUMP_BINARY;
  return RunFonconv(folder, args, "", options);
}

// RFC 4180: fields split at commas, records at CR LF, quoted fields with doubled quotes.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        records.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        records.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.emplace_back(1);
      ++i;
    } else {
      records.back().back() += c;
    }
  }
  records.pop_back();  // after the last CR LF
  return records;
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
  ASSERT_EQ(rows.size(), 2u) << old_csv.output;  // the header and Ada; entry 2 has no texts
  EXPECT_EQ(Join(rows[0]), kHeader4x);
  EXPECT_EQ(Join(rows[1]),
            "1,  Ada Byron  , 555-0101 ,65535,4660,22136,1,Notes,12/25/89,-1,7,9,"
            "Springfield   ,258");

  RunResult new_csv = Dump(folder, {"--csv", "--all", "NEW.FON"});
  rows = ParseCsv(new_csv.output);
  ASSERT_EQ(rows.size(), 201u);
  EXPECT_EQ(Join(rows[0]), kHeader42);
  EXPECT_EQ(Join(rows[1]),
            "1,Ada Byron, 555-0101 ,4660,22136,E,Notes,1989-12-25,-1,7,9,"
            "Springfield,0,0,258,65535");
  EXPECT_EQ(Join(rows[2]), "2,,,0,0,,,,-2147483648,0,0,,0,0,0,0");
  EXPECT_EQ(rows[200][0], "200");
  EXPECT_EQ(rows[200][5], "N");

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
  ASSERT_EQ(document["entries"].size(), 1u);
  const auto& ada = document["entries"][0];
  EXPECT_EQ(ada["entry"], 1);
  EXPECT_EQ(ada["Text0"], "  Ada Byron  ");
  EXPECT_EQ(ada["Word50"], 65535);
  EXPECT_EQ(ada["Long79"], -1);
  EXPECT_EQ(ada["DateText70"], "12/25/89");
  EXPECT_EQ(ada.size(), 14u);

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
      {{"--converted", "NEW.FON"}, 1, "fondump: NEW.FON looks like version 4.2"},
      {{}, 2, "fondump: no FILE given\nUsage: fondump"},
      {{"a", "b"}, 2, "fondump: only one FILE is shown at a time\nUsage: fondump"},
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
  RunResult help = Dump(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--converted"), std::string::npos);
}
