// What the tests of the built program expect: the console texts, exactly, and a phonebook
// whose conversion is written out byte by byte, independently of the code under test.
#pragma once

#include <ctime>
#include <string>

#include "reference_calendar.h"

// The console texts, exactly.
inline const std::string kBanner = "\r\nValmora 4.x --> 4.2  Phone File Converter\r\n";
inline const std::string kUsage =
    "\r\nCorrect syntax :  FONCONV  filename.FON\r\n"
    "Where 'filename' is the name of the phonebook to be converted.\r\n";
// --help: the usage text, then the options.
inline const std::string kHelp =
    kUsage +
    "\r\nOptions, before the first name (-- ends them):\r\n"
    "  -y, --yes              convert every name given, in turn, without asking\r\n"
    "  -q, --quiet            with -y: show only the files refused or failed and\r\n"
    "                         the count (on a terminal, a line of progress too)\r\n"
    "      --layout=4x        convert a file that looks like version 4.2 all\r\n"
    "                         the same\r\n"
    "      --files-from=FILE  convert the names that FILE lists (- for standard\r\n"
    "                         input), one a line, after those given; implies -y\r\n"
    "      --null             with --files-from: the names are separated by NUL\r\n"
    "                         bytes, not lines\r\n"
    "  -h, --help             show this text\r\n"
    "  -V, --version          show the version\r\n";
inline std::string Prompt(const std::string& name) {
  return kBanner + "\r\nThis will convert " + name + " to the new 4.2 format.\r\nContinue ? (y/n) ";
}
inline std::string Accepted(const std::string& name) {
  return Prompt(name) + "Y\r\n\r\n";
}
inline std::string Progress(const std::string& name, const std::string& backup) {
  return Accepted(name) + "   Starting Conversion\r\n   Renaming " + name + "\r\n         to " +
         backup + "\r\n";
}
inline std::string Writing(const std::string& name, const std::string& backup) {
  return Progress(name, backup) + "   Writing  " + name + "\r\n";
}
inline std::string Complete(const std::string& name, const std::string& backup) {
  return Writing(name, backup) + "   Conversion Complete\r\n\r\n";
}
inline const std::string kWriteFailed =
    "   Error trying to create the new FON.  Check disk space\r\n   for a possible full disk.\r\n";
inline std::string BackupExists(const std::string& backup) {
  return "The file " + backup +
         " already exists.\r\nIt must be deleted or renamed to continue.\r\n";
}
inline std::string Ambiguous(const std::string& name) {
  return "The name " + name +
         " matches several files that differ only in letter case.\r\n"
         "Rename all but one of them to continue.\r\n";
}
// The lines of a run whose phone file another program changed or replaced between the read and
// the rename: the backup is given its name back, and nothing is written.
inline std::string Swapped(const std::string& name, const std::string& backup) {
  return "   " + name + " was changed or replaced by another program after it was read,\r\n" +
         "   so it has been renamed back from " + backup + " and nothing was written.\r\n" +
         "   The file has not been changed.\r\n";
}
// The same when the other program's file came after the backup name was made: the backup is the
// only name left of the file that was read, and is kept.
inline std::string SwappedKeptAsBackup(const std::string& name, const std::string& backup) {
  return "   " + name + " was changed or replaced by another program after it was read,\r\n" +
         "   so nothing was written, and the file that was read is kept as " + backup + ".\r\n" +
         "   The file has not been changed.\r\n";
}
// The refusal of a name with a character that code page 437 lacks, or bytes that are no text.
inline const std::string kNameNotText =
    "\r\nThe name of the phone file holds a character that code page 437 lacks, or\r\n"
    "bytes that are not text in the locale's character set. Rename the file, or,\r\n"
    "when the character is in a folder's name, run FONCONV from the file's folder.\r\n";
inline std::string MustExist(const std::string& name) {
  return "The file " + name + " must exist for the conversion\r\nprogram to run.\r\n";
}

// The transcript of one file of a batch: named, no question, then what happened to it.
inline std::string Named(const std::string& name) {
  return "\r\nThis will convert " + name + " to the new 4.2 format.\r\n\r\n";
}
inline std::string Converted(const std::string& name, const std::string& backup) {
  return Named(name) + "   Starting Conversion\r\n   Renaming " + name + "\r\n         to " +
         backup + "\r\n   Writing  " + name + "\r\n   Conversion Complete\r\n\r\n";
}
inline std::string RefusedAs42(const std::string& name) {
  return Named(name) +
         "   Starting Conversion\r\n"
         "   This file is in the new 4.2 format already: converted again, it would lose\r\n"
         "   its dates and codes. If it truly is a 4.x file, give --layout=4x first.\r\n"
         "   The file has not been changed.\r\n";
}
inline std::string Counted(int converted, int refused, int failed) {
  return std::to_string(converted) + " converted, " + std::to_string(refused) + " refused, " +
         std::to_string(failed) + " failed\r\n";
}

// Entries built byte by byte at their offsets, independently of the code under test.
struct Entry {
  std::string bytes = std::string(118, '\0');
  Entry& At(std::size_t offset, const std::string& b) {
    bytes.replace(offset, b.size(), b);
    return *this;
  }
  Entry& Text(std::size_t offset, unsigned length, const std::string& chars) {
    return At(offset, std::string(1, static_cast<char>(length)) + chars);
  }
};

// A version 4.x entry with every field set and noise in the bytes no field owns.
inline Entry OldAda() {
  return Entry()
      .Text(0, 13, "  Ada Byron  ")
      .At(28, "\xEE\xEE")
      .Text(30, 10, " 555-0101 ")
      .At(50, "\xFF\xFF\x34\x12\x78\x56\x01")
      .Text(57, 5, "Notes")
      .Text(70, 8, "12/25/89")
      .At(79, "\xFF\xFF\xFF\xFF\xEE\xEE\x07\x09")
      .Text(87, 16, "Springfield   XX")
      .At(102, "\xEE\xEE\xEE\xEE\xEE\x02\x01")
      .At(109, std::string(9, '\xEE'));
}
inline Entry NewAda() {
  return Entry()
      .Text(0, 9, "Ada Byron")
      .Text(30, 10, " 555-0101 ")
      .At(52,
          "\x34\x12\x78\x56"
          "E")
      .Text(57, 5, "Notes")
      .At(70, "\x61\x80")  // 32865: 25 December 1989
      .At(79, "\xFF\xFF\xFF\xFF")
      .At(85, "\x07\x09")
      .Text(87, 11, "Springfield")
      .At(107, "\x02\x01")
      .At(111, "\xFF\xFF");
}
// Code 5 gives no letter; 29 February 1900 is no date.
inline Entry OldBad() {
  return Entry().At(56, "\x05").Text(70, 8, "02/29/00").At(79, std::string("\0\0\0\x80", 4));
}
inline Entry NewBad() {
  return Entry().At(70, "\xFF\xFF").At(79, std::string("\0\0\0\x80", 4));
}

// What an all-zero entry becomes today: letter N and day 1 of the current month, counted by
// the tests' own calendar; no date when the year is outside 1900 to 2078.
inline std::string NewZeroEntry() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int year = local.tm_year + 1900;
  const int first =
      year < 1900 || year > 2078 ? 0xFFFF : ReferenceDayNumber(year, local.tm_mon + 1, 1);
  return Entry()
      .At(56, "N")
      .At(70, std::string{static_cast<char>(first & 0xFF), static_cast<char>(first >> 8)})
      .bytes;
}

inline std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// As phonebooks are used: entries deleted in between leave zero entries before used ones, and
// the last entry is used: 1 Ada, 2 bad, 3-100 zero, 101 Ada, 102-199 zero, 200 bad.
inline const std::string kOldFile = OldAda().bytes + OldBad().bytes + std::string(98 * 118, '\0') +
                                    OldAda().bytes + std::string(98 * 118, '\0') + OldBad().bytes;
inline std::string NewFile() {
  return NewAda().bytes + NewBad().bytes + Repeat(NewZeroEntry(), 98) + NewAda().bytes +
         Repeat(NewZeroEntry(), 98) + NewBad().bytes;
}
