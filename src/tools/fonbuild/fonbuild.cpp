// fonbuild: makes a phonebook from fondump's CSV or JSON, fondump's way back. This file is the
// command line around the core (builder.h): options, reading the input and the base, and the
// messages; the files are read and written through the platform layer (tool_io.h, and
// safe_file.h for the output).
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pending_io_error.h"
#include "platform/safe_file.h"
#include "platform/process_start.h"
#include "platform/tool_io.h"
#include "support/shown_text.h"
#include "tools/fonbuild/build_phonebook.h"
#include "tools/tool_command.h"

namespace {

constexpr const char* kUsage = "Usage: fonbuild [OPTION]... INPUT -o OUTPUT\n";

constexpr const char* kAbout =
    "Makes a phonebook (a FON file of 200 entries of 118 bytes) from the CSV or JSON\n"
    "that fondump writes, in either layout. With INPUT -, reads standard input; with\n"
    "OUTPUT -, writes standard output.\n";

// The exit statuses promised here are kept elsewhere: ReadInput, ReadBase, Write and the problem
// listing lead to 1, and the checks of ParseOptions go through UsageError. A change to either side
// needs the other to follow.
constexpr const char* kAfterOptions =
    "Without --csv or --json, an input that starts with { or [ is JSON, any other\n"
    "CSV. Without --layout, JSON gives its own layout, and CSV's field names tell.\n"
    "Entries the input does not give are all zero, or the base's. Without --base\n"
    "every field is needed. The bytes no field shows come back from the JSON's\n"
    "\"rest\" or from the base, so fondump --json then fonbuild gives the same file.\n"
    "With --base, standard error says how many fields changed; an edited text is\n"
    "written with zeros past it, as the system writes one.\n"
    "\n"
    "Every problem of the input is named, with its line or JSON path, entry, field,\n"
    "value and rule, and then nothing is written. The new file is written under a\n"
    "temporary name in FILE's folder, synced, and renamed onto FILE.\n"
    "\n"
    "Exit status: 0 when the phonebook was written, 1 when the input has problems or\n"
    "a file cannot be read or written, 2 for a wrong command line.\n";

// The largest input read: a listing of 200 entries with every field and its rest is some
// 250 KB, and a text can at most triple in its escapes.
constexpr std::size_t kInputLimit = std::size_t{4} << 20;

// Filled in two steps: the handlers in kOptions store what they are given as the options are
// parsed, and ParseOptions then derives the input and output members. The char pointers are not
// owned; they point into the argument strings or into the static list of operands in ParseOptions,
// so both must outlive the run. The "_shown" strings are for messages only, with control
// characters made visible, and are not names to open.
struct Options {
  const char* input = nullptr;  // nullptr for standard input
  std::string input_shown;
  const char* output = nullptr;  // nullptr for standard output
  std::string output_shown;
  const char* base = nullptr;
  bool force = false;
  bool dry_run = false;
  InputForm form = InputForm::kAuto;
  // Its `base` stays null until main has read the whole base file, so while options are parsed,
  // options.base is the member that tells whether --base was given.
  BuildRequest request;
};
Options options;
// The -o argument as typed. It is kept apart from options.output because a null pointer there
// already means standard output, while null here means that no -o was given.
const char* output_given = nullptr;

// The entries of --remove: numbers and ranges, "5", "5,7", "10-20".
int TakeRemoved(const char* list) {
  const std::string_view text = list;
  std::size_t at = 0;
  // Reads digits from `at` and leaves `at` on the first character not taken. The loop stops once
  // the value passes 200, so a long run of digits cannot overflow: "20000" stops at 2000 and is
  // refused. No digits at all, as in "" or after the comma of "5,", is refused too.
  const auto number = [&](std::size_t& value) {
    value = 0;
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value <= EntryCount)
      value = value * 10 + static_cast<std::size_t>(text[at++] - '0');
    return at > from && value >= 1 && value <= EntryCount;
  };
  for (;;) {
    std::size_t first = 0, last = 0;
    bool good = number(first);
    // A single number is treated as a range of one, so "5" runs through the same loop as "5-5".
    last = first;
    if (good && at < text.size() && text[at] == '-') {
      ++at;
      good = number(last) && last >= first;
    }
    // After a number or range only a comma or the end may follow, so "5x" and "1-2-3" are refused
    // here.
    if (!good || (at < text.size() && text[at] != ','))
      return UsageError("--remove takes entry numbers from 1 to 200: 5, or 5,7, or 10-20");
    // Entries count from 1 and the flags from 0: "10-20" sets remove[9] to remove[19]. Overlapping
    // ranges only set a flag again. Flags set before a later part is refused stay set, which does
    // not matter because the usage error ends the run.
    for (std::size_t e = first; e <= last; ++e) options.request.remove[e - 1] = true;
    if (at == text.size()) return kGoOn;
    ++at;
  }
}

// Repeating the same option is accepted; only the other form after it is refused. kAuto stands for
// "neither given yet".
int ChooseForm(InputForm form) {
  if (options.form != InputForm::kAuto && options.form != form)
    return UsageError("--csv and --json exclude each other");
  options.form = form;
  return kGoOn;
}

// The options, in the order the help and the manual page give them.
constexpr ToolOption kOptions[] = {
    {"output", 'o', "FILE",
     "the phonebook to write (required but with --dry-run);\n- for standard output",
     [](const char* file) {
       output_given = file;
       return kGoOn;
     }},
    {"force", 'f', nullptr, "replace FILE when it exists",
     [](const char*) {
       options.force = true;
       return kGoOn;
     }},
    {"base", 'b', "FON",
     "start from this phonebook's bytes: the input sets only\n"
     "the fields it names, of the entries it gives",
     [](const char* file) {
       // Only the name is kept here; main opens the file once the whole command line has been
       // accepted.
       options.base = file;
       return kGoOn;
     }},
    {"remove", '\0', "ENTRIES",
     "with --base, make these entries all zero bytes: 5,\nor 5,7, or 10-20",
     TakeRemoved},
    {"dry-run", 'n', nullptr,
     "write nothing: check the input, and with --base list\neach field it changes",
     [](const char*) {
       options.dry_run = true;
       return kGoOn;
     }},
    {"csv", '\0', nullptr, "the input is CSV: a header row of field names, then a\nrow per entry",
     [](const char*) { return ChooseForm(InputForm::kCsv); }},
    {"json", '\0', nullptr, "the input is JSON, as fondump --json writes it",
     [](const char*) { return ChooseForm(InputForm::kJson); }},
    {"select", 's', "FILE",
     "from a listing of several files, take the entries\nof this one (as its \"file\" names it)",
     [](const char* file) {
       options.request.select = file;
       return kGoOn;
     }},
    {"layout", 'l', "LAYOUT", "4x or 42: the fields are those of version 4.x or 4.2",
     [](const char* layout) {
       if (std::string_view(layout) == "4x") {
         options.request.layout = Layout::k4x;
       } else if (std::string_view(layout) == "42") {
         options.request.layout = Layout::k42;
       } else {
         return UsageError("--layout takes 4x or 42");
       }
       return kGoOn;
     }},
    {"help", 'h', nullptr, "show this text", ShowHelp},
    {"version", 'V', nullptr, "show the version", ShowVersion},
};

constexpr ToolDescription kTool = {"fonbuild", kUsage, kAbout, kAfterOptions, kOptions};

// Parses the command line; kGoOn when it is good, else the exit status to end with.
int ParseOptions(int argc, char** argv) {
  if (const int status = RunToolOptions(argc, argv, kTool); status != kGoOn)
    return status;
  // RunToolOptions leaves optind at the first operand, so the two checks here need it to have run
  // first.
  if (optind == argc) return UsageError("no INPUT given");
  if (optind + 1 < argc) return UsageError("only one INPUT is read at a time");
  if (output_given == nullptr && !options.dry_run)
    return UsageError("no OUTPUT given: -o FILE, or -o - for standard output");
  // This is checked after all options are parsed, not in TakeRemoved, because --base may come
  // after --remove on the command line.
  bool removing = false;
  for (const bool removed : options.request.remove) removing |= removed;
  if (removing && options.base == nullptr)
    return UsageError("--remove takes entries out of the --base phonebook; without it, an "
                      "entry the input does not give is all zero bytes");
  // A pattern (where the program expands them) must match one file.
  static std::vector<std::string> inputs;
  // The list is static because options.input keeps a c_str() into it after this function returns.
  // Names that match nothing end the run with status 1, not as a usage error.
  std::size_t unmatched = 0;
  inputs = OperandNames(argc, argv, optind, unmatched);
  if (unmatched > 0) return 1;
  // The earlier count was of operands as typed; one pattern can still have grown into several
  // names, so the count is taken again.
  if (inputs.size() > 1) return UsageError("only one INPUT is read at a time");
  const std::string_view input = inputs[0];
  options.input = input == "-" ? nullptr : inputs[0].c_str();
  options.input_shown = ShowControlCharacters(input == "-" ? "standard input" : inputs[0]);
  // This must come after the check for a missing -o, which would otherwise never see a null
  // pointer.
  if (output_given == nullptr) output_given = "-";  // --dry-run: nothing is written anyway
  const std::string_view out = output_given;
  options.output = out == "-" ? nullptr : output_given;
  options.output_shown = ShowControlCharacters(out == "-" ? "standard output" : output_given);
  if (options.output == nullptr && options.force)
    return UsageError("--force replaces a file; standard output is none");
  // A dry run writes no phonebook, so it may be started with standard output on a terminal.
  if (options.output == nullptr && StandardOutputIsTerminal() && !options.dry_run)
    return UsageError("a phonebook is binary and is not written to a terminal; give -o FILE");
  return kGoOn;
}

// An empty `what` drops its colon as well, giving "fonbuild: NAME: REASON".
void SystemError(const std::string& shown, const char* what, const std::string& reason) {
  std::fprintf(stderr, "fonbuild: %s: %s%s%s\n", shown.c_str(), what, *what ? ": " : "",
               reason.c_str());
}

// Reads the input whole into `bytes`, at most `room` of them; false after saying why not.
bool ReadInput(const char* path, const std::string& shown, std::uint8_t* bytes, std::size_t room,
               std::size_t& size) {
  InputSize read;
  std::string reason;
  if (!ReadWholeInput(path, bytes, room, std::uint64_t{room} + 1, read, reason)) {
    SystemError(shown, "", reason);
    return false;
  }
  // An input of exactly `room` bytes is accepted. The count is compared with `room` before it is
  // narrowed to size_t below. The message is chosen by `room` alone: the base is read with
  // kPhoneFileSize and the listing with kInputLimit, so the two limits must stay different.
  if (read.endless || read.bytes > room) {
    std::fprintf(stderr, "fonbuild: %s: holds more than %zu bytes: %s\n", shown.c_str(), room,
                 room == kPhoneFileSize ? "it is no phonebook to start from"
                                        : "no listing of a phonebook is that long");
    return false;
  }
  size = static_cast<std::size_t>(read.bytes);
  return true;
}

// request.base points here during the build, and ChangesOf compares the result with it afterwards,
// so it must stay as read until the changes are listed.
std::uint8_t base[kPhoneFileSize];

// The size is checked from both sides: ReadInput refuses a file of 23,601 bytes as too long, and
// the comparison here refuses one of 23,599.
bool ReadBase() {
  const std::string shown = ShowControlCharacters(options.base);
  std::size_t size = 0;
  if (!ReadInput(options.base, shown, base, kPhoneFileSize, size)) return false;
  if (size != kPhoneFileSize) {
    std::fprintf(stderr,
                 "fonbuild: %s: holds %zu bytes, not %zu: it is no phonebook to start from\n",
                 shown.c_str(), size, kPhoneFileSize);
    return false;
  }
  return true;
}

// Returns the exit status, having already printed the reason when it is 1. It is called only for a
// result without problems and never in a dry run.
int Write(const std::uint8_t* bytes) {
  if (options.output == nullptr)
    return WriteOutput(std::string_view(reinterpret_cast<const char*>(bytes), kPhoneFileSize)) ? 0 : 1;
  const WriteOutcome outcome =
      WriteFileSafely(options.output, bytes, kPhoneFileSize, options.force);
  const char* const shown = options.output_shown.c_str();
  switch (outcome.status) {
    case WriteStatus::kWritten:
      return 0;
    case WriteStatus::kExists:
      std::fprintf(stderr, "fonbuild: %s exists; --force replaces it\n", shown);
      return 1;
    case WriteStatus::kNotRegular:
      std::fprintf(stderr, "fonbuild: %s is no regular file, and is not replaced\n", shown);
      return 1;
    case WriteStatus::kSymbolicLink:
      std::fprintf(stderr,
                   "fonbuild: %s is a symbolic link, and is not written through or replaced, "
                   "with or without --force\n",
                   shown);
      return 1;
    case WriteStatus::kChanged:
      std::fprintf(stderr,
                   "fonbuild: %s could not be proven to be the file it was to replace (another "
                   "program may have replaced it meanwhile), and is left as it is\n"
                   "fonbuild: nothing was written to %s\n",
                   shown, shown);
      return 1;
    case WriteStatus::kFailed:
      SystemError(options.output_shown, outcome.step, IoErrorText(static_cast<std::uint16_t>(outcome.error)));
      // In this case `temporary` names a file left from before, so the message asks the user to
      // look at it before going on.
      if (outcome.error == kLeftAsideError)
        std::fprintf(stderr,
                     "fonbuild: %s: %s, left by an earlier run, may be the only copy of a file; "
                     "look at it, then rename or delete it to go on\n",
                     shown, ShowControlCharacters(outcome.temporary).c_str());
      if (outcome.left_behind)
        std::fprintf(stderr, "fonbuild: %s: the temporary file %s could not be removed\n", shown,
                     ShowControlCharacters(outcome.temporary).c_str());
      // The wording of `step` carries a fact here: a step holding this phrase failed after the
      // file was written, and saying that nothing was written would then be false. The phrase must
      // match the text the platform layer gives.
      if (std::strstr(outcome.step, "(the file is written)") == nullptr)
        std::fprintf(stderr, "fonbuild: nothing was written to %s\n", shown);
      return 1;
  }
  // Reached only if the status is none of the cases above; it counts as a failure.
  return 1;
}

BuildResult result;  // 23,600 bytes and the problems: static storage
// Static because 4 MiB could overflow the stack. `text` in main is a view into this buffer, not a
// copy.
std::uint8_t input[kInputLimit];

}  // namespace

// Runs in a fixed order: command line, base, input, build, messages, and the write last of the
// steps that can fail. A failure at one step returns its status before the next begins, so the
// output is not touched until the whole input has been checked.
int main(int argc, char** argv) {
  StartProcess();
  argv = ToolArguments(argc, argv);
  if (const int status = ParseOptions(argc, argv); status != kGoOn) return status;
  if (options.base != nullptr) {
    if (!ReadBase()) return 1;
    // Set only after ReadBase succeeds and before BuildPhonebook, which takes a null base to mean
    // that there is none.
    options.request.base = base;
  }
  std::size_t size = 0;
  if (!ReadInput(options.input, options.input_shown, input, kInputLimit, size)) return 1;
  const std::string_view text(reinterpret_cast<const char*>(input), size);
  BuildPhonebook(text, options.form, options.request, result);
  // Good() looks at the full count, while `problems` stops at kProblemsListed. With 25 problems,
  // 20 are printed one by one and the closing line accounts for the others.
  if (!result.Good()) {
    for (const BuildProblem& problem : result.problems)
      std::fprintf(stderr, "fonbuild: %s\n", ProblemText(options.input_shown, problem).c_str());
    if (const std::string count = ProblemCountText(options.input_shown, result); !count.empty())
      std::fprintf(stderr, "fonbuild: %s\n", count.c_str());
    if (options.dry_run) {
      std::fprintf(stderr, "fonbuild: nothing was written (--dry-run)\n");
    } else {
      std::fprintf(stderr, "fonbuild: nothing was written to %s\n", options.output_shown.c_str());
    }
    return 1;
  }
  // What the input changes in the base: each change with --dry-run, their count in any case.
  std::string changed;
  if (options.base != nullptr) {
    // Both sides are read in result.layout, the layout the build settled on, which may come from
    // the input and not from --layout.
    const std::vector<FieldChange> changes =
        ChangesOf(base, result.bytes, result.layout, options.request.remove);
    if (options.dry_run)
      for (const FieldChange& change : changes)
        std::fprintf(stderr, "fonbuild: %s\n", ChangeText(change).c_str());
    // Built to follow the input's name directly, as in "book.csv over old.fon: 3 fields changed in
    // 2 entries". It stays empty without --base, and the code below uses that as its test.
    changed = " over " + ShowControlCharacters(options.base) + ": " +
              ChangeCountText(changes, options.dry_run);
  }
  const std::string left_out =
      LeftOutText(options.input_shown, result, options.request.base != nullptr);
  if (options.dry_run) {
    if (!left_out.empty()) std::fprintf(stderr, "fonbuild: %s\n", left_out.c_str());
    std::fprintf(stderr, "fonbuild: %s%s; nothing was written (--dry-run)\n",
                 options.input_shown.c_str(),
                 changed.empty() ? ": a phonebook without problems" : changed.c_str());
    return 0;
  }
  // The summary lines come after the write, so a failed write is not followed by a message that
  // fields were changed. They go to standard error, which keeps them out of a phonebook written to
  // standard output.
  if (const int status = Write(result.bytes); status != 0) return status;
  if (!changed.empty())
    std::fprintf(stderr, "fonbuild: %s%s\n", options.input_shown.c_str(), changed.c_str());
  if (!left_out.empty()) std::fprintf(stderr, "fonbuild: %s\n", left_out.c_str());
  return 0;
}
