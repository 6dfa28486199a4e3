#include "convert/conversion_run.h"

#include <cstring>
#include <span>
#include <string_view>

#include "convert/convert_entry.h"
#include "model/layout_42.h"
#include "convert/phone_file_names.h"
#include "convert/run_texts.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/name_hazards.h"
#include "platform/pending_io_error.h"
#include "platform/record_file.h"
#include "platform/replace_file.h"
#include "platform/signals.h"
#include "platform/system_error_text.h"
#include "support/date_picture.h"
#include "support/file_name.h"
#include "support/name_list.h"
#include "support/name_patterns.h"
#include "support/text.h"

namespace {

// All storage of the run is static: nothing is allocated while it runs.
PhoneEntry4x EntryTable[EntryCount];  // entry I of the file is EntryTable[I - 1]
PhoneEntry42 NewEntryBuffer;
std::uint8_t Answer;
PhoneFileNames Names;  // PhoneFileName and BackupName, and both files on disk
const Text255& PhoneFileName = Names.phone_file_name;
const Text255& BackupName = Names.backup_name;
FileProtection NewFileProtection;  // the old file's owner, group and permission bits
FileIdentity PhoneFileIdentity;    // the file that was read, as it was opened
NamedFile CheckedFile;             // the file the name led to when it was checked

// The options, words before the first name (kOptions below lists them).
struct Options {
  bool yes = false;
  bool layout_4x = false;
  bool version = false;
  bool help = false;
  bool quiet = false;
  bool null_separated = false;
  bool files_from = false;        // names follow from a list, after those of the command line
  bool list_is_standard_input = false;
  Text255 list_name;              // the list's name as given, unless it is standard input
  const struct OptionRow* refused = nullptr;  // an option whose value is refused
};
Options Given;

// With -q in a batch, a file's transcript is kept here until its outcome is known: shown when
// the file is refused or failed, dropped when it is converted. One file's lines take a few
// hundred bytes; a transcript that outgrew the room would be shown as it comes.
struct KeptTranscript {
  bool keeping = false;
  std::size_t used = 0;
  char text[8192];
};
KeptTranscript Kept;

// While a file operation's error is pending (PendingIoError not 0), the console drops what is
// written: it is not shown, then or later (nor kept). The run takes each file operation's
// outcome at once, so nothing it means to show is dropped; the lines a failed create or close
// leaves out (ShowFileWork) are left out by the run itself.
void Write(std::string_view text) {
  if (!Kept.keeping) return ConsoleWrite(text);
  if (IoErrorIsPending()) return;
  if (text.size() > sizeof Kept.text - Kept.used) {
    ConsoleWrite(std::string_view(Kept.text, Kept.used));
    Kept.used = 0;
    if (text.size() > sizeof Kept.text) return ConsoleWrite(text);
  }
  std::memcpy(Kept.text + Kept.used, text.data(), text.size());
  Kept.used += text.size();
  ConsoleWrite({});  // a break is acted on where the lines would have been written
}
void Write(const Text255& text) {
  Write(AsStringView(text));
}
// A carriage return and a line feed, as ConsoleLineEnd writes them.
void LineEnd() {
  Write("\r\n");
}
void WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}
void WriteLines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines) WriteLine(line);
}
// A line that names a file: the text before the name, the name, the text after it.
void WriteNamedLine(const run_text::NamedLine& line, const Text255& name) {
  Write(line.before);
  Write(name);
  WriteLine(line.after);
}

void ShowUsage() {
  LineEnd();
  WriteLines(run_text::kUsage);
}

// PhoneFileName is the argument upper-cased, with the extension FON. A name that would no
// longer fit in 255 characters with it is refused: cut, it would name another file.
bool FormPhoneFileName(std::string_view argument) {
  const Text255 fon = MakeText("FON");
  if (argument.size() > 255) return false;
  const Text255 given = MakeText(argument);
  if (ReplacedExtensionLength(given, fon) > 255) return false;
  NamePhoneFile(Names, ReplaceExtension(given, fon));
  return true;
}

// A control character would reach the screen as it is (a line feed, an escape sequence that
// clears the screen, a DEL) and names no file a user means. The blanks at the ends are gone
// already.
bool HoldsControlCharacter(std::string_view argument) {
  for (char c : argument)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// The lines that refuse a name, after an empty line; nothing has been touched.
void RefuseName(std::span<const std::string_view> lines) {
  LineEnd();
  WriteLines(lines);
}

void RefuseTooLongName() {
  RefuseName(run_text::kNameTooLong);
}

void StopUnchanged() {
  WriteLine(run_text::kUnchanged);
}

// Reads all EntryCount entries into the EntryTable. A file that ends early is no failure: the
// entries past its end stay zero. Gives the error code of an open or read that failed for
// another cause, or 0.
std::uint16_t ReadEntryTable() {
  RecordFile phone_file;
  OpenRecordFile(phone_file, Names.folder, Names.phone_on_disk.chars);
  std::uint16_t failure = TakePendingIoError();
  if (failure != 0) return failure;
  // The 200 entries lie back to back in the table as in the file, so one read of the file's
  // 23,600 bytes fills them in order, as 200 reads of one entry each would. The table is zero
  // until read: a file that ends early leaves zeros after its last byte.
  static_assert(sizeof EntryTable == kPhoneFileSize);
  ReadRecord(phone_file, EntryTable[0].bytes, kPhoneFileSize);
  const std::uint16_t outcome = TakePendingIoError();
  if (outcome != kEndOfFileError) failure = outcome;
  CloseRecordFile(phone_file);
  TakePendingIoError();  // a failed close of a file only read loses nothing
  NewFileProtection = phone_file.protection;
  PhoneFileIdentity = phone_file.identity;
  return failure;
}

// Said when no new file was completed: the old phonebook keeps its name and bears the backup
// name too (or, where the file system has no hard links, the backup name alone), and the new
// file is gone (replace_file.h).
void ReportWriteFailed() {
  WriteLines(run_text::kWriteFailed);
}

// fonconv's options, in the order the help lists them. A word is an option when it is one of
// a row's forms; an option with a value takes it after "=" or as the next word. A value that
// is refused ends the run with the row's refusal and status 2.
struct OptionRow {
  std::string_view short_form, long_form;  // "" when there is none
  std::string_view value;                  // the value's name in the help; "" when it takes none
  std::string_view help;                   // what it does, one line of the help
  bool (*take)(std::string_view value);    // false: the value is refused
  std::span<const std::string_view> refusal;  // the lines that refuse its value
  bool (*other_form)(std::string_view word) = nullptr;  // further spellings, for --help
};

// The list's name, as a name is held: code page 437, at most 255 characters.
bool TakeListName(std::string_view value) {
  if (value.empty() || value.size() > Text255::kCapacity) return false;
  Given.files_from = true;
  Given.yes = true;
  Given.list_is_standard_input = value == "-";
  Given.list_name = MakeText(value);
  return true;
}

constexpr OptionRow kOptions[] = {
    {"-y", "--yes", "", run_text::kYesHelp,
     [](std::string_view) { return Given.yes = true; },
     {}},
    {"-q", "--quiet", "", run_text::kQuietHelp,
     [](std::string_view) { return Given.quiet = true; },
     {}},
    {"", "--layout", "4x", run_text::kLayoutHelp,
     [](std::string_view value) { return Given.layout_4x = value == "4x"; },
     run_text::kLayoutRefused},
    {"", "--files-from", "FILE", run_text::kFilesFromHelp, TakeListName,
     run_text::kFilesFromRefused},
    {"", "--null", "", run_text::kNullHelp,
     [](std::string_view) { return Given.null_separated = true; },
     {}},
    {"-h", "--help", "", run_text::kHelpHelp, [](std::string_view) { return Given.help = true; },
     {},
     IsHelpRequest},
    {"-V", "--version", "", run_text::kVersionHelp,
     [](std::string_view) { return Given.version = true; },
     {},
     IsVersionRequest},
};

// The row of which `word` is a form, with the value it holds after "=" in `value`; nullptr
// for any other word.
const OptionRow* OptionOf(std::string_view word, std::string_view& value, bool& value_given) {
  value_given = false;
  for (const OptionRow& row : kOptions) {
    if (word == row.short_form || word == row.long_form ||
        (row.other_form != nullptr && row.other_form(word)))
      return &row;
    if (!row.value.empty() && word.size() > row.long_form.size() &&
        word.starts_with(row.long_form) && word[row.long_form.size()] == '=') {
      value = word;
      value.remove_prefix(row.long_form.size() + 1);  // not substr, whose range check links the C++ library into fonconv
      value_given = true;
      return &row;
    }
  }
  return nullptr;
}

// Reads the options, the words before the first name, into Given; `next` then indexes the
// first name. "--" ends the options; any other word is the first name, a word that begins with
// "-" as well (as it always was), but for one that begins with "--layout" and is no form of
// it, which is surely meant as that option and is refused.
void TakeOptions(int argc, char** argv, int& next) {
  for (;;) {
    const int word_start = next;
    std::string_view word;
    if (FindNextArgument(argc, argv, next, word) != ArgumentStatus::kFound) {
      next = word_start;
      return;
    }
    if (word == "--") return;
    std::string_view value;
    bool value_given = false;
    const OptionRow* row = OptionOf(word, value, value_given);
    if (row == nullptr && word.starts_with("--layout")) {
      row = OptionOf("--layout", value, value_given);
      value_given = true;
    }
    if (row == nullptr) {
      next = word_start;
      return;
    }
    if (!row->value.empty() && !value_given &&
        FindNextArgument(argc, argv, next, value) != ArgumentStatus::kFound)
      value = {};
    if (!row->take(value)) {
      Given.refused = row;
      return;
    }
  }
}

// "  -y, --yes" or "      --layout=4x".
std::size_t WriteOptionForms(const OptionRow& row) {
  std::size_t width = 2;
  Write("  ");
  if (!row.short_form.empty()) {
    Write(row.short_form);
    Write(", ");
    width += row.short_form.size() + 2;
  } else {
    Write("    ");
    width += 4;
  }
  Write(row.long_form);
  width += row.long_form.size();
  if (!row.value.empty()) {
    Write("=");
    Write(row.value);
    width += 1 + row.value.size();
  }
  return width;
}

// The help: the usage text, then a line per option, its further lines under its first.
void ShowHelp() {
  ShowUsage();
  LineEnd();
  WriteLine(run_text::kOptionsHeading);
  constexpr std::size_t kColumn = 25;
  constexpr std::string_view kBlanks = "                         ";
  static_assert(kBlanks.size() == kColumn);
  for (const OptionRow& row : kOptions) {
    const std::size_t width = WriteOptionForms(row);
    Write(kBlanks.substr(0, width < kColumn - 1 ? kColumn - width : 1));
    for (std::string_view help = row.help;;) {
      const std::size_t end = help.find('\n');
      WriteLine(help.substr(0, end));
      if (end == std::string_view::npos) break;
      help.remove_prefix(end + 1);
      Write(kBlanks);
    }
  }
}

// A version line or usage text that did not reach standard output (a full disk, a closed
// pipe) ends the run with status 1 and a note on standard error, as command-line tools do.
int ShownStatus() {
  const std::uint16_t failure = ConsoleWriteError();
  if (failure == 0) return 0;
  ErrorWrite(run_text::kOutputFailedNote);
  ErrorWrite(SystemErrorText(failure));
  ErrorWrite("\n");
  return 1;
}

// The version alone, before the banner, as command-line tools give it, in a line of the host's
// own text.
int ShowVersion() {
  ConsoleWrite(run_text::kVersion);
  ConsoleHostLineEnd();
  return ShownStatus();
}

void ShowBanner() {
  LineEnd();
  WriteLine(run_text::kBanner);
}

// Forms PhoneFileName from the argument that FindNextArgument found; false when the run ends
// here, with the usage text or the refusal of a name shown.
bool TakePhoneFileName(ArgumentStatus status, std::string_view argument) {
  switch (status) {
    case ArgumentStatus::kNone:
      ShowUsage();
      return false;
    case ArgumentStatus::kTooLong:
      RefuseTooLongName();
      return false;
    case ArgumentStatus::kNotText:
      RefuseName(run_text::kNameNotText);
      return false;
    case ArgumentStatus::kFound:
      break;
  }
  if (HoldsControlCharacter(argument)) {
    RefuseName(run_text::kNameHoldsControl);
    return false;
  }
  if (!FormPhoneFileName(argument)) {
    RefuseTooLongName();
    return false;
  }
  return true;
}

// Names the file and waits for N or Y; true for Y. With -y nothing is asked: the answer is Y.
bool AskToContinue() {
  LineEnd();
  WriteNamedLine(run_text::kWillConvert, PhoneFileName);
  if (Given.yes) {
    LineEnd();
    return true;
  }
  Write(run_text::kContinue);
  do {
    std::uint8_t key;
    // The end of the input answers N: nobody is left to answer.
    Answer = ConsoleReadKey(key) ? UpperChar(key) : 'N';
  } while (Answer != 'N' && Answer != 'Y');
  Write(std::string_view(reinterpret_cast<const char*>(&Answer), 1));
  LineEnd();
  if (Answer == 'N') return false;
  LineEnd();
  return true;
}

// True when nothing stands against converting the file the name found (NameHazard); else the
// lines that say why, and nothing is touched. With standard output the file itself, the lines
// go to standard error: on the console they would go into the phonebook.
bool NameIsSafe() {
  switch (CheckNamedFile(Names.folder, Names.phone_on_disk.chars, CheckedFile)) {
    case NameHazard::kNone:
      return true;
    case NameHazard::kOthersLink:
      WriteNamedLine(run_text::kOthersLink, PhoneFileName);
      WriteLine(run_text::kLinkNotFollowed);
      return false;
    case NameHazard::kOutputIsTheFile:
      ErrorWrite(run_text::kOutputIsTheFile);
      return false;
    case NameHazard::kErrorOutputIsTheFile:
      WriteNamedLine(run_text::kErrorOutputIsTheFile, PhoneFileName);
      WriteLine(run_text::kSendErrorOutputElsewhere);
      return false;
  }
  return false;
}

// The file read must be the one the name led to when it was checked: a link changed in
// between may lead anywhere.
bool ReadWhatWasChecked() {
  if (CheckedFile.number == 0 ||
      (PhoneFileIdentity.device == CheckedFile.device &&
       PhoneFileIdentity.number == CheckedFile.number))
    return true;
  Write(run_text::kErrorReading);
  Write(PhoneFileName);
  WriteLine(run_text::kReplacedWhileChecked);
  StopUnchanged();
  return false;
}

// True when no backup is in the way and the phone file is there, found once.
bool CheckFiles() {
  OpenPhoneFolder(Names);
  if (BackupPresent(Names)) {
    WriteNamedLine(run_text::kBackupExists, BackupName);
    WriteLine(run_text::kDeleteOrRename);
    return false;
  }
  switch (FindPhoneFile(Names)) {
    case PhoneFileSearch::kFound:
      return NameIsSafe();
    case PhoneFileSearch::kAmbiguous:
      WriteNamedLine(run_text::kAmbiguous, PhoneFileName);
      WriteLine(run_text::kRenameAllButOne);
      return false;
    case PhoneFileSearch::kMissing:
      WriteNamedLine(run_text::kMustExist, PhoneFileName);
      WriteLine(run_text::kProgramToRun);
      return false;
  }
  return false;
}

// All entries in memory before anything on disk changes; false when the file cannot be read.
bool ReadPhoneFile() {
  WriteLine(run_text::kStarting);
  if (std::uint16_t failure = ReadEntryTable()) {
    Write(run_text::kErrorReading);
    Write(PhoneFileName);
    Write(run_text::kReasonFollows);
    WriteLine(IoErrorText(failure));
    StopUnchanged();
    return false;
  }
  return true;
}

// A file certainly in the version 4.2 layout already (CertainlyLayout42) would be garbled by a
// conversion: it is refused, untouched, unless --layout=4x asked to convert it all the same.
bool GuardLayout() {
  if (Given.layout_4x || !CertainlyLayout42(EntryTable[0].bytes, EntryCount)) return true;
  WriteLines(run_text::kAlready42);
  StopUnchanged();
  return false;
}

void ShowRenaming() {
  Write(run_text::kRenaming);
  Write(PhoneFileName);
  LineEnd();
  Write(run_text::kRenamingTo);
  Write(BackupName);
  LineEnd();
}

// What the rename and the writing did, for the lines that tell it once they are over.
struct FileWork {
  std::uint16_t rename_failure = 0;  // the backup name's error code, or 0
  bool moved = false;    // no hard links here: the old file is renamed to its backup name
  bool swapped = false;  // the file at the name proved not to be the file that was read
  bool backup_kept = false;  // swapped after the backup name was made: it is the file read
  std::uint16_t rename_back_failure = 0;
  bool renamed = false;  // the old file bears the backup name, which is synced
  bool created = false;  // the new file exists, to be written
  bool written = false;  // every entry written and synced, and the new file bears the name
  bool closed = false;
  // The old file's temporary name, a second name of the backup, stayed: why, and its name.
  std::uint16_t removal_failure = 0;
  DiskName left_name;
};

// What the phone file's name must still hold for the new file to take its place: the file that
// was read, byte for byte, with its backup name a second name of it (unless it was moved there).
ReplacedFile FileThatWasRead(bool moved) {
  ReplacedFile read;
  read.absent = moved;
  read.identity = PhoneFileIdentity;
  read.bytes = EntryTable[0].bytes;
  read.size = PhoneFileIdentity.size < kPhoneFileSize ? PhoneFileIdentity.size : kPhoneFileSize;
  read.backup = moved ? nullptr : Names.backup_on_disk.chars;
  return read;
}

// The old file gets the backup name as a second name, synced. Where the file system has no hard
// links, `work.moved` is set and the file keeps its one name until the new file is written
// (MoveToBackup). False when the link or the sync failed: then nothing is created. Shows
// nothing.
bool LinkToBackup(FileWork& work) {
  LinkBackupName(Names.folder, Names.phone_on_disk.chars, Names.backup_on_disk.chars, work.moved);
  work.rename_failure = TakePendingIoError();
  if (work.rename_failure != 0) return false;
  if (work.moved) return true;
  SyncFolder(Names.folder);  // the backup's name survives a power loss before anything is new
  work.renamed = TakePendingIoError() == 0;
  return work.renamed;
}

// Where the file system has no hard links, the old file is renamed to the backup name once the
// new file is written whole, so that the phone file's name is free only from this rename to the
// new file's: a failed write or a kill before leaves the old file under its name. It must prove
// to be the file that was read, or it gets its name back. False when that failed, the file was
// swapped, or the sync failed. Shows nothing.
bool MoveToBackup(FileWork& work) {
  MoveToBackupName(Names.folder, Names.phone_on_disk.chars, Names.backup_on_disk.chars);
  work.rename_failure = TakePendingIoError();
  if (work.rename_failure != 0) return false;
  ReplacedFile read = FileThatWasRead(false);
  read.backup = nullptr;
  if (!NameHoldsFile(Names.folder, Names.backup_on_disk.chars, read)) {
    // Not proven for want of a call (no descriptor left, an I/O error): no other program is
    // said to have touched it; given its name back, it is a rename that failed.
    const std::uint16_t proof_failure = TakePendingIoError();
    RenameInFolder(Names.folder, Names.backup_on_disk.chars, Names.phone_on_disk.chars);
    work.rename_back_failure = TakePendingIoError();
    SyncFolder(Names.folder);
    TakePendingIoError();  // the names are as they were; nothing is left to keep
    if (proof_failure != 0 && work.rename_back_failure == 0) work.rename_failure = proof_failure;
    else work.swapped = true;
    return false;
  }
  SyncFolder(Names.folder);  // the backup's name survives a power loss before the new file's
  work.renamed = TakePendingIoError() == 0;
  return work.renamed;
}

// Writes each entry converted, in file order, each into a cleared buffer, and syncs the new
// file. True when all are written and on the disk.
bool WriteEntries(NewFile& new_file) {
  for (std::size_t i = 0; i < EntryCount; ++i) {
    NewEntryBuffer = PhoneEntry42{};
    ConvertEntry(EntryTable[i], NewEntryBuffer);
    WriteRecord(new_file.file, NewEntryBuffer.bytes, EntrySize);
    if (TakePendingIoError() != 0) return false;
  }
  // "Conversion Complete" promises entries that a power loss cannot take back.
  FinishNewFile(new_file);
  return TakePendingIoError() == 0;
}

// Puts the written new file at the phone file's name. True when it bears the name, synced.
bool PlaceEntries(NewFile& new_file, FileWork& work) {
  const Placement placement =
      PlaceNewFile(new_file, Names.folder, Names.phone_on_disk.chars, FileThatWasRead(work.moved));
  const bool synced = TakePendingIoError() == 0;
  switch (placement.outcome) {
    case PlaceOutcome::kPlaced:
      if (placement.removal_failure != 0 && placement.left_name != nullptr) {
        work.removal_failure = placement.removal_failure;
        std::memcpy(work.left_name.chars, placement.left_name, sizeof work.left_name.chars);
      }
      return synced;
    case PlaceOutcome::kChanged:
      // A file that could not be proven, back at its name, is told as a failed write: nothing
      // says that another program touched it.
      if (placement.proof_failure != 0 && placement.put_back_failure == 0) return false;
      work.swapped = true;
      work.rename_back_failure = placement.put_back_failure;
      work.backup_kept = placement.backup_kept;
      return false;
    case PlaceOutcome::kTaken:
      work.created = false;  // told as a create that found the name taken
      return false;
    case PlaceOutcome::kFailed:
      return false;
  }
  return false;
}

// The new file is written under a temporary name and takes the phone file's name whole, or not
// at all: a failure leaves the old file under its name, and no new file. Shows nothing.
void WriteNewFile(FileWork& work) {
  NewFile new_file;
  CreateNewFile(new_file, Names.folder, Names.phone_on_disk.chars, NewFileProtection);
  const std::uint16_t create_failure = TakePendingIoError();
  work.created = create_failure == 0;
  // Without hard links the rename to the backup name comes after the writing; a folder that
  // refuses the new file refuses that rename as well, and is told as the rename that failed.
  if (work.moved && IsRefusal(create_failure)) work.rename_failure = create_failure;
  if (work.created && WriteEntries(new_file)) {
    if (!work.moved || MoveToBackup(work)) {
      work.written = PlaceEntries(new_file, work);
    } else if (work.rename_failure == 0 && !work.swapped) {
      work.created = false;  // the backup's name did not reach the disk: told as a failed create
    }
  }
  CloseNewFile(new_file, Names.folder);
  work.closed = TakePendingIoError() == 0;
}

// The name of a file without its folder: what follows the last \\, / or drive's colon.
Text255 LastPart(const Text255& name) {
  const std::string_view whole = AsStringView(name);
  const std::size_t cut = whole.find_last_of("\\/:");
  if (cut == std::string_view::npos) return name;
  return MakeText(std::string_view(whole.data() + cut + 1, whole.size() - cut - 1));
}

void ShowRenameFailed(std::uint16_t failure) {
  // Nothing was created: the create would empty the old file, which still bears the name.
  Write(run_text::kErrorRenaming);
  Write(PhoneFileName);
  Write(run_text::kRenameTo);
  Write(BackupName);
  Write(run_text::kReasonFollows);
  WriteLine(IoErrorText(failure));
  if (failure == kLeftAsideError) {
    WriteNamedLine(run_text::kLeftAside, LastPart(PhoneFileName));
    WriteLine(run_text::kOnlyCopy);
  }
  StopUnchanged();
}

// The run's temporary name that stayed as a second name of the backup, told after the lines of
// a conversion that is complete: the name of the phone file as shown, with the temporary
// name's suffix.
void ShowSecondNameLeft(const FileWork& work) {
  const char* const suffix = std::strstr(work.left_name.chars, ".fonconv-");
  Write(run_text::kSecondNameLeft);
  Write(".");
  Write(LastPart(PhoneFileName));
  Write(suffix != nullptr ? std::string_view(suffix) : std::string_view());
  Write(run_text::kSecondNameOf);
  Write(LastPart(BackupName));
  WriteLine(",");
  Write(run_text::kNotRemoved);
  WriteLine(IoErrorText(work.removal_failure));
}

// When another program put its file at the name after the backup name was made, the backup is
// the only name left of the file that was read: it is kept, and said so.
void ShowSwapped(std::uint16_t rename_back_failure, bool backup_kept) {
  WriteNamedLine(run_text::kSwapped, PhoneFileName);
  if (rename_back_failure == 0 && backup_kept) {
    WriteNamedLine(run_text::kKeptAsBackup, BackupName);
  } else if (rename_back_failure == 0) {
    WriteNamedLine(run_text::kRenamedBack, BackupName);
  } else {
    Write(run_text::kNotRenamedBack);
    Write(BackupName);
    Write(run_text::kReasonFollows);
    WriteLine(IoErrorText(rename_back_failure));
  }
  StopUnchanged();
}

void ShowWriting() {
  Write(run_text::kWriting);
  Write(PhoneFileName);
  LineEnd();
}

// The lines of the rename and the writing, as the run shows them: the "Writing" line once the
// new file exists, then the error lines of a failed write, or the closing lines once the file
// is closed (a failed close is not reported: all entries are written).
void ShowFileWork(const FileWork& work) {
  if (work.rename_failure != 0) return ShowRenameFailed(work.rename_failure);
  if (work.swapped) return ShowSwapped(work.rename_back_failure, work.backup_kept);
  if (!work.written || !work.closed) {
    if (work.created) ShowWriting();
    if (!work.written) ReportWriteFailed();
    return;
  }
  // One write, so that a break that came while the files were between two states is acted on
  // after the line that says they are no longer.
  using run_text::kComplete, run_text::kWriting;
  char lines[kWriting.size() + Text255::kCapacity + kComplete.size()];
  std::size_t used = 0;
  for (std::string_view part : {kWriting, AsStringView(PhoneFileName), kComplete}) {
    std::memcpy(lines + used, part.data(), part.size());
    used += part.size();
  }
  WriteLine(std::string_view(lines, used));
  if (work.removal_failure != 0) ShowSecondNameLeft(work);
  LineEnd();
}

enum class Outcome { kConverted, kRefused, kFailed };

// The phone file that PhoneFileName names, from the question to its transcript's last line.
Outcome ConvertNamedFile() {
  if (!AskToContinue() || !CheckFiles()) return Outcome::kRefused;
  if (!ReadPhoneFile() || !ReadWhatWasChecked()) return Outcome::kFailed;
  if (!GuardLayout()) return Outcome::kRefused;
  ShowRenaming();
  // From here until the new file is closed the files are between two states: a request to end
  // from outside waits until they are not. Nothing is written to the console meanwhile, so a
  // console that does not take its lines (a pipe nobody reads, a terminal stopped with Ctrl-S)
  // cannot keep the files in between: the lines that tell this part come once it is over, in
  // the order they always had. A break that comes meanwhile is acted on at them.
  HoldTermination();
  FileWork work;
  if (LinkToBackup(work)) WriteNewFile(work);
  ReleaseTermination();
  ShowFileWork(work);
  // A failed close is not told, though every entry is written and synced: it counts as failed.
  return work.written && work.closed ? Outcome::kConverted : Outcome::kFailed;
}

// Before the next file of a batch: nothing of the last one is left (its folder, its entries,
// an error still pending).
void ForgetPhoneFile() {
  TakePendingIoError();
  ForgetPhoneFileNames(Names);
  for (PhoneEntry4x& entry : EntryTable) entry = PhoneEntry4x{};
}

// Where the program expands wildcards itself (Windows), a PhoneFileName with * or ? in its
// last component stands for the phone files it matches; elsewhere the shell has expanded them.
bool IsPattern(const Text255& name) {
  return ProgramExpandsWildcards() && HoldsWildcard(name);
}

// Finds the phone files that the pattern `pattern` matches; false, with the refusal shown,
// when it matches none, or more than can be taken.
bool ExpandPhoneFilePattern(const Text255& pattern, PatternMatches& matches) {
  ExpandPattern(pattern, matches);
  if (matches.too_long) {
    RefuseTooLongName();
    return false;
  }
  if (matches.count > 0) return true;
  LineEnd();
  if (matches.too_many) {
    WriteNamedLine(run_text::kTooManyMatches, pattern);
    WriteLine(run_text::kFewerAtATime);
    return false;
  }
  WriteNamedLine(run_text::kNoMatch, pattern);
  return false;
}

// The next match of the pattern expanded last, as PhoneFileName: the pattern ends in .FON, so
// each match does too.
void NameMatchedFile(std::size_t index) {
  NamePhoneFile(Names, MatchedName(index));
}

// The outcomes of a batch's files.
struct Tally {
  std::size_t converted = 0, refused = 0, failed = 0;
  void Add(Outcome outcome) {
    switch (outcome) {
      case Outcome::kConverted:
        ++converted;
        break;
      case Outcome::kRefused:
        ++refused;
        break;
      case Outcome::kFailed:
        ++failed;
        break;
    }
  }
};

// With -q a batch's file keeps its transcript from here (KeptTranscript).
void BeginBatchFile() {
  Kept.keeping = Given.quiet;
  Kept.used = 0;
}

void ClearProgress();

// A file of the batch is done: counted, forgotten, and with -q its transcript shown unless it
// was converted. The write of none acts on a break that came meanwhile.
void EndBatchFile(Outcome outcome, Tally& tally) {
  tally.Add(outcome);
  ForgetPhoneFile();
  if (!Kept.keeping) return;
  Kept.keeping = false;
  if (outcome != Outcome::kConverted) ClearProgress();
  ConsoleWrite(std::string_view(Kept.text, outcome == Outcome::kConverted ? 0 : Kept.used));
}

// One name of the batch: a phone file, or a pattern that stands for each of the files it
// matches, in turn. A pattern that matches none is one refusal.
void ConvertEachMatch(ArgumentStatus status, std::string_view argument, Tally& tally) {
  BeginBatchFile();
  if (!TakePhoneFileName(status, argument)) return EndBatchFile(Outcome::kRefused, tally);
  if (!IsPattern(PhoneFileName)) return EndBatchFile(ConvertNamedFile(), tally);
  const Text255 pattern = PhoneFileName;
  ForgetPhoneFile();
  PatternMatches matches;
  if (!ExpandPhoneFilePattern(pattern, matches)) return EndBatchFile(Outcome::kRefused, tally);
  for (std::size_t i = 0; i < matches.count; ++i) {
    BeginBatchFile();
    NameMatchedFile(i);
    EndBatchFile(ConvertNamedFile(), tally);
  }
}

// Without -y one file is converted: a pattern must match exactly one.
void ConvertOneName(ArgumentStatus status, std::string_view argument) {
  if (!TakePhoneFileName(status, argument)) return;
  if (IsPattern(PhoneFileName)) {
    const Text255 pattern = PhoneFileName;
    PatternMatches matches;
    if (!ExpandPhoneFilePattern(pattern, matches)) return;
    if (matches.count > 1) {
      LineEnd();
      WriteNamedLine(run_text::kSeveralMatches, pattern);
      Write(run_text::kGiveYesFirst);
      Write(pattern);
      LineEnd();
      return;
    }
    NameMatchedFile(0);
  }
  ConvertNamedFile();
}

void WriteCount(std::size_t count, std::string_view what) {
  char digits[20];
  std::size_t used = sizeof digits;
  do {
    digits[--used] = static_cast<char>('0' + count % 10);
    count /= 10;
  } while (count != 0);
  Write(std::string_view(digits + used, sizeof digits - used));
  Write(what);
}

// The names of a batch: those of the command line after the options, then those of the list
// that --files-from names.
struct BatchNames {
  int argc;
  char** argv;
  int next;
  bool in_list = false;
};

ArgumentStatus NextBatchName(BatchNames& names, std::string_view& name) {
  if (!names.in_list) {
    const ArgumentStatus status = FindNextArgument(names.argc, names.argv, names.next, name);
    if (status != ArgumentStatus::kNone || !Given.files_from) return status;
    names.in_list = true;
  }
  return NextListedName(name);
}

bool OpenGivenList() {
  return OpenNameList(Given.list_is_standard_input ? nullptr : &Given.list_name,
                      Given.null_separated ? '\0' : '\n');
}

void WriteListName() {
  if (Given.list_is_standard_input) return Write(run_text::kStandardInput);
  Write(Given.list_name);
}

// With -q on a terminal: one line that says how far the batch is and which name is in work,
// written over in place; it never reaches a pipe or a file.
struct ProgressLine {
  bool shown = false;     // the batch keeps one
  std::size_t all = 0;    // names in the batch; 0 when the list's length is not known
  std::size_t width = 0;  // columns of the line on screen now
};
ProgressLine Progress;

// Room for a line that fits 80 columns, and the blanks that clear it.
constexpr std::size_t kProgressColumns = 79;
constexpr std::string_view kProgressBlanks =
    "                                                                               ";
static_assert(kProgressBlanks.size() == kProgressColumns);

std::size_t AppendDigits(char* line, std::size_t used, std::size_t number) {
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) line[used++] = digits[--count];
  return used;
}

void ShowProgress(std::size_t done, std::string_view name) {
  char line[1 + 2 * kProgressColumns];
  std::size_t used = 0;
  line[used++] = '\r';
  used = AppendDigits(line, used, done);
  if (Progress.all != 0) {
    std::memcpy(line + used, run_text::kProgressOf.data(), run_text::kProgressOf.size());
    used = AppendDigits(line, used + run_text::kProgressOf.size(), Progress.all);
  }
  std::memcpy(line + used, run_text::kProgressDone.data(), run_text::kProgressDone.size());
  used += run_text::kProgressDone.size();
  // The name's end, where a long one differs from the next; a control character is shown as a
  // question mark, as it would act on the terminal.
  const std::size_t room = 1 + kProgressColumns - used;
  if (name.size() > room) name.remove_prefix(name.size() - room);
  for (char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    line[used++] = byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  const std::size_t width = used - 1;
  if (width < Progress.width) {
    std::memcpy(line + used, kProgressBlanks.data(), Progress.width - width);
    used += Progress.width - width;
  }
  Progress.width = width;
  ConsoleWrite(std::string_view(line, used));
}

void ClearProgress() {
  if (Progress.width == 0) return;
  ConsoleWrite("\r");
  ConsoleWrite(kProgressBlanks.substr(0, Progress.width));
  ConsoleWrite("\r");
  Progress.width = 0;
}

// How many names the batch holds, for the progress line: those of the command line, and a
// named list's, counted in a first reading of it; 0 when the list is standard input.
std::size_t CountBatchNames(BatchNames names) {
  if (Given.files_from && Given.list_is_standard_input) return 0;
  std::size_t count = 0;
  std::string_view name;
  while (FindNextArgument(names.argc, names.argv, names.next, name) != ArgumentStatus::kNone)
    ++count;
  if (!Given.files_from) return count;
  if (!OpenGivenList()) return 0;
  while (NextListedName(name) != ArgumentStatus::kNone) ++count;
  CloseNameList();
  return TakePendingIoError() == 0 ? count : 0;
}

// -y: every name converted in turn, one refused or failed not stopping the others; a last line
// counts them. 0 only when every file was converted. With -q only the transcripts of the files
// refused or failed are shown.
int ConvertEveryName(int argc, char** argv, int next) {
  Tally tally;
  BatchNames names{argc, argv, next};
  std::string_view argument;
  if (!Given.files_from) {
    BatchNames first = names;
    if (NextBatchName(first, argument) == ArgumentStatus::kNone) {
      if (Given.quiet) ShowBanner();
      ShowUsage();
      return 1;
    }
  }
  if (Given.quiet && ConsoleIsTerminal()) {
    Progress.shown = true;
    Progress.all = CountBatchNames(names);
  }
  if (Given.files_from && !OpenGivenList()) {
    const std::uint16_t failure = TakePendingIoError();
    LineEnd();
    Write(run_text::kListOfNames);
    WriteListName();
    Write(run_text::kCannotBeOpened);
    WriteLine(IoErrorText(failure));
    return 2;
  }
  for (ArgumentStatus status; (status = NextBatchName(names, argument)) != ArgumentStatus::kNone;) {
    if (Progress.shown)
      ShowProgress(tally.converted + tally.refused + tally.failed, argument);
    ConvertEachMatch(status, argument, tally);
  }
  bool list_failed = false;
  if (Given.files_from) {
    const std::uint16_t failure = TakePendingIoError();
    CloseNameList();
    if (failure != 0) {
      ClearProgress();
      LineEnd();
      Write(run_text::kErrorReadingList);
      WriteListName();
      Write(run_text::kReasonFollows);
      WriteLine(IoErrorText(failure));
      list_failed = true;
    }
  }
  ClearProgress();
  WriteCount(tally.converted, run_text::kConverted);
  WriteCount(tally.refused, run_text::kRefused);
  WriteCount(tally.failed, run_text::kFailed);
  LineEnd();
  return tally.refused == 0 && tally.failed == 0 && !list_failed ? 0 : 1;
}

}  // namespace

int RunConversion(int argc, char** argv) {
  int next = 1;
  TakeOptions(argc, argv, next);
  if (Given.version) return ShowVersion();
  CaptureStartDate();
  StartConsole();
  // A quiet batch shows only the files refused or failed, and the count.
  if (!(Given.quiet && Given.yes) || Given.refused != nullptr || Given.help) ShowBanner();
  if (Given.refused != nullptr) {
    RefuseName(Given.refused->refusal);
    return 2;
  }
  if (Given.help) {
    ShowHelp();
    return ShownStatus();
  }
  if (Given.yes) return ConvertEveryName(argc, argv, next);
  // Without -y only the first name counts, and every way out ends with status 0.
  std::string_view argument;
  const ArgumentStatus status = FindNextArgument(argc, argv, next, argument);
  ConvertOneName(status, argument);
  return 0;
}
