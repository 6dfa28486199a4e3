// fondump: shows what phonebooks hold, of either layout, as a table, CSV or JSON, and previews
// what fonconv would make of a version 4.x phonebook, without writing anything. This file is
// the command line around the listing: the options, reading the files, choosing the view; the
// host's part of those (files, the terminal, the output) goes through platform/tool_io.h.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_start.h"
#include "platform/tool_io.h"
#include "support/date_picture.h"
#include "tools/fondump/listing.h"
#include "tools/fondump/output.h"
#include "tools/tool_command.h"

namespace {

constexpr const char* kUsage = "Usage: fondump [OPTION]... FILE...\n";

constexpr const char* kAbout =
    "Shows the entries of phonebooks (FON files of 200 entries of 118 bytes) in the\n"
    "version 4.x layout or in the 4.2 layout that fonconv writes. With FILE -, reads\n"
    "standard input. Nothing is written to any file.\n";

constexpr const char* kAfterOptions =
    "A 4.2 file has zero bytes in its 23 always-zero places, a Letter56 of N, E, O\n"
    "or 0 and a Date70 that is a day number or none, in every entry, and in one at\n"
    "least a Letter56 of N, E or O with a Date70 other than 0, as fonconv's guard\n"
    "has it; anything else (an all-zero file too) is taken for 4.x. Texts are\n"
    "UTF-8, converted from code page 437. The table and the expanded view show\n"
    "control characters as their Unicode pictures; CSV and JSON keep them. Notes go\n"
    "to standard error. The layout line is the first line of the table and of the\n"
    "expanded view, on standard output; with CSV and JSON it is a note.\n"
    "\n"
    "A file that is empty or not a whole number of entries is refused, unless a\n"
    "layout is given; one of another size than 23,600 bytes is read as fonconv\n"
    "reads it (zeros past its end, nothing past entry 200), with a note.\n"
    "\n"
    "Several FILEs are shown in turn: the table and the expanded view each under a\n"
    "heading line, CSV in one table whose first column is the file, JSON as an\n"
    "array of the files' objects; -H gives that form to one FILE too. A FILE that\n"
    "cannot be shown is named on standard error, and the others are still shown.\n"
    "\n"
    "Exit status: 0 when the entries of every FILE were shown; 1 when a FILE cannot\n"
    "be read, is no phonebook, or is version 4.2 already for --converted, or when\n"
    "the output cannot be written; 2 for a wrong command line.\n";

enum class Format { kChosenByTerminal, kTable, kExpanded, kCsv, kJson };

// What the command line asked for.
struct Options {
  ListingRequest request;  // the same for every file, but its name
  Format format = Format::kChosenByTerminal;
  const char* format_option = nullptr;  // the option that chose the format
  bool quiet = false;
  bool with_file_name = false;  // the form of several files, however many are given
  bool bom = false;             // CSV after a UTF-8 byte-order mark
} options;

int ChooseFormat(Format format, const char* option_name) {
  if (options.format_option != nullptr && options.format != format) {
    return UsageError(std::string("--") + options.format_option + " and --" + option_name +
                      " exclude each other");
  }
  options.format = format;
  options.format_option = option_name;
  return kGoOn;
}

// The options, in the order the help and the manual page give them.
constexpr ToolOption kOptions[] = {
    {"layout", 'l', "LAYOUT",
     "auto (the default): tell the layout from the file, and\n"
     "say why; 4x or 42: read the file in that layout",
     [](const char* layout) {
       if (!ParseLayoutChoice(layout, options.request.layout))
         return UsageError("--layout takes auto, 4x or 42");
       return kGoOn;
     }},
    {"table", '\0', nullptr, "an aligned table, a row per entry (the default)",
     [](const char*) { return ChooseFormat(Format::kTable, "table"); }},
    {"expanded", '\0', nullptr,
     "a line per field (the default on a terminal narrower\n"
     "than the table)",
     [](const char*) { return ChooseFormat(Format::kExpanded, "expanded"); }},
    {"csv", '\0', nullptr, "CSV (RFC 4180): a header row, then a row per entry",
     [](const char*) { return ChooseFormat(Format::kCsv, "csv"); }},
    {"bom", '\0', nullptr,
     "with --csv: a UTF-8 byte-order mark first, by which\n"
     "spreadsheets such as Excel know the CSV for UTF-8",
     [](const char*) {
       options.bom = true;
       return kGoOn;
     }},
    {"json", '\0', nullptr, "JSON: the file, its layout and why, and the entries",
     [](const char*) { return ChooseFormat(Format::kJson, "json"); }},
    {"all", 'a', nullptr,
     "also the entries whose texts (Text0, Text30, Text57,\n"
     "Text87) are all empty",
     [](const char*) {
       options.request.all = true;
       return kGoOn;
     }},
    {"converted", '\0', nullptr, "a 4.x file as fonconv would convert it today",
     [](const char*) {
       options.request.converted = true;
       return kGoOn;
     }},
    {"with-file-name", 'H', nullptr,
     "the form of several files even for one: CSV with the\n"
     "file column, JSON as an array, the table under its\n"
     "heading line (for a glob that may match one file)",
     [](const char*) {
       options.with_file_name = true;
       return kGoOn;
     }},
    {"quiet", 'q', nullptr,
     "no notes at all on standard error, and no layout line\n"
     "before the table",
     [](const char*) {
       options.quiet = true;
       return kGoOn;
     }},
    {"help", 'h', nullptr, "show this text", ShowHelp},
    {"version", 'V', nullptr, "show the version", ShowVersion},
};

constexpr ToolDescription kTool = {"fondump", kUsage, kAbout, kAfterOptions, kOptions};

std::uint8_t bytes[kPhoneFileSize];  // the file's first 200 entries

// How far an input is read to measure it: a phonebook is 23,600 bytes, and a pipe or a device
// may never end (/dev/zero).
constexpr std::uint64_t kMeasuredAtMost = std::uint64_t{64} << 20;

// A note on standard error, laid out within a terminal's 80 columns.
void Note(const Listing& listing, const std::string& note) {
  if (options.quiet) return;
  const std::string tool = std::string(kTool.name) + ": ";
  WriteMessage(FitNote(tool + ShownFileName(listing) + ": ", note).substr(tool.size()));
}

// Reads and lists the file of the operand `operand` ("-" for standard input), and gives its
// notes; false, with the reason on standard error, when it cannot be read or listed.
bool ListFile(const char* operand, Listing& listing) {
  const bool standard_input = std::string_view(operand) == "-";
  ListingRequest request = options.request;
  request.file = operand;  // the data keep the name as given; messages say "standard input"
  const std::string file = standard_input ? "standard input" : ShowControlCharacters(operand);
  InputSize size;
  std::string reason;
  if (!ReadWholeInput(standard_input ? nullptr : operand, bytes, sizeof bytes, kMeasuredAtMost,
                      size, reason)) {
    WriteMessage(file + ": " + reason);
    return false;
  }
  request.size_is_least = size.endless;
  listing = BuildListing(bytes, size.bytes, request);
  switch (listing.status) {
    case ListingStatus::kListed:
      break;
    case ListingStatus::kNotAPhonebook:
      WriteMessage(file + " " + listing.problem + " (--layout 4x or 42 shows it anyway)");
      return false;
    case ListingStatus::kNotConvertible:
      WriteMessage(file + ": " + listing.problem);
      WriteMessage("--converted previews a version 4.x file; give --layout 4x to preview it anyway");
      return false;
  }
  for (const std::string& note : listing.notes) Note(listing, note);
  for (const std::string& note : listing.losses) Note(listing, note);
  if (options.format == Format::kCsv || options.format == Format::kJson)
    Note(listing, listing.layout_note);
  return true;
}

// The columns of the terminal that standard output goes to, 0 when it goes elsewhere: COLUMNS
// when it holds a width, as ls reads it, else what the terminal tells.
std::size_t TerminalWidth() {
  if (!StandardOutputIsTerminal()) return 0;
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr && *columns != '\0') {
    std::size_t width = 0;
    const char* c = columns;
    for (; *c >= '0' && *c <= '9' && width < 100000; ++c)
      width = width * 10 + static_cast<std::size_t>(*c - '0');
    if (*c == '\0' && width > 0) return width;
  }
  return TerminalColumns();
}

// The view for people: the table, unless the terminal it goes to is narrower than the table.
Format ViewFor(const Listing& listing) {
  const std::size_t columns = TerminalWidth();
  return columns > 0 && columns < TableWidth(listing) ? Format::kExpanded : Format::kTable;
}

// A file's table or expanded view; with several files, under a heading line that names the
// file even when the notes are silenced, and a blank line before all but the first.
std::string ViewText(const Listing& listing, bool several, bool first) {
  Format format = options.format;
  if (format == Format::kChosenByTerminal) format = ViewFor(listing);
  std::string text = several && !first ? "\n" : "";
  if (!options.quiet) {
    text += HeadingText(listing);
  } else if (several) {
    text += ShownFileName(listing) + ":\n";
  }
  return text + (format == Format::kExpanded ? ExpandedText(listing) : TableText(listing));
}

}  // namespace

int main(int argc, char** argv) {
  StartProcess();
  argv = ToolArguments(argc, argv);
  if (const int status = RunToolOptions(argc, argv, kTool); status != kGoOn)
    return status;
  if (optind == argc) return UsageError("no FILE given");
  if (options.request.converted && options.request.layout == LayoutChoice::k42)
    return UsageError("--converted shows a version 4.x file converted; not with --layout 42");
  if (options.bom && options.format != Format::kCsv)
    return UsageError("--bom marks CSV as UTF-8; it goes with --csv");
  if (options.request.converted) CaptureStartDate();
  // The mark goes before the CSV's first byte, once, however many files it holds.
  const std::string_view mark = options.bom ? "\xEF\xBB\xBF" : "";

  std::size_t unmatched = 0;
  const std::vector<std::string> names = OperandNames(argc, argv, optind, unmatched);
  const bool several = names.size() + unmatched > 1 || options.with_file_name;
  bool all_shown = unmatched == 0;
  std::vector<Listing> csv_listings;  // CSV of several files is written once all are read
  std::size_t shown = 0;
  for (const std::string& name : names) {
    Listing listing;
    if (!ListFile(name.c_str(), listing)) {
      all_shown = false;
      continue;
    }
    std::string text;
    switch (options.format) {
      case Format::kChosenByTerminal:
      case Format::kTable:
      case Format::kExpanded:
        text = ViewText(listing, several, shown == 0);
        break;
      case Format::kCsv:
        if (several)
          csv_listings.push_back(std::move(listing));
        else
          text = std::string(mark) + CsvText(listing);
        break;
      case Format::kJson:
        text = !several ? JsonText(listing)
                        : (shown == 0 ? "[\n" : ",\n") + JsonArrayElementText(listing);
        break;
    }
    ++shown;
    if (!WriteOutput(text)) return 1;
  }
  std::string end;
  if (!csv_listings.empty()) end = std::string(mark) + CsvTextOfFiles(csv_listings);
  if (several && options.format == Format::kJson) end = shown == 0 ? "[]\n" : "\n]\n";
  if (!WriteOutput(end)) return 1;
  return all_shown ? 0 : 1;
}
