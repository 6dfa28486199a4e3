// fonsample [--full] FILE: writes a version 4.x phonebook of fictional entries, for trying
// fonconv without risking a real one; with --full all 200 entries are used, the samples over
// and over. The entries show the cases the conversion handles: texts with
// blanks around them and longer than their new field, dates with slashes, dashes and blanks,
// an empty date, a four-digit year, all three letter codes and one that maps to none.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/little_endian.h"
#include "convert/phone_entry_4x.h"
#include "platform/tool_io.h"
#include "tools/option_problem.h"

namespace {

struct Sample {
  const char* name;
  const char* number;
  std::uint16_t word50;
  std::uint8_t code;
  const char* text57;
  const char* date;
  std::int32_t long79;
  const char* place;
};

const Sample kSamples[] = {
    {"Alder Lane Reading Room", "555-0101", 2400, 0, "main", "12/25/89", 12, "  Riverton  "},
    {"  Birch Street Board  ", "555-0102", 9600, 1, "after six", "03-14-91", -1, "Lakeside"},
    {"Cedar Valley Computer Club of Riverton", "(555) 0103", 1200, 2, "weekends", " 7/ 4/90",
     2147483647, "Cedar Valley Township"},
    {"Dunmore Harbor Exchange", "555-0104", 65535, 0, "", "", 0, "Dunmore"},
    {"Elm Court Archive", " 555-0105 ", 300, 7, "slow line", "02/29/00", -2147483647 - 1,
     "Elmwood"},
    {"Fenwick Hobby Line", "555-0106", 14400, 1, "", "10/01/1990", 4096, "Fenwick"},
    {"Glenrock Town Hall", "555-0107", 2400, 0, "ask for Jo", "05 17 89", 77, "Glenrock"},
};

void PutText(std::uint8_t* entry, std::size_t offset, std::size_t room, const char* text) {
  std::size_t length = std::strlen(text);
  entry[offset] = static_cast<std::uint8_t>(length);
  std::memcpy(entry + offset + 1, text, length < room ? length : room);
}

constexpr const char* kUsage = "Usage: fonsample [--full] FILE\n";

constexpr const char* kHelp =
    "Writes a version 4.x phonebook of fictional entries to FILE, a new file, for\n"
    "trying fonconv without risking a real one: seven sample entries and 193 empty\n"
    "ones. An existing FILE is never replaced.\n"
    "\n"
    "      --full     use all 200 entries, the samples over and over\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "Exit status: 0 when the file was written, 1 when it could not be, 2 for a wrong\n"
    "command line.\n";

enum : int { kFull = 256 };  // no short form

const option kOptions[] = {{"full", no_argument, nullptr, kFull},
                           {"help", no_argument, nullptr, 'h'},
                           {"version", no_argument, nullptr, 'V'},
                           {nullptr, 0, nullptr, 0}};
constexpr const char* kShortOptions = ":hV";

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "fonsample: %s\n%sTry 'fonsample --help' for more.\n", problem.c_str(),
               kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  argv = ToolArguments(argc, argv);
  bool full = false;
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, kShortOptions, kOptions, nullptr)) != -1;) {
    if (c == kFull) {
      full = true;
    } else if (c == 'h') {
      std::printf("%s%s", kUsage, kHelp);
      return 0;
    } else if (c == 'V') {
      std::printf("fonsample " FONCONV_VERSION "\n");
      return 0;
    } else {
      return UsageError(OptionProblem(c, argv, kOptions, kShortOptions));
    }
  }
  if (optind == argc) return UsageError("no FILE given");
  if (optind + 1 < argc) return UsageError("only one FILE is written at a time");
  const char* file = argv[optind];
  constexpr std::size_t kSampleCount = sizeof kSamples / sizeof kSamples[0];
  static PhoneEntry4x table[EntryCount];
  for (std::size_t i = 0; i < (full ? EntryCount : kSampleCount); ++i) {
    const Sample& s = kSamples[i % kSampleCount];
    std::uint8_t* e = table[i].bytes;
    PutText(e, 0, 29, s.name);  // a long name fills 28-29 too; the conversion reads only 1-27
    PutText(e, 30, 19, s.number);
    StoreU16(e + 50, s.word50);
    StoreU16(e + 52, static_cast<std::uint16_t>(i + 1));
    StoreU16(e + 54, 0x0100);
    e[56] = s.code;
    PutText(e, 57, 12, s.text57);
    PutText(e, 70, 8, s.date);
    StoreU32(e + 79, static_cast<std::uint32_t>(s.long79));
    e[85] = static_cast<std::uint8_t>(i);
    e[86] = 1;
    PutText(e, 87, 14, s.place);
    StoreU16(e + 107, 0x0101);
  }
  // A phonebook written in part is removed: it is no sample, and it would stand in the way of
  // the next try.
  std::string reason;
  if (!WriteNewFile(file, std::string_view(reinterpret_cast<const char*>(table), sizeof table),
                    reason)) {
    WriteStandardError(std::string("fonsample: ") + file + ": " + reason + "\n");
    return 1;
  }
  return 0;
}
