// fonbuild's core: fondump's JSON and CSV back into the bytes they came from, in both layouts and
// for every byte value in every place, and every kind of bad input with its exact message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tools/fonbuild/build_phonebook.h"
#include "tools/fondump/listing.h"
#include "tools/fondump/output.h"

namespace {

using Book = std::vector<std::uint8_t>;

// The 16 columns of a version 4.2 CSV: the entry number, then 15 fields in the order of their
// offsets. It has no line end, so a test can add CR LF itself. Every row under it needs 15 commas;
// a row of another width is a problem of its own and would hide the one a case is after.
const std::string kHeader42Line =
    "entry,Text0,Text30,Word52,Word54,Letter56,Text57,Date70,Long79,Byte85,Byte86,Text87,"
    "Byte104,Byte106,Word107,Long111";

// The way out of the round trips: fondump's own listing code turns the bytes into the text that
// Built reads back. With `all` false, entries with empty texts are left out of the entry list, yet
// the JSON must still lead back to the same bytes. A failed status is reported but does not stop
// the test, so the text is returned even then.
std::string Listed(const Book& book, LayoutChoice layout, bool all, bool csv) {
  ListingRequest request;
  request.file = "book.fon";
  request.layout = layout;
  request.all = all;
  const Listing listing = BuildListing(book.data(), book.size(), request);
  EXPECT_EQ(listing.status, ListingStatus::kListed);
  return csv ? CsvText(listing) : JsonText(listing);
}

// Joins the problems, a line each, for a failed expectation's message. "in" stands for the file
// name, as it does in the expected texts of the bad input cases.
std::string Problems(const BuildResult& result) {
  std::string text;
  for (const BuildProblem& problem : result.problems) text += ProblemText("in", problem) + "\n";
  return text;
}

// The way back: builds a phonebook from JSON or CSV and expects no problem. InputForm::kAuto
// leaves it to the builder to tell the two apart, which is why one helper serves both. The message
// of a failure quotes at most 2000 characters, as a full listing is far longer.
Book Built(const std::string& input, const BuildRequest& request = {}) {
  BuildResult result;
  BuildPhonebook(input, InputForm::kAuto, request, result);
  EXPECT_TRUE(result.Good()) << Problems(result) << input.substr(0, 2000);
  // Copies the bytes out, because `result` ends with this function.
  return Book(result.bytes, result.bytes + kPhoneFileSize);
}

// Entry e of phonebook k holds (7p + e + 200k) mod 256 at place p, so that the two phonebooks
// k = 0 and 1 hold every byte value in every place. With `empty_texts`, the odd entries have
// their four texts empty, which a listing without --all leaves out.
Book EveryValue(unsigned k, bool empty_texts) {
  // For a fixed p, the 200 entries of one phonebook give 200 consecutive values mod 256, and k = 1
  // carries on where k = 0 stops. At p = 0 the first gives 0 to 199 and the second 200 to 255,
  // then 0 to 143, so together they cover all 256.
  Book book(kPhoneFileSize, 0);
  for (std::size_t e = 0; e < EntryCount; ++e) {
    std::uint8_t* entry = book.data() + e * EntrySize;
    for (std::size_t p = 0; p < EntrySize; ++p)
      entry[p] = static_cast<std::uint8_t>(7 * p + e + 200 * k);
    // Zeroes just the four length bytes; the characters behind them stay as stray bytes that the
    // listing has to carry some other way. The index e counts from 0, so odd ones are the entries
    // numbered 2, 4, 6 and so on.
    if (empty_texts && e % 2 == 1) entry[0] = entry[30] = entry[57] = entry[87] = 0;
  }
  return book;
}

// A phonebook of all-zero entries, entries of random bytes, entries whose texts are empty, and
// entries as a program writes them (short texts, the other bytes zero).
Book Generated(std::mt19937& random) {
  Book book(kPhoneFileSize, 0);
  for (std::size_t e = 0; e < EntryCount; ++e) {
    std::uint8_t* entry = book.data() + e * EntrySize;
    // Kind 0 leaves the entry all zero. Kinds 1 and 2 fill it with random bytes, and kind 3 writes
    // a plausible entry.
    const unsigned kind = static_cast<unsigned>(random() % 4);
    if (kind == 1 || kind == 2)
      for (std::size_t i = 0; i < EntrySize; ++i) entry[i] = static_cast<std::uint8_t>(random());
    // Runs after the random fill, which would otherwise overwrite the zero lengths.
    if (kind == 2) entry[0] = entry[30] = entry[57] = entry[87] = 0;
    if (kind == 3) {
      // A length from 0 to 27, the most that Text0 holds; the loop below then fills just that many
      // characters, leaving zeros past them.
      entry[0] = static_cast<std::uint8_t>(random() % 28);
      for (std::size_t i = 1; i <= entry[0]; ++i) entry[i] = static_cast<std::uint8_t>(random());
      entry[56] = static_cast<std::uint8_t>("NEO"[random() % 3]);
      // Day 0 is 1900-01-01, and 1900 to 2078 has 179 * 365 + 44 leap days = 65379 days. The
      // remainder, 0 to 65378, is therefore a real date up to 2078-12-31 each time.
      StoreU16(entry + 70, static_cast<std::uint16_t>(random() % 65379));
    }
  }
  return book;
}

TEST(FonbuildRoundTrip, JsonGivesBackEveryByteOfEveryPlaceInBothLayouts) {
  // A fixed seed gives the same phonebooks on each run, so a failure can be repeated. The
  // generator is shared by all the loops: adding or dropping a Generated call changes the
  // phonebooks made after it.
  std::mt19937 random(20);
  for (const LayoutChoice layout : {LayoutChoice::k4x, LayoutChoice::k42}) {
    // Without --all the entries with empty texts are not listed as entries, so their bytes take
    // another path through the JSON than those of the listed ones. Both settings have to give the
    // same phonebook back.
    for (const bool all : {false, true}) {
      for (unsigned k = 0; k < 2; ++k) {
        for (const bool empty_texts : {false, true}) {
          const Book book = EveryValue(k, empty_texts);
          // ASSERT ends the test at the first phonebook that differs; the message then tells which
          // combination it was.
          ASSERT_EQ(Built(Listed(book, layout, all, false)), book)
              << k << (empty_texts ? " empty texts" : "") << (all ? " --all" : "");
        }
      }
      // Ten random phonebooks for each layout and each setting of `all`, 40 in total, beside the
      // 16 systematic ones above.
      for (int n = 0; n < 10; ++n) {
        const Book book = Generated(random);
        ASSERT_EQ(Built(Listed(book, layout, all, false)), book) << n << (all ? " --all" : "");
      }
    }
  }
}

TEST(FonbuildRoundTrip, CsvOverItsBaseGivesBackEveryByte) {
  std::mt19937 random(21);
  for (const LayoutChoice layout : {LayoutChoice::k4x, LayoutChoice::k42}) {
    for (unsigned k = 0; k < 2; ++k) {
      // The first phonebook has texts that are empty with stray bytes behind them, the second has
      // random mixtures.
      const Book book = k == 0 ? EveryValue(0, true) : Generated(random);
      BuildRequest request;
      // CSV has columns for the fields alone, so the bytes no field shows must come from the base.
      // The base is the listed phonebook itself: writing each field back as it was listed must not
      // disturb the bytes around it. The request holds a pointer into `book`, which has to stay
      // alive and unresized until the build is done.
      request.base = book.data();
      // Lists with `all` set, so entries with empty texts get a row too and go through the field
      // writing like the others.
      ASSERT_EQ(Built(Listed(book, layout, true, true), request), book) << k;
    }
  }
}

// A file as the programs write it (texts without stray bytes, a 4.2 letter and date as that
// layout holds them) needs nothing but its fields, in JSON and in CSV alike.
TEST(FonbuildRoundTrip, AFileWithoutHiddenBytesNeedsOnlyItsFields) {
  Book book(kPhoneFileSize, 0);
  // Takes the entry number as the listing shows it, from 1 to 200: entry(3) starts at byte 2 * 118
  // = 236. A number of 0 would point before the buffer.
  auto entry = [&](std::size_t n) { return book.data() + (n - 1) * EntrySize; };
  const char name[] = "\x05M\x81ller";  // "Müller" in code page 437
  std::memcpy(entry(3), name, 6);
  // The length byte stands in a literal of its own because a hexadecimal escape takes every hex
  // digit that follows it: "\x03555" would be read as one escape. The same split is used wherever
  // a text begins with a digit or a letter from A to F.
  std::memcpy(entry(3) + 30,
              "\x03"
              "555",
              4);
  entry(3)[56] = 'E';
  StoreU16(entry(3) + 70, 32768);  // 1989-09-19
  // The lowest value of the signed Long79, -2147483648, whose minus sign and full size must
  // survive both the JSON and the CSV.
  StoreU32(entry(3) + 79, 0x80000000u);
  entry(3)[104] = 7;
  StoreU32(entry(3) + 111, 65535);
  // 0x1b is 27, Text0's capacity: 26 letters and one control byte. With the length byte that makes
  // 28 bytes, and the control byte has to come back through both formats as well.
  std::memcpy(entry(200),
              "\x1b"
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x01",
              28);  // a full Text0
  // A date that is none, beside the real one in entry 3: the listing shows it without a value, and
  // the build must turn that into NoDate again, not into day 0, which is 1900-01-01.
  StoreU16(entry(200) + 70, NoDate);
  const std::string json = Listed(book, LayoutChoice::k42, false, false);
  // Every byte that is not zero belongs to a field that can show it, so the JSON needs neither the
  // bytes of an entry nor those of entries left out. The two builds below then prove that the
  // fields alone are enough, the CSV one without a base.
  EXPECT_EQ(json.find("rest"), std::string::npos);
  EXPECT_EQ(json.find("unlisted"), std::string::npos);
  EXPECT_EQ(Built(json), book);
  EXPECT_EQ(Built(Listed(book, LayoutChoice::k42, false, true)), book);
}

TEST(FonbuildRoundTrip, RestHoldsOnlyTheBytesNoFieldShows) {
  Book book(kPhoneFileSize, 0);
  std::uint8_t* e = book.data();
  e[0] = 2, e[1] = 'A', e[2] = 'B', e[5] = 0x55;  // a byte past Text0's length
  // The text that is shown cannot tell a length byte of 40 from one of 19, so the byte itself has
  // to go into "rest".
  e[30] = 40;                                     // a length byte above Text30's 19
  e[117] = 0xEE;                                  // a byte of no field
  const std::string json = Listed(book, LayoutChoice::k4x, false, false);
  // Two hex digits for each of the 118 bytes, so byte b stands at digit 2 * b. Bytes that a field
  // already tells are written as 00: the length 2 and the letters A and B do not appear here,
  // while 40 appears as 28 in hexadecimal.
  std::string expected(2 * EntrySize, '0');
  expected.replace(2 * 5, 2, "55");
  expected.replace(2 * 30, 2, "28");
  expected.replace(2 * 117, 2, "ee");
  EXPECT_NE(json.find("\"rest\": \"" + expected + "\""), std::string::npos) << json;
  EXPECT_EQ(Built(json), book);
}

// A spreadsheet's CSV: a byte order mark, every field quoted, LF line ends and the columns in
// another order; the same phonebook as fondump's own CSV gives.
TEST(FonbuildRoundTrip, ASpreadsheetsCsvReadsAsFondumpsOwn) {
  // The row has a comma inside a quoted text, an empty text, a negative number and a date, so that
  // the reordered columns are tested with values of different kinds.
  const std::string own =
      kHeader42Line + "\r\n7,\"Ann, Bo\",555,1,2,N,,1989-09-19,-5,0,0,x,0,0,0,9\r\n";
  // Long111 comes first here, so the reader must go by the header's names and not by position. The
  // empty line at the end must not count as a row.
  const std::string spreadsheet =
      "\xEF\xBB\xBF\"Long111\",\"entry\",\"Text0\",\"Text30\",\"Word52\",\"Word54\",\"Letter56\","
      "\"Text57\",\"Date70\",\"Long79\",\"Byte85\",\"Byte86\",\"Text87\",\"Byte104\",\"Byte106\","
      "\"Word107\"\n\"9\",\"7\",\"Ann, Bo\",\"555\",\"1\",\"2\",\"N\",\"\",\"1989-09-19\",\"-5\","
      "\"0\",\"0\",\"x\",\"0\",\"0\",\"0\"\n\n";
  EXPECT_EQ(Built(spreadsheet), Built(own));
  // Guards against both builds being wrong in the same way. Byte 6 * 118 is the first of entry 7,
  // and the 7 expected there is the length of "Ann, Bo", its comma and space included.
  EXPECT_EQ(Built(own)[6 * EntrySize], 7u);  // "Ann, Bo" in entry 7
}

// An edit through CSV over the base changes the fields it edits only: an edited text is written
// as the system writes one, zeros past its length; a text given as the entry shows it keeps every
// byte of its field, the bytes past it and a length byte above its capacity included.
TEST(FonbuildEdit, CsvOverABaseWritesAnEditedTextAsTheSystemDoes) {
  Book base(kPhoneFileSize, 0);
  std::uint8_t* e = base.data() + EntrySize;  // entry 2
  std::memcpy(e, "\x05Smith", 6);
  // Lies between the five characters of "Smith" and the end of the field: it must stay when the
  // name is given unchanged and go when the name is edited.
  e[20] = 0x77;  // past Text0's length
  std::memcpy(e + 30,
              "\x08"
              "555-0102",
              9);
  // Word52 is no column of the CSV below, so its value can come only from the base. A build
  // without a base would report the column as missing.
  StoreU16(e + 52, 1234);
  std::memcpy(e + 57,
              "\x28"
              "ABCDEFGHIJKL",
              13);  // a length byte of 40, above Text57's 12
  BuildRequest request;
  request.base = base.data();
  // Each text equals what the entry shows, so nothing may be written: the byte 0x77 and the length
  // byte of 40 both stay.
  EXPECT_EQ(Built("entry,Text0,Text30,Text57\r\n2,Smith,555-0102,ABCDEFGHIJKL\r\n", request), base);
  Book expected = base;
  std::uint8_t* x = expected.data() + EntrySize;
  // Clears Text0 with its length byte and the two bytes after it, which are zero in the base
  // anyway. This removes the 0x77, which the edit must not leave behind the new name.
  std::memset(x, 0, 30);
  std::memcpy(x,
              "\x0c"
              "Jones-Miller",
              13);
  std::memset(x + 30, 0, 20);  // Text30 cleared: no "555-0102" behind its zero length
  // Two texts are edited and the third is given as shown, in one row: Text57 keeps its length byte
  // of 40 although its neighbours are rewritten.
  EXPECT_EQ(Built("entry,Text0,Text30,Text57\r\n2,Jones-Miller,,ABCDEFGHIJKL\r\n", request),
            expected);
  // The same through JSON over the base, without "rest".
  EXPECT_EQ(Built(R"({"layout": "4.x", "entries": [{"entry": 2, "Text0": "Jones-Miller",
      "Text30": "", "Text57": "ABCDEFGHIJKL"}]})",
                  request),
            expected);
}

// One bad input with the complete list of messages it must give, in order. The input is a
// std::string because some cases hold NUL bytes and are made with an explicit length.
struct BadInput {
  const char* name;
  std::string input;
  std::vector<std::string> problems;  // as ProblemText gives them for the file "in"
};

const std::string kHeader4x =
    "entry,Text0,Text30,Word50,Word52,Word54,Code56,Text57,DateText70,Long79,Byte85,Byte86,"
    "Text87,Word107\r\n";
const std::string kHeader42 = kHeader42Line + "\r\n";
// Begins with a comma so that a case can put any entry number before it: "201" + kRow42 is a whole
// row that is wrong in its number alone.
const std::string kRow42 = ",Ann,555,1,2,N,,1989-09-19,-5,0,0,,0,0,0,65535\r\n";

// A 4.2 document of entry 4 with every field; `members` replace a field's value where it stands,
// or follow the fields: {{"Word52", "1.5"}}.
std::string Json42(const std::vector<std::pair<std::string, std::string>>& members) {
  // Valid values for all the fields, so that a case gets messages just for the members it changes.
  // Values are pasted in as raw JSON: a string needs its own quotes, which is how "\"7\"" and "7"
  // differ.
  std::vector<std::pair<std::string, std::string>> all = {
      {"entry", "4"},   {"Text0", "\"Ann\""}, {"Text30", "\"\""}, {"Word52", "0"},
      {"Word54", "0"},  {"Letter56", "null"}, {"Text57", "\"\""}, {"Date70", "null"},
      {"Long79", "0"},  {"Byte85", "0"},      {"Byte86", "0"},    {"Text87", "\"\""},
      {"Byte104", "0"}, {"Byte106", "0"},     {"Word107", "0"},   {"Long111", "0"}};
  for (const auto& member : members) {
    // A name that is already there has its value replaced, so this helper cannot make an object
    // that names a member twice. The cases about duplicates write their JSON out instead.
    auto found = std::find_if(all.begin(), all.end(),
                              [&](const auto& field) { return field.first == member.first; });
    if (found != all.end()) {
      found->second = member.second;
    } else {
      all.push_back(member);
    }
  }
  std::string json = R"({"layout": "4.2", "entries": [{)";
  for (std::size_t i = 0; i < all.size(); ++i)
    json += (i > 0 ? ", \"" : "\"") + all[i].first + "\": " + all[i].second;
  return json + "}]}";
}

TEST(FonbuildBadInput, EachProblemIsNamedWithItsPlaceEntryFieldValueAndRule) {
  const std::vector<BadInput> cases = {
      {"text too long",
       kHeader42 + "7,ABCDEFGHIJKLMNOPQRSTUVWXYZ12,,0,0,,,,0,0,0,,0,0,0,0\r\n",
       {"in:2: entry 7, Text0 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ12\": 28 characters, more than the 27 "
        "that Text0 holds"}},
      {"each text's capacity",
       kHeader4x + "1,,01234567890123456789,0,0,0,0,0123456789012,123456789,0,0,0,"
                   "012345678901234,0\r\n",
       {"in:2: entry 1, Text30 \"01234567890123456789\": 20 characters, more than the 19 that "
        "Text30 holds",
        "in:2: entry 1, Text57 \"0123456789012\": 13 characters, more than the 12 that Text57 "
        "holds",
        "in:2: entry 1, DateText70 \"123456789\": 9 characters, more than the 8 that DateText70 "
        "holds",
        "in:2: entry 1, Text87 \"012345678901234\": 15 characters, more than the 14 that Text87 "
        "holds"}},
      {"character code page 437 lacks",
       kHeader42 + "1,Caf\xC3\xA9 \xE2\x82\xAC" + ",,0,0,,,,0,0,0,,0,0,0,0\r\n",
       {"in:2: entry 1, Text0 \"Caf\xC3\xA9 \xE2\x82\xAC\": \"\xE2\x82\xAC\" (U+20AC) is no "
        "character of code page 437"}},
      {"not UTF-8: Windows-1252, named once at its first place",
       kHeader42 + "1,Ann,,0,0,,,,0,0,0,,0,0,0,0\r\n2,\"Caf\xE9\r\nau lait\",,0,0,,,,0,0,0,"
                   "M\xFCnchen,0,0,0,0\r\n",
       {"in:3:7: the file is not UTF-8 text (the byte 0xE9 here, of Windows-1252 or Latin-1 "
        "perhaps): save it as UTF-8, as a spreadsheet's \"CSV UTF-8\" does"}},
      {"not UTF-8: a lead byte followed by one that is no continuation byte",
       kHeader42 + "1,\xC3\xC3\xA9,,0,0,,,,0,0,0,,0,0,0,0\r\n",
       {"in:2:3: the file is not UTF-8 text (the byte 0xC3 here, of Windows-1252 or Latin-1 "
        "perhaps): save it as UTF-8, as a spreadsheet's \"CSV UTF-8\" does"}},
      {"not UTF-8: an overlong form, after a lone CR",
       "entry,Text0\r1,\xC1\x81\r",
       {"in:2:3: the file is not UTF-8 text (the byte 0xC1 here, of Windows-1252 or Latin-1 "
        "perhaps): save it as UTF-8, as a spreadsheet's \"CSV UTF-8\" does"}},
      {"UTF-16 by its byte order mark",
       std::string("\xFF\xFE"
                   "e\0n\0t\0r\0y\0",
                   12),
       {"in:1: UTF-16 text, which fonbuild does not read: save it as UTF-8 (a spreadsheet's "
        "\"CSV UTF-8\", an editor's encoding UTF-8)"}},
      {"UTF-16 by its NUL bytes, big-endian, JSON",
       std::string("\0{\0\"\0e\0n\0t", 10),
       {"in:1: UTF-16 text, which fonbuild does not read: save it as UTF-8 (a spreadsheet's "
        "\"CSV UTF-8\", an editor's encoding UTF-8)"}},
      {"semicolons, as a spreadsheet set for German saves its CSV",
       "\"entry\";\"Text0\";\"Text30\"\r\n\"1\";\"Ann, Bo\";\"555\"\r\n",
       {"in:1: the fields are separated by semicolons, where fondump's CSV has commas: save it "
        "with the comma as the field delimiter"}},
      {"tabs",
       "entry\tText0\r\n1\tAnn\r\n",
       {"in:1: the fields are separated by tabs, where fondump's CSV has commas: save it with "
        "the comma as the field delimiter"}},
      {"numbers outside their ranges",
       kHeader42 + "1,A,,65536,-1,,,,2147483648,256,x,,0,0,0,4294967296\r\n",
       {"in:2: entry 1, Word52 \"65536\": not a whole number from 0 to 65535",
        "in:2: entry 1, Word54 \"-1\": not a whole number from 0 to 65535",
        "in:2: entry 1, Long79 \"2147483648\": not a whole number from -2147483648 to 2147483647",
        "in:2: entry 1, Byte85 \"256\": not a whole number from 0 to 255",
        "in:2: entry 1, Byte86 \"x\": not a whole number from 0 to 255",
        "in:2: entry 1, Long111 \"4294967296\": not a whole number from 0 to 4294967295"}},
      {"letter and dates",
       kHeader42 + "1,A,,0,0,n,,2079-01-01,0,0,0,,0,0,0,0\r\n" +
           "2,B,,0,0,,,1989-02-29,0,0,0,,0,0,0,0\r\n" + "3,C,,0,0,,,65400,0,0,0,,0,0,0,0\r\n",
       {"in:2: entry 1, Letter56 \"n\": Letter56 is N, E, O or none",
        "in:2: entry 1, Date70 \"2079-01-01\": not a date from 1900-01-01 to 2078-12-31 "
        "(yyyy-mm-dd), nor none",
        "in:3: entry 2, Date70 \"1989-02-29\": not a date from 1900-01-01 to 2078-12-31 "
        "(yyyy-mm-dd), nor none",
        "in:4: entry 3, Date70 \"65400\": not a date from 1900-01-01 to 2078-12-31 "
        "(yyyy-mm-dd), nor none"}},
      {"unknown and missing fields",
       "entry,Text0,Letter56,Txt30\r\n1,A,N\r\n",
       {"in:1: \"Txt30\": no field of a version 4.2 entry",
        "in:1: missing Text30, Word52, Word54, Text57, Date70, Long79, Byte85, Byte86, Text87, "
        "Byte104, Byte106, Word107, Long111: every field of the version 4.2 layout is needed, "
        "unless --base gives the entries to start from",
        "in:2: 3 fields, where the header has 4"}},
      {"entry numbers",
       kHeader42 + "0" + kRow42 + "201" + kRow42 + "x" + kRow42 + "5" + kRow42 + "5" + kRow42,
       {"in:2: entry \"0\": an entry is numbered 1 to 200",
        "in:3: entry \"201\": an entry is numbered 1 to 200",
        "in:4: entry \"x\": an entry is numbered 1 to 200",
        "in:6: entry 5: given twice (first on line 5)"}},
      {"malformed CSV",
       kHeader42 + "1,\"A\"B,\r\n",
       {"in:2: malformed CSV: text after a closing quote"}},
      {"a quoted field that never ends",
       kHeader42 + "\r\n1,\"A\r\n\r\n",
       {"in:3: malformed CSV: a quoted field that never ends"}},
      {"a row of another width",
       kHeader42 + "1,A\r\n",
       {"in:2: 2 fields, where the header has 16"}},
      {"JSON: wrong values",
       Json42({{"Word52", "1.5"}, {"Byte85", "\"7\""}, {"Text30", "12"}}),
       {"in: /entries/0/Text30: entry 4, Text30 12: a text is a string",
        "in: /entries/0/Word52: entry 4, Word52 1.5: not a whole number from 0 to 65535",
        "in: /entries/0/Byte85: entry 4, Byte85 \"7\": not a whole number from 0 to 255"}},
      {"JSON: unknown field and bad rest",
       Json42({{"Colour", "1"}, {"rest", "\"00\""}}),
       {"in: /entries/0/rest: entry 4, rest \"00\": the entry's 118 bytes as 236 hexadecimal "
        "digits"}},
      {"JSON: unknown field",
       Json42({{"Colour", "1"}}),
       {"in: /entries/0/Colour: entry 4, Colour: no field of a version 4.2 entry"}},
      {"JSON: missing field",
       R"({"layout": "4.x", "entries": [{"entry": 9, "Text0": "A"}]})",
       {"in: /entries/0: entry 9: missing Text30, Word50, Word52, Word54, Code56, Text57, "
        "DateText70, Long79, Byte85, Byte86, Text87, Word107: every field of the version 4.x "
        "layout is needed, unless --base gives the entries to start from"}},
      {"a phonebook given as CSV",
       std::string("\x03"
                   "Ann\0\0",
                   6),
       {"in:1: a NUL byte, which no CSV of fondump holds: is this a phonebook rather than its "
        "listing?"}},
      {"JSON: an array for a text",
       Json42({{"Text30", "[1, [2]]"}}),
       {"in: /entries/0/Text30: entry 4, Text30 [...]: a text is a string"}},
      {"JSON nested a million deep",
       std::string(1000000, '[') + std::string(1000000, ']'),
       {"in:1:9: JSON nested more than 8 deep: fondump's documents go 4 deep"}},
      {"JSON nested deep under a member followed by another",
       "{\"a\":\n" + std::string(150000, '[') + std::string(150000, ']') + ",\"b\":1}",
       {"in:2:8: JSON nested more than 8 deep: fondump's documents go 4 deep"}},
      {"JSON nested 8 deep, a value of the wrong kind",
       Json42({{"Text30", "[[[[1]]]]"}}),
       {"in: /entries/0/Text30: entry 4, Text30 [...]: a text is a string"}},
      {"a bracket in a string is no nesting",
       Json42({{"Text30", R"("[[[[[[[[[[\"[[[[[[[[[")"}}),
       {"in: /entries/0/Text30: entry 4, Text30 \"[[[[[[[[[[\"[[[[[[[[[\": 20 characters, more "
        "than the 19 that Text30 holds"}},
      {"JSON: a member twice, in an entry and in the document",
       R"({"layout": "4.x", "entries": [{"entry": 1, "Text0": "First", "Text0": "Second"},
 {"entry": 2, "entry": 3}], "entries": []})",
       {"in: /entries/0/Text0: a member its object names twice",
        "in: /entries/1/entry: a member its object names twice",
        "in: /entries: a member its object names twice"}},
      {"JSON: an object of more members than any of fondump's",
       [] {
         std::string json = "{\"entries\": [{\"entry\": 1";
         // Adds m1 to m69 after "entry", 70 members in total. "entry" to m63 are the 64 allowed,
         // so m64 is the first too many, and the one message names it.
         for (int i = 1; i < 70; ++i) json += ", \"m" + std::to_string(i) + "\": 0";
         return json + "}]}";
       }(),
       {"in: /entries/0/m64: more than 64 members in one object, where fondump's have at most "
        "17"}},
      {"JSON: a member twice under names that differ only in their escapes",
       R"({"entries": [], "ent\u0072ies": []})",
       {"in: /entries: a member its object names twice"}},
      {"JSON after a byte order mark, as an editor saves it",
       "\xEF\xBB\xBF" + Json42({{"Word52", "70000"}}),
       {"in: /entries/0/Word52: entry 4, Word52 70000: not a whole number from 0 to 65535"}},
      {"JSON: a NUL byte after the document",
       std::string("{\"entries\": []}\n\0garbage", 25),
       {"in:2:1: malformed JSON: a NUL byte, which no JSON text holds"}},
      {"JSON: text after the document",
       "{\"entries\": []}\n{}",
       {"in:2:1: malformed JSON: text after the end of the document: '{'"}},
      {"CSV cut inside its last field",
       kHeader42 + "1,Ann,555,1,2,N,,1989-09-19,-5,0,0,,0,0,0,6553",
       {"in:2: the last row ends without CR LF, as fondump ends every row: the CSV looks cut "
        "short (if it is whole, end its last row with a line end)"}},
      {"CSV cut between CR and LF",
       kHeader42 + "1,Ann,555,1,2,N,,1989-09-19,-5,0,0,,0,0,0,65535\r",
       {"in:2: the last row ends without CR LF, as fondump ends every row: the CSV looks cut "
        "short (if it is whole, end its last row with a line end)"}},
      {"CSV of LF line ends cut",
       "entry,Text0\n1,Ann\n2,Bo",
       {"in:3: the last row ends without a line end, as fondump ends every row: the CSV looks "
        "cut short (if it is whole, end its last row with a line end)",
        "in:1: missing Text30, Word50, Word52, Word54, Code56, Text57, DateText70, Long79, "
        "Byte85, Byte86, Text87, Word107: every field of the version 4.x layout is needed, "
        "unless --base gives the entries to start from"}},
      {"JSON of several files",
       "[{}, {}]",
       {"in: /: the documents of 2 files: a phonebook is made of one; --select FILE takes "
        "those of one"}},
      {"JSON: a member's name with the pointer's escapes",
       Json42({{"a~b/c", "1"}}),
       {"in: /entries/0/a~0b~1c: entry 4, a~b/c: no field of a version 4.2 entry"}},
      {"line numbers after quoted line breaks of each kind",
       kHeader42 + "1,\"A\r\nB\",\"C\nD\",0,0,,\"E\rF\",,0,0,0,,0,0,0,0\r\n" +
           "2,A,,70000,0,,,,0,0,0,,0,0,0,0\r\n",
       {"in:6: entry 2, Word52 \"70000\": not a whole number from 0 to 65535"}},
      {"malformed JSON",
       "{\"layout\": \"4.2\",\n \"entries\": [tru]}",
       {"in:2:17: malformed JSON: unexpected 'tru'"}},
      // fonbuild's own words for each way JSON's grammar breaks, the place at the byte where
      // reading stopped.
      {"JSON: a number cut short",
       "{\"entries\": [-]}",
       {"in:1:15: malformed JSON: unexpected '-'"}},
      {"JSON: a number with a leading zero",
       "{\"entries\": [01]}",
       {"in:1:15: malformed JSON: unexpected '1'"}},
      {"JSON: a number too large",
       "{\"entries\": [1e999]}",
       {"in:1:18: malformed JSON: the number 1e999 is too large"}},
      {"JSON: a bracket that closes nothing open",
       "{\"entries\": [1}",
       {"in:1:15: malformed JSON: unexpected '}'"}},
      {"JSON: a comma before a closing brace",
       "{\"entries\": [],}",
       {"in:1:16: malformed JSON: unexpected '}'"}},
      {"JSON: a name in single quotes",
       "{'entries': []}",
       {"in:1:2: malformed JSON: unexpected '''"}},
      {"JSON: a character outside any string",
       "{\"entries\": \u00e9}",
       {"in:1:13: malformed JSON: unexpected '\u00e9'"}},
      {"JSON: a control character outside any string",
       "{\"entries\": \x01}",
       {"in:1:13: malformed JSON: unexpected control character U+0001"}},
      {"JSON: a line break inside a string",
       "{\"entries\": [{\"Text0\": \"a\nb\"}]}",
       {"in:1:26: malformed JSON: a control character (U+000A) inside a string, where JSON "
        "writes an escape such as \\n"}},
      {"JSON: an escape JSON lacks",
       "{\"entries\": [{\"Text0\": \"a\\qb\"}]}",
       {"in:1:27: malformed JSON: the escape '\\q' inside a string is none of JSON's"}},
      {"JSON: a \\u escape of three digits",
       "{\"entries\": [{\"Text0\": \"\\u12\"}]}",
       {"in:1:29: malformed JSON: the escape '\\u12' inside a string is none of JSON's"}},
      {"JSON: half of a UTF-16 pair",
       "{\"entries\": [{\"Text0\": \"\\ud800\"}]}",
       {"in:1:31: malformed JSON: the escape '\\ud800' inside a string is half of a UTF-16 pair"}},
      {"JSON: a member without its colon, its value a string",
       "{\"entries\": [{\"Text0\" \"Ann\"}]}",
       {"in:1:27: malformed JSON: unexpected 'Ann'"}},
      {"JSON cut inside a string",
       "{\"entries\": [{\"Text0\": \"Ann",
       {"in:1:28: malformed JSON: the text ends inside a string"}},
      {"JSON cut inside an object",
       "{\"entries\": [{\"Text0\": ",
       {"in:1:24: malformed JSON: the text ends inside an object"}},
      {"JSON cut inside an array",
       "{\"entries\": [1, ",
       {"in:1:17: malformed JSON: the text ends inside an array"}},
  };
  // A new result for each case and no base, so fields left out are reported as missing.
  for (const BadInput& c : cases) {
    BuildResult result;
    BuildPhonebook(c.input, InputForm::kAuto, {}, result);
    std::vector<std::string> texts;
    for (const BuildProblem& problem : result.problems) texts.push_back(ProblemText("in", problem));
    // Compares whole lists, so a message too many, too few or out of order fails as well. EXPECT
    // lets the other cases run on, and the name tells which one failed.
    EXPECT_EQ(texts, c.problems) << c.name;
  }
}

TEST(FonbuildBadInput, MoreThanTwentyProblemsAreCounted) {
  std::string csv = kHeader42;
  // Each of the 201 rows has the letter X, which is none of N, E and O. The last row's number is
  // also past 200, which gives the 202nd problem.
  for (int e = 1; e <= 201; ++e) csv += std::to_string(e) + ",A,,0,0,X,,,0,0,0,,0,0,0,0\r\n";
  BuildResult result;
  BuildPhonebook(csv, InputForm::kCsv, {}, result);
  // Only the first 20 problems are kept, while problem_count goes on counting; code that wants the
  // total must not use the size of the list.
  EXPECT_EQ(result.problems.size(), 20u);
  EXPECT_EQ(result.problem_count, 202u);  // 201 letters, 1 entry number
  EXPECT_EQ(ProblemCountText("in", result), "in: 202 problems in all, the first 20 shown");
}

TEST(FonbuildBadInput, MoreThan200EntriesInJson) {
  std::string json = R"({"layout": "4.x", "entries": [)";
  // The same small entry 201 times. Only the number of entries matters here, and the base set
  // below keeps the absent fields from being reported.
  for (int e = 0; e < 201; ++e) json += std::string(e > 0 ? "," : "") + "{\"entry\": 1}";
  json += "]}";
  BuildResult result;
  BuildRequest request;
  std::vector<std::uint8_t> base(kPhoneFileSize, 0);
  request.base = base.data();
  BuildPhonebook(json, InputForm::kAuto, request, result);
  // ASSERT, because the next line reads the first problem and there must be one.
  ASSERT_FALSE(result.problems.empty());
  // Checks just the first message, as the repeated entry number may bring others after it.
  EXPECT_EQ(ProblemText("in", result.problems[0]),
            "in: /entries: 201 entries, more than the 200 of a phonebook");
}

// A value outside the 4.2 rules goes back only where the entry to start from holds it.
TEST(FonbuildEdit, AnOddLetterOrDateIsKeptOnlyUnchanged) {
  // Neither value follows the 4.2 rules: X is no letter of Letter56, and 65400 lies past 65378,
  // the day number of 2078-12-31.
  Book base(kPhoneFileSize, 0);
  base[0] = 1, base[1] = 'A', base[56] = 'X';
  StoreU16(base.data() + 70, 65400);
  BuildRequest request;
  request.base = base.data();
  // The listing shows such a date as its bare number, and the same number is taken back because
  // the base holds it. Without this exception a phonebook with odd values could not be edited
  // through CSV at all.
  EXPECT_EQ(Built("entry,Letter56,Date70\r\n1,X,65400\r\n", request), base);
  BuildResult result;
  // One step away from the base's values, and both are refused: the exception is for the value
  // that is there, not for odd values in general.
  BuildPhonebook("entry,Letter56,Date70\r\n1,Y,65401\r\n", InputForm::kCsv, request, result);
  EXPECT_EQ(result.problem_count, 2u);
}

// Each change from a base, as a line: a field of each kind, a text's bytes past its characters,
// the bytes of no field, an entry removed; and their count.
TEST(FonbuildChanges, EachChangeIsListedWithItsValues) {
  Book base(kPhoneFileSize, 0);
  std::uint8_t* e = base.data();
  std::memcpy(e,
              "\x01"
              "A",
              2);
  e[56] = 'N';
  StoreU16(e + 70, 32768);  // 1989-09-19
  // A length of 1 is enough to make entry 3 something other than all zero, so that there is an
  // entry to remove.
  base[2 * EntrySize] = 1;  // entry 3
  Book built = base;
  // From here on `e` points into the copy, so the writes below are the changes and `base` stays as
  // it was.
  e = built.data();
  // The shown text stays "A", so the change can only be told as one of the bytes past the
  // characters.
  e[5] = 0x41;  // past Text0's one character
  e[56] = 'E';
  StoreU16(e + 70, NoDate);
  StoreU32(e + 79, static_cast<std::uint32_t>(-5));
  e[117] = 9;                            // a byte of no field
  // Written before the entry's date on purpose or not, the order makes no difference: the list
  // below follows the offsets in the entry, with Date70 before Word107.
  StoreU16(e + EntrySize + 107, 65535);  // entry 2
  StoreU16(e + EntrySize + 70, 65400);   // a day number past 2078
  built[2 * EntrySize] = 0;
  // Indexed from 0, so removed[2] is entry 3. It is reported as one removal, not as a change of
  // each field that became zero.
  bool removed[EntryCount] = {};
  removed[2] = true;
  const std::vector<FieldChange> changes =
      ChangesOf(base.data(), built.data(), Layout::k42, removed);
  std::vector<std::string> lines;
  for (const FieldChange& change : changes) lines.push_back(ChangeText(change));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "entry 1, Text0: \"A\", its bytes past the characters changed",
                       "entry 1, Letter56: \"N\" -> \"E\"",
                       "entry 1, Date70: \"1989-09-19\" -> none",
                       "entry 1, Long79: 0 -> -5",
                       "entry 1, the bytes of no field: 1 byte changed",
                       "entry 2, Date70: \"1900-01-01\" -> \"65400\"",
                       "entry 2, Word107: 0 -> 65535",
                       "entry 3: removed (all zero bytes)",
                   }));
  // Entry 1 has five changes, with the bytes of no field counted as one, and entry 2 has two,
  // which makes 7 in 2 entries. The removed entry is counted apart from them.
  EXPECT_EQ(ChangeCountText(changes, false), "7 fields changed in 2 entries, 1 entry removed");
  // The second argument changes the wording alone, from what was done to what would be done; the
  // counts are the same.
  EXPECT_EQ(ChangeCountText(changes, true),
            "7 fields would change in 2 entries, 1 entry would be removed");
  EXPECT_EQ(ChangeCountText({}, false), "no field changed");
}

// The page's ways in: a build from the input's bytes with their length (a NUL byte is read, not
// taken for the end), its messages a line each, and an edit of one field with fonbuild's checks.
TEST(FonbuildPage, TheBuildReadsEveryByteAndTheEditChecksTheField) {
  const std::string csv = kHeader42 + "1,Ann,,0,0,,,,0,0,0,,0,0,0,0\r\n" +
                          std::string("2,B\0b,,0,0,,,,0,0,0,,0,0,0,0\r\n", 31);
  BuildResult result;
  BuildPhonebook(csv, InputForm::kAuto, {}, result);
  EXPECT_EQ(ProblemLines("book.csv", result),
            "book.csv:3: a NUL byte, which no CSV of fondump holds: is this a phonebook rather "
            "than its listing?\n");
  std::string many = kHeader42;
  // 21 rows with one bad number each, one more than are shown. The result of the build above is
  // used again, so the total of 21 also shows that a build starts its count afresh.
  for (int e = 1; e <= 21; ++e) many += std::to_string(e) + ",A,,70000,0,,,,0,0,0,,0,0,0,0\r\n";
  BuildPhonebook(many, InputForm::kCsv, {}, result);
  const std::string lines = ProblemLines("b.csv", result);
  // 20 messages and the line with the total.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 21);
  // Takes the last line: the search starts before the final line end, finds the one that closes
  // the line before, and the text after it is what remains.
  EXPECT_EQ(lines.substr(lines.rfind('\n', lines.size() - 2) + 1),
            "b.csv: 21 problems in all, the first 20 shown\n");

  std::uint8_t entry[EntrySize] = {};
  // Text30 holds "555", so that the comparison at the end would show an edit of Word52 that
  // touched another field.
  entry[30] = 3, entry[31] = '5', entry[32] = '5', entry[33] = '5';
  EXPECT_EQ(EditEntryField(Layout::k42, 7, "Word52", "70000", "p.fon", entry),
            "p.fon: entry 7, Word52 \"70000\": not a whole number from 0 to 65535");
  // Code56 belongs to the 4.x layout, where 4.2 has Letter56 at the same place. The layout decides
  // which names are known.
  EXPECT_EQ(EditEntryField(Layout::k42, 7, "Code56", "1", "p.fon", entry),
            "p.fon: entry 7, Code56: no such field in this layout");
  // An entry number past 200 is refused with the same words as an unknown field, although Text0 is
  // a field of this layout.
  EXPECT_EQ(EditEntryField(Layout::k4x, 201, "Text0", "A", "p.fon", entry),
            "p.fon: entry 201, Text0: no such field in this layout");
  // Copied just before the accepted edit, so that the comparison shows what this edit writes and
  // nothing else.
  std::uint8_t expected[EntrySize] = {};
  std::memcpy(expected, entry, EntrySize);
  // An empty string means the edit was made; otherwise the return value is the message to show.
  EXPECT_EQ(EditEntryField(Layout::k42, 7, "Word52", "513", "p.fon", entry), "");
  // 513 is 2 * 256 + 1 and is stored low byte first, so byte 52 becomes 1 and byte 53 becomes 2.
  expected[52] = 1, expected[53] = 2;
  EXPECT_EQ(std::memcmp(entry, expected, EntrySize), 0);
}

}  // namespace
