// fondump: shows what a phonebook holds, of either layout, as a table, CSV or JSON, and
// previews what fonconv would make of a version 4.x phonebook, without writing anything. This
// file is the Linux command line around the listing: options, reading the file, the terminal.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "fondump: %s\n%sTry 'fondump --help' for more.\n", problem.c_str(), kUsage);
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
        std::fputs(kUsage, stdout), std::fputs(kAbout, stdout), std::fputs(kHelp, stdout);
        return -1;
      case 'V':
        std::fputs("fondump " FONCONV_VERSION "\n", stdout);
        return -1;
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

// Reads the file to its end: its first kPhoneFileSize bytes into `bytes`, and its size from the
// bytes read, so a pipe or a device is measured like a file; `endless` when it went on past
// kMeasuredAtMost, where the reading stops. False, with the reason in errno, when it cannot be
// read.
bool ReadWholeFile(int descriptor, std::uint64_t& size, bool& endless) {
  size = 0;
  endless = false;
  static char beyond[1 << 16];
  for (;;) {
    if (size >= kMeasuredAtMost) {
      size = kMeasuredAtMost;
      endless = true;
      return true;
    }
    char* into = size < kPhoneFileSize ? reinterpret_cast<char*>(bytes) + size : beyond;
    const std::size_t room = size < kPhoneFileSize ? kPhoneFileSize - size : sizeof beyond;
    // At most 64 KiB, which fits the count of every system's read.
    const ssize_t got = read(descriptor, into, static_cast<unsigned>(room));
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    size += static_cast<std::uint64_t>(got);
  }
}

bool ReadInput(Options& options, std::uint64_t& size) {
  const int descriptor =
      options.path == nullptr ? STDIN_FILENO : open(options.path, O_RDONLY | O_CLOEXEC);
  bool read_whole =
      descriptor >= 0 && ReadWholeFile(descriptor, size, options.request.size_is_least);
  const int reason = errno;
  if (descriptor >= 0 && options.path != nullptr) close(descriptor);
  if (!read_whole) {
    std::fprintf(stderr, "fondump: %s: %s\n", ShowControlCharacters(options.request.file).c_str(),
                 std::strerror(reason));
  }
  return read_whole;
}

void Note(const Options& options, const std::string& note) {
  if (!options.quiet)
    std::fprintf(stderr, "fondump: %s: %s\n", ShowControlCharacters(options.request.file).c_str(),
                 note.c_str());
}

// The view for people: the table, unless the terminal it goes to is narrower than the table.
Format ViewFor(const Listing& listing) {
  winsize size{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      size.ws_col < TableWidth(listing))
    return Format::kExpanded;
  return Format::kTable;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (int status = ParseOptions(argc, argv, options)) return status < 0 ? 0 : status;
  if (!Cp437ToUtf8Works()) {
    std::fprintf(stderr, "fondump: the C library cannot convert code page 437 to UTF-8\n");
    return 1;
  }
  std::uint64_t size = 0;
  if (!ReadInput(options, size)) return 1;
  if (options.request.converted) CaptureStartDate();

  const Listing listing = BuildListing(bytes, size, options.request);
  const std::string shown_file = ShowControlCharacters(options.request.file);
  const char* file = shown_file.c_str();
  switch (listing.status) {
    case ListingStatus::kListed:
      break;
    case ListingStatus::kNotAPhonebook:
      std::fprintf(stderr, "fondump: %s %s (--layout 4x or 42 shows it anyway)\n", file,
                   listing.problem.c_str());
      return 1;
    case ListingStatus::kNotConvertible:
      std::fprintf(stderr,
                   "fondump: %s %s\nfondump: --converted previews a version 4.x file; give "
                   "--layout 4x to convert it anyway\n",
                   file, listing.problem.c_str());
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
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "fondump: writing the listing: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
