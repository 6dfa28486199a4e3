// fondump: shows what a phonebook holds, of either layout, as a table, CSV or JSON, and
// previews what fonconv would make of a version 4.x phonebook, without writing anything. This
// file is the command line around the listing: options, reading the file, the terminal; the
// host's part of those goes through the platform layer (platform/tool_io.h).
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/tool_io.h"
#include "support/date_picture.h"
#include "tools/fondump/cp437.h"
#include "tools/fondump/listing.h"
#include "tools/fondump/output.h"
#include "tools/option_problem.h"

namespace {

constexpr const char* kUsage = "Usage: fondump [OPTION]... FILE\n";

constexpr const char* kAbout =
    "Shows the entries of a phonebook (a FON file of 200 entries of 118 bytes) in the\n"
    "version 4.x layout or in the 4.2 layout that fonconv writes. With FILE -, reads\n"
    "standard input. Nothing is written to any file.\n";

constexpr const char* kHelp =
    "\n"
    "  -l, --layout=auto  tell the layout from the file (the default), and say why\n"
    "      --layout=4x    read the file as version 4.x\n"
    "      --layout=42    read the file as version 4.2\n"
    "      --table        an aligned table, a row per entry (the default)\n"
    "      --expanded     a line per field (the default on a terminal narrower than\n"
    "                     the table)\n"
    "      --csv          CSV (RFC 4180): a header row, then a row per entry\n"
    "      --json         JSON: the file, its layout and why, and the entries\n"
    "  -a, --all          also the entries whose texts (Text0, Text30, Text57,\n"
    "                     Text87) are all empty\n"
    "      --converted    a 4.x file as fonconv would convert it today\n"
    "  -q, --quiet        no notes on the layout and the file's size\n"
    "  -h, --help         show this text\n"
    "  -V, --version      show the version\n"
    "\n"
    "A 4.2 file has zero bytes in its 23 always-zero places, a Letter56 of N, E, O\n"
    "or 0 and a Date70 that is a day number or none, in every entry; anything else\n"
    "is taken for 4.x. Texts are UTF-8, converted from code page 437. The table and\n"
    "the expanded view show control characters as their Unicode pictures; CSV and\n"
    "JSON keep them. Notes go to standard error (the table's first line is one).\n"
    "\n"
    "A file that is empty or not a whole number of entries is refused, unless a\n"
    "layout is given; one of another size than 23,600 bytes is read as fonconv\n"
    "reads it (zeros past its end, nothing past entry 200), with a note.\n"
    "\n"
    "Exit status: 0 when the entries were shown, 1 when the file cannot be read, is\n"
    "no phonebook, or is version 4.2 already for --converted, 2 for a wrong command\n"
    "line.\n";

enum class Format { kChosenByTerminal, kTable, kExpanded, kCsv, kJson };

// Codes of the options that have no short form, outside the range of characters so that an
// unknown short option is never taken for one of them.
enum : int { kTable = 256, kExpanded, kCsv, kJson, kConverted };

const option kOptions[] = {{"layout", required_argument, nullptr, 'l'},
                           {"table", no_argument, nullptr, kTable},
                           {"expanded", no_argument, nullptr, kExpanded},
                           {"csv", no_argument, nullptr, kCsv},
                           {"json", no_argument, nullptr, kJson},
                           {"all", no_argument, nullptr, 'a'},
                           {"converted", no_argument, nullptr, kConverted},
                           {"quiet", no_argument, nullptr, 'q'},
                           {"help", no_argument, nullptr, 'h'},
                           {"version", no_argument, nullptr, 'V'},
                           {nullptr, 0, nullptr, 0}};
constexpr const char* kShortOptions = ":l:aqhV";

struct Options {
  ListingRequest request;
  Format format = Format::kChosenByTerminal;
  const char* format_option = nullptr;  // the option that chose the format
  bool quiet = false;
  const char* path = nullptr;  // nullptr for standard input
};

void SayError(const std::string& message) {
  WriteStandardError("fondump: " + message + "\n");
}

// Writes `text` to standard output: -1 when it was written, else 1 (the exit status), with the
// reason on standard error.
int Show(const std::string& text) {
  std::string reason;
  if (WriteStandardOutput(text, reason)) return -1;
  SayError("writing standard output: " + reason);
  return 1;
}

int UsageError(const std::string& problem) {
  WriteStandardError("fondump: " + problem + "\n" + kUsage + "Try 'fondump --help' for more.\n");
  return 2;
}

int ChooseFormat(Options& options, Format format, const char* option_name) {
  if (options.format_option != nullptr && options.format != format) {
    return UsageError(std::string("--") + options.format_option + " and --" + option_name +
                      " exclude each other");
  }
  options.format = format;
  options.format_option = option_name;
  return 0;
}

// Parses the command line; 0 when it is good, else the exit status to end with (and -1 for
// --help and --version, which end with 0).
int ParseOptions(int argc, char** argv, Options& options) {
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, kShortOptions, kOptions, nullptr)) != -1;) {
    int status = 0;
    switch (c) {
      case 'l':
        if (!ParseLayoutChoice(optarg, options.request.layout))
          return UsageError("--layout takes auto, 4x or 42");
        break;
      case kTable:
        status = ChooseFormat(options, Format::kTable, "table");
        break;
      case kExpanded:
        status = ChooseFormat(options, Format::kExpanded, "expanded");
        break;
      case kCsv:
        status = ChooseFormat(options, Format::kCsv, "csv");
        break;
      case kJson:
        status = ChooseFormat(options, Format::kJson, "json");
        break;
      case 'a':
        options.request.all = true;
        break;
      case kConverted:
        options.request.converted = true;
        break;
      case 'q':
        options.quiet = true;
        break;
      case 'h':
        return Show(std::string(kUsage) + kAbout + kHelp);
      case 'V':
        return Show("fondump " FONCONV_VERSION "\n");
      default:
        return UsageError(OptionProblem(c, argv, kOptions, kShortOptions));
    }
    if (status != 0) return status;
  }
  if (optind == argc) return UsageError("no FILE given");
  if (optind + 1 < argc) return UsageError("only one FILE is shown at a time");
  if (options.request.converted && options.request.layout == LayoutChoice::k42)
    return UsageError("--converted shows a version 4.x file converted; not with --layout 42");
  const std::string_view file = argv[optind];
  options.path = file == "-" ? nullptr : argv[optind];
  options.request.file = file == "-" ? "standard input" : std::string(file);
  return 0;
}

std::uint8_t bytes[kPhoneFileSize];  // the file's first 200 entries

// How far an input is read to measure it: a phonebook is 23,600 bytes, and a pipe or a device
// may never end (/dev/zero).
constexpr std::uint64_t kMeasuredAtMost = std::uint64_t{64} << 20;

bool ReadInput(Options& options, std::uint64_t& size) {
  InputSize read;
  std::string reason;
  if (!ReadWholeInput(options.path, bytes, sizeof bytes, kMeasuredAtMost, read, reason)) {
    SayError(ShowControlCharacters(options.request.file) + ": " + reason);
    return false;
  }
  size = read.bytes;
  options.request.size_is_least = read.endless;
  return true;
}

void Note(const Options& options, const std::string& note) {
  if (!options.quiet) SayError(ShowControlCharacters(options.request.file) + ": " + note);
}

// The view for people: the table, unless the terminal it goes to is narrower than the table.
Format ViewFor(const Listing& listing) {
  const std::size_t columns = TerminalColumns();
  return columns > 0 && columns < TableWidth(listing) ? Format::kExpanded : Format::kTable;
}

}  // namespace

int main(int argc, char** argv) {
  argv = ToolArguments(argc, argv);
  Options options;
  if (int status = ParseOptions(argc, argv, options)) return status < 0 ? 0 : status;
  if (!Cp437ToUtf8Works()) {
    SayError("the C library cannot convert code page 437 to UTF-8");
    return 1;
  }
  std::uint64_t size = 0;
  if (!ReadInput(options, size)) return 1;
  if (options.request.converted) CaptureStartDate();

  const Listing listing = BuildListing(bytes, size, options.request);
  const std::string file = ShowControlCharacters(options.request.file);
  switch (listing.status) {
    case ListingStatus::kListed:
      break;
    case ListingStatus::kNotAPhonebook:
      SayError(file + " " + listing.problem + " (--layout 4x or 42 shows it anyway)");
      return 1;
    case ListingStatus::kNotConvertible:
      SayError(file + " " + listing.problem);
      SayError("--converted previews a version 4.x file; give --layout 4x to convert it anyway");
      return 1;
  }
  for (const std::string& note : listing.notes) Note(options, note);

  Format format = options.format;
  if (format == Format::kChosenByTerminal) format = ViewFor(listing);
  std::string text;
  switch (format) {
    case Format::kChosenByTerminal:
    case Format::kTable:
    case Format::kExpanded:
      if (!options.quiet) text = HeadingText(listing);
      text += format == Format::kExpanded ? ExpandedText(listing) : TableText(listing);
      break;
    case Format::kCsv:
      Note(options, listing.layout_note);
      text = CsvText(listing);
      break;
    case Format::kJson:
      Note(options, listing.layout_note);
      text = JsonText(listing);
      break;
  }
  return Show(text) < 0 ? 0 : 1;
}
