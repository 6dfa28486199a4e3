// fonconv's dialogue: every text the run shows, in one place, as the console gets it (code page
// 437). A line that names a file is held in the parts before and after the name (NamedLine);
// the run writes each part as it stands, the names between them, and ends the lines. The
// tests keep their own copy of these texts.
#pragma once

#include <string_view>

namespace run_text {

// A line with a name in it: `before`, the name, `after`.
struct NamedLine {
  std::string_view before, after;
};

// The start, the usage text and the help.
inline constexpr std::string_view kBanner = "Valmora 4.x --> 4.2  Phone File Converter";
inline constexpr std::string_view kUsage[] = {
    "Correct syntax :  FONCONV  filename.FON",
    "Where 'filename' is the name of the phonebook to be converted."};
inline constexpr std::string_view kOptionsHeading =
    "Options, before the first name (-- ends them):";
inline constexpr std::string_view kVersion = "fonconv " FONCONV_VERSION;
inline constexpr std::string_view kOutputFailedNote = "fonconv: writing standard output: ";

// The options' lines of the help (further lines after '\n') and the refusals of their values.
inline constexpr std::string_view kYesHelp = "convert every name given, in turn, without asking";
inline constexpr std::string_view kQuietHelp =
    "with -y: show only the files refused or failed and\n"
    "the count (on a terminal, a line of progress too)";
inline constexpr std::string_view kLayoutHelp =
    "convert a file that looks like version 4.2 all\nthe same";
inline constexpr std::string_view kFilesFromHelp =
    "convert the names that FILE lists (- for standard\n"
    "input), one a line, after those given; implies -y";
inline constexpr std::string_view kNullHelp =
    "with --files-from: the names are separated by NUL\nbytes, not lines";
inline constexpr std::string_view kHelpHelp = "show this text";
inline constexpr std::string_view kVersionHelp = "show the version";
inline constexpr std::string_view kLayoutRefused[] = {
    "The option --layout takes one value, 4x: --layout=4x converts a file that",
    "looks like version 4.2 already all the same."};
inline constexpr std::string_view kFilesFromRefused[] = {
    "The option --files-from takes the name of a file that lists the phone files,",
    "one a line (or - for standard input)."};

// Names refused before anything is asked.
inline constexpr std::string_view kNameTooLong[] = {
    "The name of the phone file is too long: with its extension it must fit in",
    "255 characters. Run FONCONV from the file's folder, or use a shorter name."};
inline constexpr std::string_view kNameNotText[] = {
    "The name of the phone file holds a character that code page 437 lacks, or",
    "bytes that are not text in the locale's character set. Rename the file, or,",
    "when the character is in a folder's name, run FONCONV from the file's folder."};
inline constexpr std::string_view kNameHoldsControl[] = {
    "The name of the phone file holds a control character, which no file name",
    "given to FONCONV may hold. Use a name of visible characters only."};

// The question.
inline constexpr NamedLine kWillConvert = {"This will convert ", " to the new 4.2 format."};
inline constexpr std::string_view kContinue = "Continue ? (y/n) ";

// The checks before the reading.
inline constexpr NamedLine kBackupExists = {"The file ", " already exists."};
inline constexpr std::string_view kDeleteOrRename = "It must be deleted or renamed to continue.";
inline constexpr NamedLine kAmbiguous = {"The name ",
                                         " matches several files that differ only in letter case."};
inline constexpr std::string_view kRenameAllButOne = "Rename all but one of them to continue.";
inline constexpr NamedLine kMustExist = {"The file ", " must exist for the conversion"};
inline constexpr std::string_view kProgramToRun = "program to run.";
inline constexpr NamedLine kOthersLink = {
    "The file ", " is a link that another user made to a file that is not theirs."};
inline constexpr std::string_view kLinkNotFollowed =
    "It is not followed: convert the file it leads to by its own name.";
// On standard error, as the lines are: standard output is the phonebook.
inline constexpr std::string_view kOutputIsTheFile =
    "fonconv: standard output is the phone file itself: the console's lines would\n"
    "fonconv: go into the phonebook. Send the output to another file to continue.\n";
inline constexpr NamedLine kErrorOutputIsTheFile = {
    "The file ", " is where this run's error output goes: its messages would"};
inline constexpr std::string_view kSendErrorOutputElsewhere =
    "go into the phonebook. Send the error output to another file to continue.";

// The conversion's phases and their failures. A reason (the system's words) follows the
// parts that end in ": ".
inline constexpr std::string_view kStarting = "   Starting Conversion";
inline constexpr std::string_view kErrorReading = "   Error reading ";
inline constexpr std::string_view kReasonFollows = ": ";
inline constexpr std::string_view kReplacedWhileChecked =
    ": it was replaced by another program while it was checked";
inline constexpr std::string_view kAlready42[] = {
    "   This file is in the new 4.2 format already: converted again, it would lose",
    "   its dates and codes. If it truly is a 4.x file, give --layout=4x first."};
inline constexpr std::string_view kRenaming = "   Renaming ";
inline constexpr std::string_view kRenamingTo = "         to ";
inline constexpr std::string_view kErrorRenaming = "   Error renaming ";
inline constexpr std::string_view kRenameTo = " to ";
// The run's private name of the old file (.NAME.fonconv-old.tmp), where an earlier run left a
// file under it that may be the only copy of a phonebook (Windows): named, and left.
inline constexpr NamedLine kLeftAside = {"   Its folder holds .",
                                         ".fonconv-old.tmp, left by an earlier run: it may"};
inline constexpr std::string_view kOnlyCopy =
    "   be the only copy of a phonebook. Rename or delete it to continue.";
// The temporary name of the old file, a second name of the backup, could not be removed.
inline constexpr std::string_view kSecondNameLeft = "   The run's own ";
inline constexpr std::string_view kSecondNameOf = ", a second name of ";
inline constexpr std::string_view kNotRemoved = "   could not be removed: ";
inline constexpr NamedLine kSwapped = {
    "   ", " was changed or replaced by another program after it was read,"};
inline constexpr NamedLine kRenamedBack = {"   so it has been renamed back from ",
                                           " and nothing was written."};
inline constexpr std::string_view kNotRenamedBack = "   and it could not be renamed back from ";
inline constexpr NamedLine kKeptAsBackup = {
    "   so nothing was written, and the file that was read is kept as ", "."};
inline constexpr std::string_view kWriting = "   Writing  ";
inline constexpr std::string_view kComplete = "\r\n   Conversion Complete";
inline constexpr std::string_view kWriteFailed[] = {
    "   Error trying to create the new FON.  Check disk space", "   for a possible full disk."};
inline constexpr std::string_view kUnchanged = "   The file has not been changed.";

// Patterns, where the program expands them (Windows).
inline constexpr NamedLine kTooManyMatches = {"The name ",
                                              " matches more files than FONCONV takes at once."};
inline constexpr std::string_view kFewerAtATime = "Give the names of fewer files at a time.";
inline constexpr NamedLine kNoMatch = {"No file matches the name ", "."};
inline constexpr NamedLine kSeveralMatches = {
    "The name ", " matches several files, and FONCONV converts one at a time."};
inline constexpr std::string_view kGiveYesFirst =
    "To convert each of them in turn, give -y first: FONCONV -y ";

// A batch: its list of names, the line of progress and the count.
inline constexpr std::string_view kListOfNames = "The list of names ";
inline constexpr std::string_view kCannotBeOpened = " cannot be opened: ";
inline constexpr std::string_view kErrorReadingList = "Error reading the list of names ";
inline constexpr std::string_view kStandardInput = "standard input";
inline constexpr std::string_view kProgressOf = " of ";
inline constexpr std::string_view kProgressDone = " done: ";
inline constexpr std::string_view kConverted = " converted, ";
inline constexpr std::string_view kRefused = " refused, ";
inline constexpr std::string_view kFailed = " failed";

}  // namespace run_text
