// The built fonconv through pipes and plain files, as on every system it runs on: every way
// out of a run, with its transcript and the files it leaves.
#include <algorithm>
#include <string>

#include "fixtures.h"
#include "run_fonconv.h"
#include "way_out_rows.h"

// Every row goes through Check, which builds a fresh scratch folder for it, so rows don't depend
// on one another or on their order. Check also demands an empty standard error and exit status 0,
// so the refusals here (backup exists, phone file missing) must end with 0 just as a complete
// conversion does.
TEST(EndToEnd, TranscriptsAndFilesOfEveryWayOut) {
  const Files phone = {{"PHONE.FON", kOldFile}};
  // Serves two ways: as the files expected after a conversion, and as the starting folder of the
  // second run, which must stop at PHONE.OLD and leave both files alone.
  const Files converted = {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}};
  // A row without a last field expects the folder unchanged, so each refusal also proves that
  // nothing was renamed or written. The ignored keys are built with an explicit length of 12
  // because they hold a zero byte: a plain literal would end there, and the closing n would never
  // be sent.
  const Row rows[] = {
      {"no argument", phone, {}, "", kBanner + kUsage},
      {"blank arguments only", phone, {"  ", "\t"}, "", kBanner + kUsage},
      {"--help", phone, {"--help"}, "", kBanner + kHelp},
      {"-h", phone, {"-h"}, "", kBanner + kHelp},
      {"/?", phone, {"/?"}, "", kBanner + kHelp},
      {"answer n", phone, {"phone"}, "n", Prompt("PHONE.FON") + "N\r\n"},
      {"answer N", phone, {"phone"}, "N", Prompt("PHONE.FON") + "N\r\n"},
      {"end of input answers N", phone, {"phone"}, "", Prompt("PHONE.FON") + "N\r\n"},
      {"ignored keys, then n",
       phone,
       {"phone"},
       std::string("\r\x1b 1\x03\0\x48qz\x80\x9An", 12),
       Prompt("PHONE.FON") + "N\r\n"},
      {"complete conversion", phone, {"phone"}, "y", Complete("PHONE.FON", "PHONE.OLD"), converted},
      {"Y, later keys unread",
       phone,
       {"PHONE"},
       "Yn",
       Complete("PHONE.FON", "PHONE.OLD"),
       converted},
      {"0x98 answers Y", phone, {"phone"}, "x\x98", Complete("PHONE.FON", "PHONE.OLD"), converted},
      {"phone.fon", phone, {"phone.fon"}, "y", Complete("PHONE.FON", "PHONE.OLD"), converted},
      {"PHONE.TXT", phone, {"PHONE.TXT"}, "y", Complete("PHONE.FON", "PHONE.OLD"), converted},
      {"phone.", phone, {"phone."}, "y", Complete("PHONE.FON", "PHONE.OLD"), converted},
      {"further arguments ignored",
       phone,
       {"  phone ", "other", "x"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       converted},
      {"second run stops at the backup",
       converted,
       {"phone"},
       "y",
       Accepted("PHONE.FON") + BackupExists("PHONE.OLD")},
      {"backup present, phone missing",
       {{"PHONE.OLD", "x"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + BackupExists("PHONE.OLD")},
      {"phone missing",
       {{"OTHER.FON", "x"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + MustExist("PHONE.FON")},
      {"directory named like the phone file",
       {{"PHONE.FON", "<dir>"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + MustExist("PHONE.FON")},
      {"path with backslashes",
       {{"comm", "<dir>"}, {"comm/phone.fon", kOldFile}},
       {"comm\\phone"},
       "y",
       Complete("COMM\\PHONE.FON", "COMM\\PHONE.OLD"),
       {{"comm", "<dir>"}, {"comm/phone.fon", NewFile()}, {"comm/phone.old", kOldFile}}},
      {"name with inner blanks",
       {{"my phone.fon", kOldFile}},
       {"my phone"},
       "y",
       Complete("MY PHONE.FON", "MY PHONE.OLD"),
       {{"my phone.fon", NewFile()}, {"my phone.old", kOldFile}}},
  };
  for (const Row& row : rows) Check(row);
}

// Whatever the length of the old file, the new one holds 200 entries: missing bytes count as zeros
// and bytes past the last entry are dropped. The backup keeps the old bytes exactly, at their old
// length.
TEST(EndToEnd, ShortEmptyAndLongPhoneFiles) {
  // The converted form of an old entry that is all zeros. It stands for each entry the old file
  // doesn't reach, so an empty file becomes 200 of these.
  const std::string zero = NewZeroEntry();
  // 1,000 bytes: entries 1-8 whole, entry 9 holds 56 bytes and zeros, entries 10-200 zero.
  std::string thousand(1000, '\0');
  for (std::size_t i = 0; i < 1000; i += 118) {
    // An old entry takes 118 bytes. The ninth pass starts at 944, where min(118, 1000 - 944)
    // leaves 56, so the last entry is cut short.
    const std::size_t count = std::min<std::size_t>(118, 1000 - i);
    // Replaces as many bytes as it inserts, which keeps the string at 1,000 bytes.
    thousand.replace(i, count, OldAda().bytes.substr(0, count));
  }
  Entry ninth;
  ninth.bytes.replace(0, 56, OldAda().bytes.substr(0, 56));
  // The first 56 bytes of OldAda hold Text0, Text30, Word50 and Word52-54: nothing past them.
  Entry ninth_new = Entry()
                        .Text(0, 9, "Ada Byron")
                        .Text(30, 10, " 555-0101 ")
                        .At(52, "\x34\x12\x78\x56N")
                        .At(70, zero.substr(70, 2))
                        .At(111, "\xFF\xFF");
  const std::string long_file = kOldFile + "tail bytes that only the backup keeps";
  // In the 1,000-byte row the expected entries add up as 8 whole, 1 partial and 191 zero, 200 in
  // all.
  const Row rows[] = {
      {"empty file",
       {{"PHONE.FON", ""}},
       {"phone"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"PHONE.FON", Repeat(zero, 200)}, {"PHONE.OLD", ""}}},
      {"1,000 bytes",
       {{"PHONE.FON", thousand}},
       {"phone"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"PHONE.FON", Repeat(NewAda().bytes, 8) + ninth_new.bytes + Repeat(zero, 191)},
        {"PHONE.OLD", thousand}}},
      {"longer than 200 entries",
       {{"PHONE.FON", long_file}},
       {"phone"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"PHONE.FON", NewFile()}, {"PHONE.OLD", long_file}}},
  };
  for (const Row& row : rows) Check(row);
}

// The file keeps its spelling on disk, and the backup takes the spelling of its extension.
TEST(EndToEnd, NamesKeepTheirSpellingOnDisk) {
  // The argument finds files and folders in any case, while the transcript shows names in
  // capitals. The backup keeps the stem as it is on disk: phone.fon gives phone.old, but the mixed
  // Phone.Fon gives Phone.OLD. A backup that differs only in case, such as Phone.Old, still stops
  // the run.
  const Row rows[] = {
      {"lower-case file keeps its name",
       {{"phone.fon", kOldFile}},
       {"phone"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"phone.fon", NewFile()}, {"phone.old", kOldFile}}},
      {"mixed-case file, upper-case backup extension",
       {{"Phone.Fon", kOldFile}},
       {"PHONE"},
       "y",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"Phone.Fon", NewFile()}, {"Phone.OLD", kOldFile}}},
      {"folder in another case",
       {{"Comm", "<dir>"}, {"Comm/phone.fon", kOldFile}},
       {"comm/phone"},
       "y",
       Complete("COMM/PHONE.FON", "COMM/PHONE.OLD"),
       {{"Comm", "<dir>"}, {"Comm/phone.fon", NewFile()}, {"Comm/phone.old", kOldFile}}},
      {"backup in another case counts",
       {{"phone.fon", kOldFile}, {"Phone.Old", "b"}},
       {"phone"},
       "y",
       Accepted("PHONE.FON") + BackupExists("PHONE.OLD")},
  };
  for (const Row& row : rows) Check(row);
}

TEST(EndToEnd, ANameTooLongForItsExtensionIsRefused) {
  // The name alone would fit, but a four-character extension such as .FON brings it to 257, over
  // the limit of 255. The refusal comes before the question, so the y is never asked for, and the
  // folder must stay empty.
  const std::string name(253, 'p');
  Check({"253 characters",
         {},
         {name},
         "y",
         kBanner +
             "\r\nThe name of the phone file is too long: with its extension it must fit in\r\n"
             "255 characters. Run FONCONV from the file's folder, or use a shorter name.\r\n"});
}

TEST(EndToEnd, UsageAwaitsNoKey) {
  ScratchFolder folder;
  RunOptions options;
  // With the input closed, a key read would see end of input at once and the test couldn't notice
  // it.
  options.hold_input = true;  // a key read would wait here until the run times out
  RunResult result = RunFonconv(folder, {}, "", options);
  EXPECT_EQ(result.output, kBanner + kUsage);
  EXPECT_EQ(result.status, 0);
}
