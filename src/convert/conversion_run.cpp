#include "convert/conversion_run.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "convert/convert_entry.h"
#include "convert/layout_42.h"
#include "convert/phone_file_names.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/pending_io_error.h"
#include "platform/record_file.h"
#include "platform/signals.h"
#include "platform/system_error_text.h"
#include "support/date_picture.h"
#include "support/file_name.h"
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

// The options, words before the first name: -y or --yes converts every name without asking,
// --layout=4x converts a file that looks like version 4.2 all the same.
struct Options {
  bool yes = false;
  bool layout_4x = false;
  bool version = false;
  bool help = false;
  bool wrong_layout = false;  // "--layout" with another value than 4x
};
Options Given;

// While a file operation's error is pending (PendingIoError not 0), the console drops what is
// written: it is not shown, then or later. The run takes each file operation's outcome at once,
// so nothing it means to show is dropped; the lines a failed create or close leaves out
// (ShowFileWork) are left out by the run itself.
void Write(std::string_view text) {
  ConsoleWrite(text);
}
void Write(const Text255& text) {
  ConsoleWrite(AsStringView(text));
}
void WriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleLineEnd();
}

void ShowUsage() {
  ConsoleLineEnd();
  WriteLine("Correct syntax :  FONCONV  filename.FON");
  WriteLine("Where 'filename' is the name of the phonebook to be converted.");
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
void RefuseName(std::initializer_list<std::string_view> lines) {
  ConsoleLineEnd();
  for (std::string_view line : lines) WriteLine(line);
}

void RefuseTooLongName() {
  RefuseName({"The name of the phone file is too long: with its extension it must fit in",
              "255 characters. Run FONCONV from the file's folder, or use a shorter name."});
}

void StopUnchanged() {
  WriteLine("   The file has not been changed.");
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

// Said when no new file was completed. The backup holds the old phonebook. The new file holds
// the entries written before the failure, if it was created at all: when the backup's name
// could not be synced, or the create failed, the phonebook's name is left free and there is no
// new file.
void ReportWriteFailed() {
  WriteLine("   Error trying to create the new FON.  Check disk space");
  WriteLine("   for a possible full disk.");
}

// Reads the options, the words before the first name, into Given; `next` then indexes the
// first name. "--" ends the options; any other word is the first name, a word that begins with
// "-" as well (as it always was), but for "--layout" with another value than 4x, which is
// surely meant as an option and is refused.
void TakeOptions(int argc, char** argv, int& next) {
  for (;;) {
    const int word_start = next;
    std::string_view word;
    if (FindNextArgument(argc, argv, next, word) != ArgumentStatus::kFound) {
      next = word_start;
      return;
    }
    if (word == "--") return;
    if (word == "-y" || word == "--yes") {
      Given.yes = true;
    } else if (word == "--layout=4x") {
      Given.layout_4x = true;
    } else if (word.starts_with("--layout")) {
      Given.wrong_layout = true;
      return;
    } else if (IsVersionRequest(word)) {
      Given.version = true;
    } else if (IsHelpRequest(word)) {
      Given.help = true;
    } else {
      next = word_start;
      return;
    }
  }
}

// A version line or usage text that did not reach standard output (a full disk, a closed
// pipe) ends the run with status 1 and a note on standard error, as command-line tools do.
int ShownStatus() {
  const std::uint16_t failure = ConsoleWriteError();
  if (failure == 0) return 0;
  ErrorWrite("fonconv: standard output: ");
  ErrorWrite(SystemErrorText(failure));
  ErrorWrite("\n");
  return 1;
}

// The version alone, before the banner, as command-line tools give it, in a line of the host's
// own text.
int ShowVersion() {
  ConsoleWrite("fonconv " FONCONV_VERSION);
  ConsoleHostLineEnd();
  return ShownStatus();
}

void ShowBanner() {
  ConsoleLineEnd();
  WriteLine("Valmora 4.x --> 4.2  Phone File Converter");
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
      RefuseName({"The name of the phone file holds a character that code page 437 lacks, or",
                  "bytes that are not text in the locale's character set. Rename the file, or,",
                  "when the character is in a folder's name, run FONCONV from the file's folder."});
      return false;
    case ArgumentStatus::kFound:
      break;
  }
  if (HoldsControlCharacter(argument)) {
    RefuseName({"The name of the phone file holds a control character, which no file name",
                "given to FONCONV may hold. Use a name of visible characters only."});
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
  ConsoleLineEnd();
  Write("This will convert ");
  Write(PhoneFileName);
  WriteLine(" to the new 4.2 format.");
  if (Given.yes) {
    ConsoleLineEnd();
    return true;
  }
  Write("Continue ? (y/n) ");
  do {
    std::uint8_t key;
    // The end of the input answers N: nobody is left to answer.
    Answer = ConsoleReadKey(key) ? UpperChar(key) : 'N';
  } while (Answer != 'N' && Answer != 'Y');
  Write(std::string_view(reinterpret_cast<const char*>(&Answer), 1));
  ConsoleLineEnd();
  if (Answer == 'N') return false;
  ConsoleLineEnd();
  return true;
}

// True when no backup is in the way and the phone file is there, found once.
bool CheckFiles() {
  OpenPhoneFolder(Names);
  if (BackupPresent(Names)) {
    Write("The file ");
    Write(BackupName);
    WriteLine(" already exists.");
    WriteLine("It must be deleted or renamed to continue.");
    return false;
  }
  switch (FindPhoneFile(Names)) {
    case PhoneFileSearch::kFound:
      return true;
    case PhoneFileSearch::kAmbiguous:
      Write("The name ");
      Write(PhoneFileName);
      WriteLine(" matches several files that differ only in letter case.");
      WriteLine("Rename all but one of them to continue.");
      return false;
    case PhoneFileSearch::kMissing:
      Write("The file ");
      Write(PhoneFileName);
      WriteLine(" must exist for the conversion");
      WriteLine("program to run.");
      return false;
  }
  return false;
}

// All entries in memory before anything on disk changes; false when the file cannot be read.
bool ReadPhoneFile() {
  WriteLine("   Starting Conversion");
  if (std::uint16_t failure = ReadEntryTable()) {
    Write("   Error reading ");
    Write(PhoneFileName);
    Write(": ");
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
  WriteLine("   This file is in the new 4.2 format already: converted again, it would lose");
  WriteLine("   its dates and codes. If it truly is a 4.x file, give --layout=4x first.");
  StopUnchanged();
  return false;
}

void ShowRenaming() {
  Write("   Renaming ");
  Write(PhoneFileName);
  ConsoleLineEnd();
  Write("         to ");
  Write(BackupName);
  ConsoleLineEnd();
}

// What the rename and the writing did, for the lines that tell it once they are over.
struct FileWork {
  std::uint16_t rename_failure = 0;  // the rename's error code, or 0
  bool swapped = false;              // the backup proved not to be the file that was read
  std::uint16_t rename_back_failure = 0;
  bool renamed = false;  // the old file bears the backup name, which is synced
  bool created = false;  // the new file exists under the phone file's name
  bool written = false;  // every entry written and the new file synced
  bool closed = false;
};

// The old file becomes the backup, its new name synced. False when the rename failed, the file
// was swapped, or the sync failed: then nothing is created. Shows nothing.
bool RenameToBackup(FileWork& work) {
  RenameInFolder(Names.folder, Names.phone_on_disk.chars, Names.backup_on_disk.chars);
  work.rename_failure = TakePendingIoError();
  if (work.rename_failure != 0) return false;
  // Another program may have put something else at the name after the read (a file renamed
  // onto it, a link, a folder) or cut the file short: the backup must be the file that was
  // read, or it gets its name back, and nothing is created. The rename back replaces nothing.
  if (!NameIsFile(Names.folder, Names.backup_on_disk.chars, PhoneFileIdentity)) {
    work.swapped = true;
    RenameInFolder(Names.folder, Names.backup_on_disk.chars, Names.phone_on_disk.chars);
    work.rename_back_failure = TakePendingIoError();
    SyncFolder(Names.folder);
    TakePendingIoError();  // the names are as they were; nothing is left to keep
    return false;
  }
  SyncFolder(Names.folder);  // the backup's name survives a power loss before anything is new
  work.renamed = TakePendingIoError() == 0;
  return work.renamed;
}

// Creates the new file under the freed name and writes each entry converted, in file order,
// each into a cleared buffer; the file synced before its close. Shows nothing.
void WriteNewFile(FileWork& work) {
  // The rename has just freed the name; the create takes it only while nothing else has.
  RecordFile new_file;
  CreateRecordFile(new_file, Names.folder, Names.phone_on_disk.chars, NewFileProtection);
  work.created = TakePendingIoError() == 0;
  if (!work.created) return;
  SyncFolder(Names.folder);  // the new file's name
  if (TakePendingIoError() != 0) return;
  for (std::size_t i = 0; i < EntryCount; ++i) {
    NewEntryBuffer = PhoneEntry42{};
    ConvertEntry(EntryTable[i], NewEntryBuffer);
    WriteRecord(new_file, NewEntryBuffer.bytes, EntrySize);
    if (TakePendingIoError() != 0) return;
  }
  // "Conversion Complete" promises entries that a power loss cannot take back.
  SyncRecordFile(new_file);
  if (TakePendingIoError() != 0) return;
  work.written = true;
  CloseRecordFile(new_file);
  work.closed = TakePendingIoError() == 0;
}

void ShowRenameFailed(std::uint16_t failure) {
  // Nothing was created: the create would empty the old file, which still bears the name.
  Write("   Error renaming ");
  Write(PhoneFileName);
  Write(" to ");
  Write(BackupName);
  Write(": ");
  WriteLine(IoErrorText(failure));
  StopUnchanged();
}

void ShowSwapped(std::uint16_t rename_back_failure) {
  Write("   ");
  Write(PhoneFileName);
  WriteLine(" was changed or replaced by another program after it was read,");
  if (rename_back_failure == 0) {
    Write("   so it has been renamed back from ");
    Write(BackupName);
    WriteLine(" and nothing was written.");
  } else {
    Write("   and it could not be renamed back from ");
    Write(BackupName);
    Write(": ");
    WriteLine(IoErrorText(rename_back_failure));
  }
  StopUnchanged();
}

void ShowWriting() {
  Write("   Writing  ");
  Write(PhoneFileName);
  ConsoleLineEnd();
}

// The lines of the rename and the writing, as the run shows them: the "Writing" line once the
// new file exists, then the error lines of a failed write, or the closing lines once the file
// is closed (a failed close is not reported: all entries are written).
void ShowFileWork(const FileWork& work) {
  if (work.rename_failure != 0) return ShowRenameFailed(work.rename_failure);
  if (work.swapped) return ShowSwapped(work.rename_back_failure);
  if (!work.written || !work.closed) {
    if (work.created) ShowWriting();
    if (!work.written) ReportWriteFailed();
    return;
  }
  // One write, so that a break that came while the files were between two states is acted on
  // after the line that says they are no longer.
  static constexpr std::string_view kWriting = "   Writing  ";
  static constexpr std::string_view kComplete = "\r\n   Conversion Complete";
  char lines[kWriting.size() + Text255::kCapacity + kComplete.size()];
  std::size_t used = 0;
  for (std::string_view part : {kWriting, AsStringView(PhoneFileName), kComplete}) {
    std::memcpy(lines + used, part.data(), part.size());
    used += part.size();
  }
  WriteLine(std::string_view(lines, used));
  ConsoleLineEnd();
}

enum class Outcome { kConverted, kRefused, kFailed };

// One phone file, from its name on the command line to its transcript's last line.
Outcome ConvertPhoneFile(ArgumentStatus status, std::string_view argument) {
  if (!TakePhoneFileName(status, argument) || !AskToContinue() || !CheckFiles())
    return Outcome::kRefused;
  if (!ReadPhoneFile()) return Outcome::kFailed;
  if (!GuardLayout()) return Outcome::kRefused;
  ShowRenaming();
  // From here until the new file is closed the files are between two states: a request to end
  // from outside waits until they are not. Nothing is written to the console meanwhile, so a
  // console that does not take its lines (a pipe nobody reads, a terminal stopped with Ctrl-S)
  // cannot keep the files in between: the lines that tell this part come once it is over, in
  // the order they always had. A break that comes meanwhile is acted on at them.
  HoldTermination();
  FileWork work;
  if (RenameToBackup(work)) WriteNewFile(work);
  ReleaseTermination();
  ShowFileWork(work);
  // A failed close is not told, though every entry is written and synced: it counts as failed.
  return work.closed ? Outcome::kConverted : Outcome::kFailed;
}

// Before the next file of a batch: nothing of the last one is left (its folder, its entries,
// an error still pending).
void ForgetPhoneFile() {
  TakePendingIoError();
  ForgetPhoneFileNames(Names);
  for (PhoneEntry4x& entry : EntryTable) entry = PhoneEntry4x{};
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

// -y: every name converted in turn, one refused or failed not stopping the others; a last line
// counts them. 0 only when every file was converted.
int ConvertEveryName(int argc, char** argv, int next) {
  std::size_t converted = 0, refused = 0, failed = 0;
  std::string_view argument;
  ArgumentStatus status = FindNextArgument(argc, argv, next, argument);
  if (status == ArgumentStatus::kNone) {
    ShowUsage();
    return 1;
  }
  for (; status != ArgumentStatus::kNone; status = FindNextArgument(argc, argv, next, argument)) {
    switch (ConvertPhoneFile(status, argument)) {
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
    ForgetPhoneFile();
  }
  WriteCount(converted, " converted, ");
  WriteCount(refused, " refused, ");
  WriteCount(failed, " failed");
  ConsoleLineEnd();
  return refused == 0 && failed == 0 ? 0 : 1;
}

}  // namespace

int RunConversion(int argc, char** argv) {
  int next = 1;
  TakeOptions(argc, argv, next);
  if (Given.version) return ShowVersion();
  CaptureStartDate();
  StartConsole();
  ShowBanner();
  if (Given.wrong_layout) {
    RefuseName({"The option --layout takes one value, 4x: --layout=4x converts a file that",
                "looks like version 4.2 already all the same."});
    return 2;
  }
  if (Given.help) {
    ShowUsage();
    return ShownStatus();
  }
  if (Given.yes) return ConvertEveryName(argc, argv, next);
  // Without -y only the first name counts, and every way out ends with status 0.
  std::string_view argument;
  const ArgumentStatus status = FindNextArgument(argc, argv, next, argument);
  ConvertPhoneFile(status, argument);
  return 0;
}
