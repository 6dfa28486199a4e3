// fonbuild, the built program: fondump's exports of fonsample's phonebooks made back byte for
// byte through real pipes, the result converted by fonconv as the original is, the command
// line's conventions, bad input that touches nothing, and a safe write under a failure at every
// system call, an ending signal at every call, and a real full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_fonconv.h"

namespace {

RunResult RunProgram(const ScratchFolder& folder, const std::string& binary,
                     const std::vector<std::string>& args, const std::string& input = "") {
  RunOptions options;
  options.binary = binary;
  return RunFonconv(folder, args, input, options);
}

RunResult Build(const ScratchFolder& folder, const std::vector<std::string>& args,
                const std::string& input = "") {
  return RunProgram(folder, FONBUILD_BINARY, args, input);
}

// A shell command line in the folder, its programs named by their variables.
RunResult Shell(const ScratchFolder& folder, const std::string& command) {
  const std::string defined = std::string("fondump='") + FONDUMP_BINARY + "' fonbuild='" +
                              FONBUILD_BINARY + "' fonsample='" + FONSAMPLE_BINARY + "'; " +
                              command;
  return RunProgram(folder, "/bin/sh", {"-c", defined});
}

std::string Bytes(const ScratchFolder& folder, const std::string& name) {
  return ReadFileBytes(folder.path() + "/" + name);
}

// fonsample's phonebooks (the small one, the full one, and the full one with the entry no
// person's phonebook holds) through fondump's JSON, and through its CSV over the original, come
// back byte for byte; CSV alone gives back the fields.
TEST(Fonbuild, FonsamplesPhonebooksComeBackByteForByte) {
  ScratchFolder folder;
  RunResult made =
      Shell(folder, "$fonsample s.fon && $fonsample --full f.fon && $fonsample --full --odd o.fon");
  ASSERT_EQ(made.status, 0) << made.errors;
  for (const std::string name : {"s", "f", "o"}) {
    RunResult json = Shell(folder, "$fondump -q --json " + name + ".fon | $fonbuild --json - -o " +
                                       name + ".json.fon");
    EXPECT_EQ(json.status, 0) << json.errors;
    EXPECT_EQ(Bytes(folder, name + ".json.fon"), Bytes(folder, name + ".fon")) << name;
    RunResult all = Shell(folder, "$fondump -q --json --all " + name +
                                      ".fon | $fonbuild - -o - > " + name + ".all.fon");
    EXPECT_EQ(all.status, 0) << all.errors;
    EXPECT_EQ(Bytes(folder, name + ".all.fon"), Bytes(folder, name + ".fon")) << name;
    RunResult csv = Shell(folder, "$fondump -q --csv " + name + ".fon | $fonbuild --base " + name +
                                      ".fon --csv - -o " + name + ".csv.fon");
    EXPECT_EQ(csv.status, 0) << csv.errors;
    EXPECT_EQ(Bytes(folder, name + ".csv.fon"), Bytes(folder, name + ".fon")) << name;
    // Without the base: the same fields, as fondump shows them.
    RunResult fields = Shell(folder, "$fondump -q --csv --all " + name + ".fon | $fonbuild - -o " +
                                         name + ".fields.fon && $fondump -q --csv --all " + name +
                                         ".fields.fon > back.csv && $fondump -q --csv --all " +
                                         name + ".fon > front.csv");
    EXPECT_EQ(fields.status, 0) << fields.errors;
    EXPECT_EQ(Bytes(folder, "back.csv"), Bytes(folder, "front.csv")) << name;
  }
}

// The manual page's examples, with the real jq and sqlite3: each changes the one field.
TEST(Fonbuild, TheManualPagesEditsThroughJqAndSqlite3ChangeOneField) {
  ScratchFolder folder;
  if (Shell(folder, "command -v jq && command -v sqlite3").status != 0)
    GTEST_SKIP() << "jq or sqlite3 is not installed";
  RunResult jq =
      Shell(folder,
            "$fonsample phone.fon && $fondump -q --json --all phone.fon | jq '(.entries[] | "
            "select(.entry == 3) | .Text30) = \"555-0199\"' | $fonbuild - -o new.fon && "
            "$fondump -q --csv phone.fon > before.csv && $fondump -q --csv new.fon > after.csv");
  ASSERT_EQ(jq.status, 0) << jq.errors;
  const std::string before = Bytes(folder, "before.csv"), after = Bytes(folder, "after.csv");
  std::string expected = before;
  const std::size_t row = expected.find("\r\n3,");
  const std::size_t text30 = expected.find(',', expected.find(',', row + 3) + 1) + 1;
  expected.replace(text30, expected.find(',', text30) - text30, "555-0199");
  EXPECT_EQ(after, expected);

  RunResult sqlite = Shell(
      folder,
      "$fondump -q --csv --all phone.fon > phone.csv && sqlite3 :memory: -cmd '.import --csv "
      "phone.csv book' \"UPDATE book SET Text57 = 'home' WHERE entry = '3';\" '.headers on' "
      "'.mode csv' '.once edited.csv' 'SELECT * FROM book;' && cp phone.fon old.fon && "
      "$fonbuild --base phone.fon edited.csv -o phone.fon --force && cmp -l old.fon phone.fon");
  ASSERT_EQ(sqlite.status, 1) << sqlite.errors;  // cmp: they differ, in Text57 of entry 3 only
  std::istringstream differences(sqlite.output);
  std::size_t count = 0;
  for (std::string line; std::getline(differences, line); ++count) {
    const std::size_t offset = std::stoul(line) - 1;  // cmp counts from 1
    EXPECT_EQ(offset / 118, 2u) << line;
    EXPECT_GE(offset % 118, 57u) << line;
    EXPECT_LE(offset % 118, 69u) << line;
  }
  EXPECT_GT(count, 0u);
  RunResult shown = RunProgram(folder, FONDUMP_BINARY, {"-q", "--csv", "phone.fon"});
  EXPECT_NE(shown.output.find(",home,"), std::string::npos) << shown.output;
}

// fonconv converts the phonebook fonbuild made back as it converts the original.
TEST(Fonbuild, FonconvConvertsTheBuiltPhonebookAsTheOriginal) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder,
                  "$fonsample --full A.FON && $fondump -q --json A.FON | "
                  "$fonbuild - -o B.FON")
                .status,
            0);
  RunOptions options;
  for (const std::string name : {"A", "B"}) {
    RunResult converted = RunFonconv(folder, {name}, "y", options);
    EXPECT_EQ(converted.status, 0) << converted.output;
  }
  EXPECT_EQ(Bytes(folder, "B.FON"), Bytes(folder, "A.FON"));
  EXPECT_EQ(Bytes(folder, "B.OLD"), Bytes(folder, "A.OLD"));
  EXPECT_EQ(Bytes(folder, "A.FON").size(), 23600u);
  // fondump's preview of the conversion, every entry of it, builds what fonconv wrote.
  RunResult preview =
      Shell(folder, "$fondump -q --converted --json --all A.OLD | $fonbuild - -o C.FON");
  EXPECT_EQ(preview.status, 0) << preview.errors;
  EXPECT_EQ(Bytes(folder, "C.FON"), Bytes(folder, "A.FON"));
}

TEST(Fonbuild, BadInputIsListedAndTouchesNothing) {
  ScratchFolder folder;
  folder.Put({{"out.fon", "old"},
              {"bad.csv",
               "entry,Text0,Text30,Word52,Word54,Letter56,Text57,Date70,Long79,Byte85,Byte86,"
               "Text87,Byte104,Byte106,Word107,Long111\r\n"
               "3,Ann,555,70000,0,N,,1989-09-19,0,0,0,,0,0,0,0\r\n"
               "3,Bob,555,0,0,n,,,0,0,0,,0,0,0,0\r\n"}});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"bad.csv", "-o", "out.fon", "--force"},
        std::vector<std::string>{"bad.csv", "-o", "new.fon"}}) {
    RunResult run = Build(folder, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "fonbuild: bad.csv:2: entry 3, Word52 \"70000\": not a whole number from 0 to "
              "65535\n"
              "fonbuild: bad.csv:3: entry 3: given twice (first on line 2)\n"
              "fonbuild: nothing was written to " +
                  args[2] + "\n");
    EXPECT_EQ(run.output, "");
  }
  EXPECT_EQ(folder.List().size(), 2u);
  EXPECT_EQ(Bytes(folder, "out.fon"), "old");
}

// Broken inputs as they reach fonbuild, each made from fondump's listing of fonsample's
// phonebook by a shell command: refused with status 1, the place and the rule named, and nothing
// written.
TEST(Fonbuild, BrokenInputIsRefusedWithItsPlace) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder,
                  "$fonsample s.fon && $fondump -q --json s.fon > s.json && "
                  "$fondump -q --csv s.fon > s.csv && $fondump -q --json --converted s.fon > "
                  "c.json")
                .status,
            0);
  const std::string deep = std::string(150000, '[') + std::string(150000, ']');
  folder.Put({{"deep.json", "{\"a\":" + deep + ",\"b\":1}\n"}});
  const struct {
    std::string command;  // makes in.txt
    std::string errors;   // fonbuild's, on in.txt
  } cases[] = {
      {"true", "in.txt:1:13: JSON nested more than 8 deep: fondump's documents go 4 deep"},
      {"sed '0,/\"Alder Lane Reading Room\"/s//" + std::string(2000, '[') + std::string(2000, ']') +
           "/' s.json",
       "in.txt:9:21: JSON nested more than 8 deep: fondump's documents go 4 deep"},
      {"sed 's/\"Text0\": \"Alder Lane Reading Room\"/\"Text0\":\"First\",\"Text0\":\"Second\"/' "
       "s.json",
       "in.txt: /entries/0/Text0: a member its object names twice"},
      {"sed '0,/\"entry\": 2,/s//\"entry\": 2, \"entry\": 3,/' s.json",
       "in.txt: /entries/1/entry: a member its object names twice"},
      {"sed '$ s/^}$/,\"entries\": []}/' c.json",
       "in.txt: /entries: a member its object names twice"},
      {"head -c 185 s.csv",
       "in.txt:2: the last row ends without CR LF, as fondump ends every row: the CSV looks cut "
       "short (if it is whole, end its last row with a line end)"},
      {"head -c 101 s.csv | tr -d '\\r'; tail -c +102 s.csv | tr -d '\\r' | head -c -1",
       "in.txt:8: the last row ends without a line end, as fondump ends every row: the CSV looks "
       "cut short (if it is whole, end its last row with a line end)"},
      {"cat s.json; printf '\\0garbage'",
       "in.txt:122:1: malformed JSON: a NUL byte, which no JSON text holds"},
  };
  for (const auto& c : cases) {
    const std::string make =
        c.command == "true" ? "cp deep.json in.txt" : "{ " + c.command + "; } > in.txt";
    ASSERT_EQ(Shell(folder, make).status, 0) << make;
    RunResult run = Build(folder, {"in.txt", "-o", "out.fon"});
    EXPECT_EQ(run.status, 1) << c.command;
    EXPECT_EQ(run.errors, "fonbuild: " + c.errors + "\nfonbuild: nothing was written to out.fon\n")
        << c.command;
    EXPECT_EQ(folder.List().count("out.fon"), 0u) << c.command;
  }
}

// fondump's listings of several files, through real pipes: refused with the files' names and the
// way to pick one; --select takes one file's rows or document, whatever its name holds (a comma,
// which the file column quotes), and after a file fondump could not read.
TEST(Fonbuild, ListingsOfSeveralFilesGiveOneBySelect) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder, "$fonsample s.fon && $fonsample --full 'a,b.fon'").status, 0);
  const std::string several =
      "the rows of 2 files (\"a,b.fon\", \"s.fon\"): a phonebook is made "
      "of one; --select FILE takes those of one";
  RunResult csv = Shell(folder, "$fondump -q --csv --all 'a,b.fon' s.fon | $fonbuild - -o x.fon");
  EXPECT_EQ(csv.status, 1);
  EXPECT_EQ(csv.errors, "fonbuild: standard input:1: " + several +
                            "\nfonbuild: nothing was written to x.fon\n");
  RunResult json = Shell(folder, "$fondump -q --json 'a,b.fon' s.fon | $fonbuild - -o x.fon");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.errors,
            "fonbuild: standard input: /: the documents of 2 files (\"a,b.fon\", \"s.fon\"): a "
            "phonebook is made of one; --select FILE takes those of one\n"
            "fonbuild: nothing was written to x.fon\n");
  RunResult other = Shell(folder, "$fondump -q --json s.fon | $fonbuild -s t.fon - -o x.fon");
  EXPECT_EQ(other.errors,
            "fonbuild: standard input: /: no file \"t.fon\" among the 1 of the listing "
            "(\"s.fon\")\nfonbuild: nothing was written to x.fon\n");
  EXPECT_EQ(folder.List().count("x.fon"), 0u);
  const struct {
    std::string command;
    std::string original;
  } taken[] = {
      {"$fondump -q --csv 'a,b.fon' s.fon | $fonbuild --base 'a,b.fon' --select 'a,b.fon' - -o "
       "out.fon",
       "a,b.fon"},
      {"$fondump -q --json 'a,b.fon' s.fon | $fonbuild --select=s.fon - -o out.fon", "s.fon"},
      {"$fondump -q --json none.fon s.fon | $fonbuild --select s.fon - -o out.fon", "s.fon"},
      {"$fondump -q -H --csv s.fon | $fonbuild --base s.fon - -o out.fon", "s.fon"},
      {"$fondump -q -H --json s.fon | $fonbuild - -o out.fon", "s.fon"},
  };
  for (const auto& c : taken) {
    std::remove((folder.path() + "/out.fon").c_str());
    RunResult run = Shell(folder, c.command);
    EXPECT_EQ(run.status, 0) << c.command << "\n" << run.errors;
    EXPECT_EQ(Bytes(folder, "out.fon"), Bytes(folder, c.original)) << c.command;
  }
}

// What spreadsheets and editors save in place of UTF-8 CSV with commas, as a person makes it from
// fondump's CSV with iconv, sed and tr: one line that names the cause and the way to save it.
TEST(Fonbuild, TextsSavedAnotherWayAreNamedWithTheFix) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder,
                  "$fonsample s.fon && $fondump -q --csv --all s.fon > s.csv && "
                  "$fondump -q --json s.fon > s.json")
                .status,
            0);
  const std::string utf16 =
      "1: UTF-16 text, which fonbuild does not read: save it as UTF-8 (a "
      "spreadsheet's \"CSV UTF-8\", an editor's encoding UTF-8)";
  const struct {
    std::string command;  // makes in.txt
    std::string errors;   // fonbuild's, on in.txt, after "fonbuild: in.txt:"
  } cases[] = {
      {"printf '\\377\\376'; iconv -f UTF-8 -t UTF-16LE s.csv", utf16},
      {"iconv -f UTF-8 -t UTF-16BE s.json", utf16},
      {"tr , ';' < s.csv",
       "1: the fields are separated by semicolons, where fondump's CSV has "
       "commas: save it with the comma as the field delimiter"},
      {"tr , '\\t' < s.csv",
       "1: the fields are separated by tabs, where fondump's CSV has commas: "
       "save it with the comma as the field delimiter"},
      {"sed '3s/Birch/B\\xe9rch/; 4s/a/\\xe0/g' s.csv",
       "3:6: the file is not UTF-8 text (the byte 0xE9 here, of Windows-1252 or Latin-1 "
       "perhaps): save it as UTF-8, as a spreadsheet's \"CSV UTF-8\" does"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Shell(folder, "{ " + c.command + "; } > in.txt").status, 0) << c.command;
    RunResult run = Build(folder, {"in.txt", "-o", "out.fon"});
    EXPECT_EQ(run.status, 1) << c.command;
    EXPECT_EQ(run.errors,
              "fonbuild: in.txt:" + c.errors + "\nfonbuild: nothing was written to out.fon\n")
        << c.command;
  }
  // A byte order mark before JSON, as Notepad saves it, is passed over.
  RunResult marked = Shell(folder, "{ printf '\\357\\273\\277'; cat s.json; } | $fonbuild - -o -");
  EXPECT_EQ(marked.status, 0) << marked.errors;
  EXPECT_EQ(marked.output, Bytes(folder, "s.fon"));
}

// A CSV without --base makes the entries it leaves out zero: fonbuild names them, and the ways to
// keep them, on standard error; a listing of every entry, a base or JSON say nothing.
TEST(Fonbuild, TheEntriesACsvLeavesOutAreNamed) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder,
                  "$fonsample s.fon && $fondump -q --csv s.fon > s.csv && $fondump -q "
                  "--csv --all s.fon > all.csv")
                .status,
            0);
  const std::string keep =
      " written as zero bytes: --base FON keeps a phonebook's own, and fondump --all lists "
      "every entry\n";
  const struct {
    std::string command;
    std::string errors;
  } cases[] = {
      {"$fonbuild s.csv -o a.fon",
       "fonbuild: s.csv: entries 8-200 (193 of them) are not in the listing and are" + keep},
      {"grep -v '^5,' all.csv | $fonbuild - -o b.fon",
       "fonbuild: standard input: entry 5 is not in the listing and is" + keep},
      {"grep -v '^[24],' all.csv | sed '/^1[0-9][0-9],/d' | $fonbuild - -o c.fon",
       "fonbuild: standard input: entries 2, 4 and 100-199 (102 of them) are not in the "
       "listing and are" +
           keep},
      {"$fonbuild all.csv -o d.fon", ""},
      {"$fonbuild --base s.fon s.csv -o e.fon", "fonbuild: s.csv over s.fon: no field changed\n"},
      {"$fondump -q --json s.fon | $fonbuild - -o f.fon", ""},
  };
  for (const auto& c : cases) {
    RunResult run = Shell(folder, c.command);
    EXPECT_EQ(run.status, 0) << c.command;
    EXPECT_EQ(run.errors, c.errors) << c.command;
  }
}

// Over a base: the edited text is written as the system writes one (the sample's entry 2 set to
// "Ann" has zeros past it, not "ch Street Board"), the count of the changes is said, --dry-run
// lists each change (a spreadsheet's trimmed spaces among them) and writes nothing, and
// --remove makes entries all zero bytes.
TEST(Fonbuild, OverABaseWhatChangesIsShown) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder,
                  "$fonsample s.fon && $fondump -q --csv s.fon | sed "
                  "'s/^2,  Birch Street Board  ,555-0102,9600,/2,Ann,,9601,/; "
                  "s/^1,\\(.*\\),  Riverton  ,/1,\\1,Riverton,/' > e.csv")
                .status,
            0);
  const std::string original = Bytes(folder, "s.fon");
  std::string expected = original;
  std::string entry2 = std::string("\x03") + "Ann" + std::string(26, '\0');  // Text0 and byte 29
  expected.replace(118, 30, entry2.substr(0, 28) + original.substr(118 + 28, 2));
  expected.replace(118 + 30, 20, std::string(20, '\0'));  // Text30 empty
  expected[118 + 50] = static_cast<char>(9601 % 256);
  expected.replace(87 + 1, 14, "Riverton" + std::string(6, '\0'));
  expected[87] = 8;
  RunResult run = Build(folder, {"--base", "s.fon", "e.csv", "-o", "e.fon"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "fonbuild: e.csv over s.fon: 4 fields changed in 2 entries\n");
  EXPECT_EQ(Bytes(folder, "e.fon"), expected);

  RunResult dry = Build(folder, {"-n", "--base", "s.fon", "e.csv", "-o", "d.fon"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.errors,
            "fonbuild: entry 1, Text87: \"  Riverton  \" -> \"Riverton\"\n"
            "fonbuild: entry 2, Text0: \"  Birch Street Board  \" -> \"Ann\"\n"
            "fonbuild: entry 2, Text30: \"555-0102\" -> \"\"\n"
            "fonbuild: entry 2, Word50: 9600 -> 9601\n"
            "fonbuild: e.csv over s.fon: 4 fields would change in 2 entries; nothing was "
            "written (--dry-run)\n");
  EXPECT_EQ(dry.output, "");
  EXPECT_EQ(folder.List().count("d.fon"), 0u);

  RunResult removed = Shell(folder,
                            "printf 'entry\\r\\n' | $fonbuild --base s.fon --remove 3,5-6 "
                            "- -o r.fon");
  EXPECT_EQ(removed.status, 0) << removed.errors;
  EXPECT_EQ(removed.errors,
            "fonbuild: standard input over s.fon: no field changed, 3 entries "
            "removed\n");
  std::string without = original;
  for (const std::size_t e : {3u, 5u, 6u})
    without.replace((e - 1) * 118, 118, std::string(118, '\0'));
  EXPECT_EQ(Bytes(folder, "r.fon"), without);
  RunResult both = Build(folder, {"--base", "s.fon", "--remove", "2", "e.csv", "-o", "b.fon"});
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.errors,
            "fonbuild: e.csv: entry 2: given by the input, and removed by --remove: one or the "
            "other\nfonbuild: nothing was written to b.fon\n");
  const std::string usage =
      "\nUsage: fonbuild [OPTION]... INPUT -o OUTPUT\n"
      "Try 'fonbuild --help' for more.\n";
  for (const std::string list : {"0", "3-1", "x", "5,", "201"}) {
    RunResult bad = Build(folder, {"--base", "s.fon", "--remove", list, "e.csv", "-o", "b.fon"});
    EXPECT_EQ(bad.status, 2) << list;
    EXPECT_EQ(bad.errors,
              "fonbuild: --remove takes entry numbers from 1 to 200: 5, or 5,7, or "
              "10-20" +
                  usage)
        << list;
  }
  RunResult no_base = Build(folder, {"--remove", "5", "e.csv", "-o", "b.fon"});
  EXPECT_EQ(no_base.status, 2);
  EXPECT_EQ(no_base.errors,
            "fonbuild: --remove takes entries out of the --base phonebook; "
            "without it, an entry the input does not give is all zero bytes" +
                usage);
  EXPECT_EQ(folder.List().count("b.fon"), 0u);
}

TEST(Fonbuild, MoreThanTwentyProblemsEndWithTheirCount) {
  std::string csv = "entry,Text0\n";
  for (int e = 1; e <= 30; ++e) csv += std::to_string(e) + ",\"" + std::string(28, 'x') + "\"\n";
  ScratchFolder folder;
  RunResult run = Build(folder, {"--base", "/dev/null", "-", "-o", "x"}, csv);
  EXPECT_EQ(run.errors,
            "fonbuild: /dev/null: holds 0 bytes, not 23600: it is no phonebook to start from\n");
  folder.Put({{"base.fon", std::string(23600, '\0')}});
  run = Build(folder, {"--base", "base.fon", "-", "-o", "x"}, csv);
  EXPECT_EQ(run.status, 1);
  std::istringstream lines(run.errors);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  ASSERT_EQ(all.size(), 22u);
  EXPECT_EQ(all[19], "fonbuild: standard input:21: entry 20, Text0 \"" + std::string(28, 'x') +
                         "\": 28 characters, more than the 27 that Text0 holds");
  EXPECT_EQ(all[20], "fonbuild: standard input: 30 problems in all, the first 20 shown");
  EXPECT_EQ(all[21], "fonbuild: nothing was written to x");
}

TEST(Fonbuild, AnExistingOutputIsReplacedOnlyWithForceAndKeepsItsPermissions) {
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder,
                  "$fonsample s.fon && $fondump -q --json s.fon > s.json && "
                  "echo old > out.fon && chmod 640 out.fon && ln -s out.fon link.fon && "
                  "mkdir dir.fon")
                .status,
            0);
  RunResult refused = Build(folder, {"s.json", "-o", "out.fon"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors, "fonbuild: out.fon exists; --force replaces it\n");
  EXPECT_EQ(Bytes(folder, "out.fon"), "old\n");
  RunResult directory = Build(folder, {"s.json", "-o", "dir.fon", "--force"});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.errors, "fonbuild: dir.fon is no regular file, and is not replaced\n");
  RunResult forced = Build(folder, {"--force", "s.json", "-o", "out.fon"});
  EXPECT_EQ(forced.status, 0) << forced.errors;
  EXPECT_EQ(forced.errors, "");
  EXPECT_EQ(Bytes(folder, "out.fon"), Bytes(folder, "s.fon"));
  struct stat status {};
  ASSERT_EQ(stat((folder.path() + "/out.fon").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // Nothing else is left in the folder: no temporary file.
  std::vector<std::string> names;
  for (const auto& [name, content] : folder.List()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"dir.fon", "link.fon", "out.fon", "s.fon", "s.json"}));
}

TEST(Fonbuild, CommandLineFollowsFondumpsConventions) {
  ScratchFolder folder;
  const std::string usage =
      "Usage: fonbuild [OPTION]... INPUT -o OUTPUT\nTry 'fonbuild --help' for more.\n";
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{}, "no INPUT given"},
      {{"in.csv"}, "no OUTPUT given: -o FILE, or -o - for standard output"},
      {{"a", "b", "-o", "x"}, "only one INPUT is read at a time"},
      {{"-x", "a"}, "invalid option -- 'x'"},
      {{"--colour", "a"}, "unrecognized option '--colour'"},
      {{"a", "-o"}, "option requires an argument -- 'o'"},
      {{"a", "--output"}, "option '--output' requires an argument"},
      {{"--force=yes", "a"}, "option '--force' doesn't allow an argument"},
      {{"--layout=43", "a", "-o", "x"}, "--layout takes 4x or 42"},
      {{"--csv", "--json", "a", "-o", "x"}, "--csv and --json exclude each other"},
      {{"--force", "a", "-o", "-"}, "--force replaces a file; standard output is none"},
  };
  for (const auto& c : cases) {
    RunResult run = Build(folder, c.args);
    EXPECT_EQ(run.status, 2) << c.problem;
    EXPECT_EQ(run.errors, "fonbuild: " + c.problem + "\n" + usage);
  }
  RunResult help = Build(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: fonbuild [OPTION]... INPUT -o OUTPUT\n", 0), 0u);
  std::istringstream lines(help.output);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  RunResult version = Build(folder, {"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "fonbuild " FONCONV_VERSION "\n");
  RunResult missing = Build(folder, {"none.csv", "-o", "x"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.errors, "fonbuild: none.csv: No such file or directory\n");
}

// In a folder the run may not write to (as another user when the tests run as root, which
// writes anywhere), nothing is made and the file there stays as it was.
TEST(Fonbuild, AFolderThatCannotBeWrittenKeepsItsFile) {
  RunOptions as_user;
  as_user.binary = FONBUILD_BINARY;
  as_user.run_as = geteuid() == 0 ? 65534 : 0;
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder,
                  "$fonsample s.fon && $fondump -q --json s.fon > s.json && mkdir comm && "
                  "echo old > comm/out.fon && chmod 555 comm")
                .status,
            0);
  RunResult run = RunFonconv(folder, {"--force", "s.json", "-o", "comm/out.fon"}, "", as_user);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "fonbuild: comm/out.fon: creating a temporary file in its folder: Permission "
            "denied\nfonbuild: nothing was written to comm/out.fon\n");
  EXPECT_EQ(Bytes(folder, "comm/out.fon"), "old\n");
  EXPECT_EQ(folder.List().size(), 4u);  // s.fon, s.json, comm, comm/out.fon
}

// --- The safe write, under the test build with the fault seam. ---

RunOptions Faulty(const std::string& fault) {
  RunOptions options;
  options.binary = FONBUILD_FAULTY_BINARY;
  options.fault = fault;
  return options;
}

// The calls of a run that replaces out.fon, one name a line.
std::vector<std::string> CallsOfARun(const ScratchFolder& folder) {
  const std::string log = folder.path() + "/calls.log";
  RunOptions options = Faulty("");
  options.environment.push_back({"FONCONV_CALL_LOG", log});
  RunResult run = RunFonconv(folder, {"--force", "in.json", "-o", "out.fon"}, "", options);
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> calls;
  std::istringstream lines(ReadFileBytes(log));
  for (std::string line; std::getline(lines, line);) calls.push_back(line);
  std::remove(log.c_str());
  return calls;
}

// Each call of the run as the fault plan names it, with the number it has among the calls of
// its operation: "write:3". The log says what a sync was of ("sync file"); the plan counts the
// syncs together.
std::vector<std::string> NumberedCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> numbered;
  const auto operation = [](const std::string& call) { return call.substr(0, call.find(' ')); };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    int count = 0;
    for (std::size_t j = 0; j <= i; ++j) count += operation(calls[j]) == operation(calls[i]);
    numbered.push_back(operation(calls[i]) + ":" + std::to_string(count));
  }
  return numbered;
}

class SafeWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        Shell(folder_, "$fonsample --full s.fon && $fondump -q --json s.fon > in.json").status, 0);
    made_ = Bytes(folder_, "s.fon");
  }
  void Reset() {
    std::remove((folder_.path() + "/.out.fon.fonconv-new.tmp").c_str());
    folder_.Put({{"out.fon", "old"}});
  }
  // After a run: the output is the old file or the whole new one, and no temporary file is left.
  // A temporary name whose removal failed after the new file took the name (`left`) holds the
  // old file, and says so.
  void ExpectNoPart(const std::string& what, int status, const std::string& errors = "") {
    const std::string out = Bytes(folder_, "out.fon");
    EXPECT_TRUE(out == "old" || out == made_) << what << ": " << out.size() << " bytes";
    if (status == 0) {
      EXPECT_EQ(out, made_) << what;
    }
    Files files = folder_.List();
    if (errors.find("the temporary file .out.fon.fonconv-new.tmp could not be removed") !=
        std::string::npos) {
      EXPECT_EQ(files[".out.fon.fonconv-new.tmp"], "old") << what;
      files.erase(".out.fon.fonconv-new.tmp");
    }
    EXPECT_EQ(files.size(), 3u) << what << ": " << files.rbegin()->first;
  }
  ScratchFolder folder_;
  std::string made_;
};

TEST_F(SafeWrite, AFailureAtEveryCallLeavesTheOldFileOrTheNewAndNoTemporaryFile) {
  Reset();
  const std::vector<std::string> logged = CallsOfARun(folder_);
  // The input's open, its reads to its end (64 KiB at a time, and the one that finds the end)
  // and its close, through the same seam; then the folder; the lookup of the name itself; the
  // create under the temporary name, its lock, owner and mode; the write; the sync; the
  // exchange of the names; the proof that the displaced file is the one looked at (an open, its
  // status, its close); the removal of its temporary name; the folder's sync; the new file's
  // close and the folder's.
  EXPECT_EQ(logged,
            (std::vector<std::string>{
                "open",   "read",   "read",  "read",   "close",       "folder",    "check",
                "create", "lock",   "owner", "mode",   "write",       "sync file", "exchange",
                "open",   "status", "close", "unlink", "sync folder", "close",     "close"}));
  const std::vector<std::string> calls = NumberedCalls(logged);
  int failures = 0;
  for (const std::string& call : calls) {
    for (const char* what : {"EIO", "ENOSPC", "short"}) {
      Reset();
      RunResult run = RunFonconv(folder_, {"--force", "in.json", "-o", "out.fon"}, "",
                                 Faulty(call + ":" + what));
      const std::string fault = call + ":" + what;
      ExpectNoPart(fault, run.status, run.errors);
      if (run.status != 0) {
        ++failures;
        EXPECT_EQ(run.status, 1) << fault;
        EXPECT_EQ(run.errors.rfind("fonbuild: ", 0), 0u) << fault;
        // A proof that cannot be made (its open or status failing) is told as such.
        const bool proof = call == "open:2" || call == "status:1";
        EXPECT_NE(run.errors.find(proof                           ? "could not be proven"
                                  : std::string(what) == "ENOSPC" ? "No space left on device"
                                                                  : "Input/output error"),
                  std::string::npos)
            << fault << ": " << run.errors;
      }
    }
  }
  std::printf("failure points injected: %zu calls, %d failed runs\n", calls.size(), failures);
  // A write that stores part is taken up where it stopped; every other fault is a failure.
  Reset();
  RunResult shorts = RunFonconv(folder_, {"--force", "in.json", "-o", "out.fon"}, "",
                                Faulty("write:1:short,write:2:short"));
  EXPECT_EQ(shorts.status, 0) << shorts.errors;
  EXPECT_EQ(Bytes(folder_, "out.fon"), made_);
}

TEST_F(SafeWrite, AnEndingSignalAtEveryCallLeavesNoTemporaryFile) {
  Reset();
  const std::vector<std::string> calls = NumberedCalls(CallsOfARun(folder_));
  for (const std::string& call : calls) {
    Reset();
    RunOptions options = Faulty(call + ":pause");
    options.on_stop = [](pid_t child) { kill(child, SIGTERM); };
    RunResult run = RunFonconv(folder_, {"--force", "in.json", "-o", "out.fon"}, "", options);
    EXPECT_EQ(run.status, 128 + SIGTERM) << call;
    ExpectNoPart(call, 1);
  }
  // A signal the run was started with orders to ignore stays ignored.
  Reset();
  RunOptions options = Faulty("write:1:pause");
  options.ignored_signals = {SIGTERM};
  options.on_stop = [](pid_t child) { kill(child, SIGTERM); };
  RunResult run = RunFonconv(folder_, {"--force", "in.json", "-o", "out.fon"}, "", options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Bytes(folder_, "out.fon"), made_);
}

// Another file that takes the name between the check and the rename is not replaced.
TEST_F(SafeWrite, AFileMadeMeanwhileIsNotReplaced) {
  RunOptions options = Faulty("rename:1:pause");
  const std::string out = folder_.path() + "/new.fon";
  options.on_stop = [&](pid_t) { std::ofstream(out) << "theirs"; };
  RunResult run = RunFonconv(folder_, {"in.json", "-o", "new.fon"}, "", options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "fonbuild: new.fon exists; --force replaces it\n");
  EXPECT_EQ(Bytes(folder_, "new.fon"), "theirs");
  EXPECT_EQ(folder_.List().size(), 3u);
}

// The one protection policy for a file written in place of another: a symbolic link at the
// output is refused with or without --force (nothing written through it, it stays), only the
// 0777 bits of the replaced file carry over, and its owner and group stay where the runner may
// give them (as root: a user's 0600 file stays the user's, readable by them).
TEST_F(SafeWrite, ASymbolicLinkAtTheOutputIsRefusedWithOrWithoutForce) {
  folder_.Put({{"target.fon", "target bytes"}, {"out.fon", "-> target.fon"}});
  for (const bool force : {false, true}) {
    std::vector<std::string> args = {"in.json", "-o", "out.fon"};
    if (force) args.insert(args.begin(), "--force");
    RunResult run = Build(folder_, args);
    EXPECT_EQ(run.status, 1) << force;
    EXPECT_EQ(run.errors,
              "fonbuild: out.fon is a symbolic link, and is not written through or replaced, with "
              "or without --force\n")
        << force;
    const Files files = folder_.List();
    EXPECT_EQ(files.at("out.fon"), "-> target.fon") << force;
    EXPECT_EQ(files.at("target.fon"), "target bytes") << force;
    EXPECT_EQ(files.size(), 4u) << force;
  }
}

TEST_F(SafeWrite, OnlyThePermissionBitsCarryOverAndTheOwnerStays) {
  const bool root = geteuid() == 0;
  struct Row {
    mode_t mode, made;
  } rows[] = {{0600, 0600}, {0644, 0644}, {04755, 0755}, {06775, 0775}, {01666, 0666}};
  for (const Row& row : rows) {
    Reset();
    const std::string out = folder_.path() + "/out.fon";
    if (root) {
      ASSERT_EQ(chown(out.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(out.c_str(), row.mode), 0);
    RunResult run = Build(folder_, {"--force", "in.json", "-o", "out.fon"});
    EXPECT_EQ(run.status, 0) << run.errors;
    struct stat made {};
    ASSERT_EQ(lstat(out.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, row.made) << std::oct << row.mode;
    if (root) {
      EXPECT_EQ(made.st_uid, 65534u) << std::oct << row.mode;
      EXPECT_EQ(made.st_gid, 65534u) << std::oct << row.mode;
    }
    EXPECT_EQ(Bytes(folder_, "out.fon"), made_);
  }
  if (!root) GTEST_SKIP() << "modes checked; another user's file needs root";
}

TEST(FonbuildFullDisk, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  ScratchFolder folder;
  ASSERT_EQ(Shell(folder, "$fonsample s.fon && $fondump -q --json s.fon > s.json").status, 0);
  const std::string disk = folder.path() + "/disk";
  mkdir(disk.c_str(), 0777);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  { std::ofstream(disk + "/out.fon") << "old"; }
  RunResult run = Build(folder, {"--force", "s.json", "-o", "disk/out.fon"});
  const Files after = folder.List();
  umount(disk.c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "fonbuild: disk/out.fon: writing: No space left on device\n"
            "fonbuild: nothing was written to disk/out.fon\n");
  EXPECT_EQ(after.at("disk/out.fon"), "old");
  EXPECT_EQ(after.size(), 4u);  // s.fon, s.json, disk, disk/out.fon
}

}  // namespace
