// fonsample [OPTION]... FILE: writes a version 4.x phonebook of fictional entries, for trying
// fonconv without risking a real one; with --full all 200 entries are used, the samples over
// and over. The entries are those a person's phonebook holds, and show the cases the
// conversion handles: texts with blanks around them and longer than their new field, dates
// with slashes, dashes and blanks, an empty date, all three letter codes and one that maps to
// none; every length byte is within its places. --odd adds what no person's phonebook holds:
// length bytes above their places (a date text and two texts longer than their room).
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "model/field_table.h"
#include "model/phone_entry_4x.h"
#include "platform/process_start.h"
#include "platform/tool_io.h"
#include "tools/tool_command.h"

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
    {"Cedar Valley Computer Society", "(555) 0103", 1200, 2, "weekends", " 7/ 4/90", 2147483647,
     "Cedar Valley"},
    {"Dunmore Harbor Exchange", "555-0104", 65535, 0, "", "", 0, "Dunmore"},
    {"Elm Court Archive", " 555-0105 ", 300, 7, "slow line", "02/29/00", -2147483647 - 1,
     "Elmwood"},
    {"Fenwick Hobby Line", "555-0106", 14400, 1, "", "10/01/90", 4096, "Fenwick"},
    {"Glenrock Town Hall", "555-0107", 2400, 0, "ask for Jo", "05 17 89", 77, "Glenrock"},
    // --odd: length bytes above their places. The date text's says 10, of which the 8 places
    // hold "10/01/19"; fonconv reads no date of a length but 8, and fondump notes it. Text0's
    // says 33, over Text30's length byte at 30, and Text87's says 20, over bytes 102 to 107.
    {"Harlow Night Owls Computer Circle", "555-0108", 14400, 1, "", "10/01/1990", 4096,
     "Harlow Township Line"},
};
constexpr std::size_t kPlainSamples = 7;

// Writes `text` as the counted text `field`: its length byte says the text's whole length, and
// its characters fill the field's places and `spill` bytes past them, the rest being cut.
void PutText(PhoneEntry4x& entry, const FieldPlace& field, const char* text,
             std::size_t spill = 0) {
  const std::size_t length = std::strlen(text), room = field.capacity + spill;
  entry.bytes[field.offset] = static_cast<std::uint8_t>(length);
  std::memcpy(entry.bytes + field.offset + 1, text, length < room ? length : room);
}

constexpr const char* kUsage = "Usage: fonsample [OPTION]... FILE\n";

constexpr const char* kAbout =
    "Writes a version 4.x phonebook of fictional entries to FILE, a new file, for\n"
    "trying fonconv without risking a real one: seven sample entries and 193 empty\n"
    "ones. An existing FILE is never replaced. With FILE -, writes standard output,\n"
    "unless it is a terminal.\n";

constexpr const char* kAfterOptions =
    "Exit status: 0 when the phonebook was written, 1 when it could not be, 2 for a\n"
    "wrong command line.\n";

bool full = false;
bool odd = false;

// The options, in the order the help and the manual page give them.
constexpr ToolOption kOptions[] = {
    {"full", '\0', nullptr, "use all 200 entries, the samples over and over",
     [](const char*) {
       full = true;
       return kGoOn;
     }},
    {"odd", '\0', nullptr,
     "add an entry that no person's phonebook holds: length\n"
     "bytes above their places, among them a date text longer\n"
     "than its 8 places, which fonconv does not read",
     [](const char*) {
       odd = true;
       return kGoOn;
     }},
    {"help", 'h', nullptr, "show this text", ShowHelp},
    {"version", 'V', nullptr, "show the version", ShowVersion},
};

constexpr ToolDescription kTool = {"fonsample", kUsage, kAbout, kAfterOptions, kOptions};

}  // namespace

int main(int argc, char** argv) {
  StartProcess();
  argv = ToolArguments(argc, argv);
  if (const int status = RunToolOptions(argc, argv, kTool); status != kGoOn)
    return status;
  if (optind == argc) return UsageError("no FILE given");
  if (optind + 1 < argc) return UsageError("only one FILE is written at a time");
  const char* file = argv[optind];
  const std::size_t kSampleCount = odd ? std::size(kSamples) : kPlainSamples;
  static PhoneEntry4x table[EntryCount];
  for (std::size_t i = 0; i < (full ? EntryCount : kSampleCount); ++i) {
    const Sample& s = kSamples[i % kSampleCount];
    PhoneEntry4x& e = table[i];
    // A long name fills the two bytes after Text0 too; the conversion reads only 27 characters.
    PutText(e, fields4x::Text0, s.name, 2);
    PutText(e, fields4x::Text30, s.number);
    SetWord50(e, s.word50);
    SetWord52(e, static_cast<std::uint16_t>(i + 1));
    SetWord54(e, 0x0100);
    SetCode56(e, s.code);
    PutText(e, fields4x::Text57, s.text57);
    PutText(e, fields4x::DateText70, s.date);
    SetLong79(e, s.long79);
    SetByte85(e, static_cast<std::uint8_t>(i));
    SetByte86(e, 1);
    PutText(e, fields4x::Text87, s.place);
    SetWord107(e, 0x0101);
  }
  const std::string_view phonebook(reinterpret_cast<const char*>(table), sizeof table);
  if (std::string_view(file) == "-") {
    // Its bytes would change a terminal's state, and are no use to read there.
    if (StandardOutputIsTerminal()) {
      WriteMessage(
          "standard output is a terminal: give FILE a name, or send it into a file or a "
          "pipe");
      return 1;
    }
    return WriteOutput(phonebook) ? 0 : 1;
  }
  // A phonebook written in part is removed: it is no sample, and it would stand in the way of
  // the next try.
  std::string reason;
  switch (CreateWholeFile(file, phonebook, reason)) {
    case NewFileResult::kWritten:
      return 0;
    case NewFileResult::kExists:
      WriteMessage(std::string(file) +
               ": exists already, and fonsample never replaces a file: give the name of a new "
               "one");
      return 1;
    case NewFileResult::kFailed:
      WriteMessage(std::string(file) + ": " + reason);
      return 1;
  }
  return 1;
}
