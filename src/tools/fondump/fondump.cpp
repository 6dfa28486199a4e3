// fondump: shows what a phonebook holds, of either layout, as a table, CSV or JSON, and
// previews what fonconv would make of a version 4.x phonebook, without writing anything.
#include <getopt.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "convert/convert_entry.h"
#include "platform/pending_io_error.h"
#include "platform/record_file.h"
#include "support/date_picture.h"
#include "tools/fondump/cp437.h"
#include "tools/fondump/layout_detection.h"
#include "tools/fondump/output.h"

namespace {

constexpr const char* kUsage =
    "Usage: fondump [--layout auto|4x|42] [--csv | --json] [--all] [--converted] FILE\n";

constexpr const char* kHelp =
    "Shows the entries of a phonebook (a FON file of 200 entries of 118 bytes), in the\n"
    "version 4.x layout or the version 4.2 layout that fonconv writes. Nothing is written.\n"
    "\n"
    "  --layout auto    tell the layout from the file (the default), and say why: a 4.2 file\n"
    "                   has zero bytes in its 23 always-zero places, a Letter56 of N, E, O or 0\n"
    "                   and a Date70 that is a day number or none in every entry; anything\n"
    "                   else is taken for 4.x\n"
    "  --layout 4x      read the file as version 4.x\n"
    "  --layout 42      read the file as version 4.2\n"
    "  --csv            write CSV (RFC 4180): a header row, then a row per entry\n"
    "  --json           write JSON: the file, its layout and why, and the entries\n"
    "  --all            show every entry; without it, entries whose texts (Text0, Text30,\n"
    "                   Text57, Text87) are all empty are left out\n"
    "  --converted      show a 4.x file as fonconv would convert it today, by the same code,\n"
    "                   without writing anything\n"
    "  --help           show this text\n"
    "\n"
    "Every field appears under its name; entries keep their numbers, 1 to 200, as in the file.\n"
    "Texts are shown in UTF-8, converted from code page 437; control characters show as their\n"
    "Unicode pictures in the table and in CSV. Date70 is a date (yyyy-mm-dd), empty for no date;\n"
    "Letter56 is its letter, empty for 0; DateText70 is the 4.x date text as it stands.\n"
    "\n"
    "A file of another size than 23,600 bytes is read as fonconv reads it: entries past its\n"
    "end are zero, bytes past entry 200 are ignored; a warning says so on standard error.\n"
    "\n"
    "Exit status: 0 when the entries were shown, 1 when the file cannot be read, 2 for a\n"
    "wrong command line.\n";

enum class Format { kTable, kCsv, kJson };

struct Options {
  std::string layout = "auto";
  Format format = Format::kTable;
  bool all = false;
  bool converted = false;
  const char* file = nullptr;
};

PhoneEntry42 entries[EntryCount];  // the file's bytes; read as either layout

int UsageError(const char* problem) {
  std::fprintf(stderr, "fondump: %s\n%sTry 'fondump --help' for more.\n", problem, kUsage);
  return 2;
}

// Parses the command line; 0 when it is good, else the exit status to end with (and -1 for
// --help, which ends with 0).
int ParseOptions(int argc, char** argv, Options& options) {
  static const option kOptions[] = {{"layout", required_argument, nullptr, 'l'},
                                    {"csv", no_argument, nullptr, 'c'},
                                    {"json", no_argument, nullptr, 'j'},
                                    {"all", no_argument, nullptr, 'a'},
                                    {"converted", no_argument, nullptr, 'v'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {nullptr, 0, nullptr, 0}};
  opterr = 0;
  bool csv = false, json = false;
  for (int c; (c = getopt_long(argc, argv, "h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'l':
        options.layout = optarg;
        if (options.layout != "auto" && options.layout != "4x" && options.layout != "42")
          return UsageError("--layout takes auto, 4x or 42");
        break;
      case 'c':
        csv = true;
        break;
      case 'j':
        json = true;
        break;
      case 'a':
        options.all = true;
        break;
      case 'v':
        options.converted = true;
        break;
      case 'h':
        std::fputs(kUsage, stdout), std::fputs("\n", stdout), std::fputs(kHelp, stdout);
        return -1;
      default: {
        std::string problem = "unknown option '" + std::string(argv[optind - 1]) + "'";
        return UsageError(problem.c_str());
      }
    }
  }
  if (csv && json) return UsageError("--csv and --json exclude each other");
  options.format = csv ? Format::kCsv : json ? Format::kJson : Format::kTable;
  if (optind == argc) return UsageError("no FILE given");
  if (optind + 1 < argc) return UsageError("only one FILE is shown at a time");
  options.file = argv[optind];
  if (options.converted && options.layout == "42")
    return UsageError("--converted shows a version 4.x file converted; not with --layout 42");
  return 0;
}

// Reads the file as the conversion run does: 200 records of 118 bytes, zeros past its end.
bool ReadPhonebook(const char* file) {
  RecordFile phonebook;
  OpenRecordFile(phonebook, file);
  std::uint16_t failure = TakePendingIoError();
  for (std::size_t i = 0; failure == 0 && i < EntryCount; ++i) {
    ReadRecord(phonebook, entries[i].bytes, EntrySize);
    const std::uint16_t outcome = TakePendingIoError();
    if (outcome != kEndOfFileError) failure = outcome;
  }
  if (phonebook.descriptor >= 0) CloseRecordFile(phonebook);
  TakePendingIoError();
  if (failure != 0) {
    std::fprintf(stderr, "fondump: %s: %s\n", file, IoErrorText(failure));
    return false;
  }
  struct stat status {};
  if (stat(file, &status) == 0 && status.st_size != static_cast<off_t>(PhoneFileSize)) {
    std::fprintf(stderr,
                 "fondump: warning: %s holds %lld bytes, not %zu; it is read as fonconv reads "
                 "it: %s\n",
                 file, static_cast<long long>(status.st_size), PhoneFileSize,
                 status.st_size < static_cast<off_t>(PhoneFileSize)
                     ? "the entries past its end are all zero"
                     : "the bytes past entry 200 are left out");
  }
  return true;
}

PhoneEntry4x AsOldEntry(const PhoneEntry42& bytes) {
  PhoneEntry4x old_entry;
  std::memcpy(old_entry.bytes, bytes.bytes, EntrySize);
  return old_entry;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (int status = ParseOptions(argc, argv, options)) return status < 0 ? 0 : status;
  if (!StartCp437Conversion()) {
    std::fprintf(stderr, "fondump: the C library cannot convert code page 437 to UTF-8\n");
    return 1;
  }
  if (!ReadPhonebook(options.file)) return 1;

  Layout layout = options.layout == "42" ? Layout::k42 : Layout::k4x;
  std::string note;
  if (options.layout == "auto") {
    LayoutGuess guess = GuessLayout(entries);
    layout = guess.layout;
    note = std::string("looks like version ") + (layout == Layout::k42 ? "4.2" : "4.x") + ": " +
           guess.reason;
  } else {
    note = std::string("read as version ") + (layout == Layout::k42 ? "4.2" : "4.x") + ", as asked";
  }
  if (options.converted && layout == Layout::k42) {
    std::fprintf(stderr,
                 "fondump: %s %s\nfondump: --converted previews a version 4.x file; give "
                 "--layout 4x to convert it anyway\n",
                 options.file, note.c_str());
    return 1;
  }
  if (options.converted) {
    CaptureStartDate();
    char as_of[64];
    std::snprintf(as_of, sizeof as_of, "; shown as fonconv would convert it in %04u-%02u",
                  StartYear(), StartMonth());
    note += std::string(as_of) + " (nothing is written)";
  }

  Listing listing;
  listing.file = options.file;
  listing.layout = layout == Layout::k42 ? "4.2" : "4.x";
  listing.layout_note = note;
  listing.converted = options.converted;
  for (std::size_t i = 0; i < EntryCount; ++i) {
    std::vector<FieldValue> fields;
    if (layout == Layout::k42) {
      fields = FieldsOf(entries[i]);
    } else if (options.converted) {
      PhoneEntry42 converted{};
      ConvertEntry(AsOldEntry(entries[i]), converted);
      fields = FieldsOf(converted);
    } else {
      fields = FieldsOf(AsOldEntry(entries[i]));
    }
    if (options.all || !TextsAreEmpty(fields))
      listing.entries.push_back({i + 1, std::move(fields)});
  }

  switch (options.format) {
    case Format::kTable:
      WriteTable(listing, stdout);
      break;
    case Format::kCsv:
      std::fprintf(stderr, "fondump: %s %s\n", options.file, note.c_str());
      WriteCsv(listing, stdout);
      break;
    case Format::kJson:
      WriteJson(listing, stdout);
      break;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "fondump: writing the listing: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
