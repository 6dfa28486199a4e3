#include "convert/conversion_run.h"

#include <string_view>

#include "convert/convert_entry.h"
#include "convert/phone_file_names.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/pending_io_error.h"
#include "platform/record_file.h"
#include "platform/signals.h"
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

// While a file operation's error is pending (PendingIoError not 0), the console drops what is
// written: it is not shown, then or later. The run relies on it twice: the "Writing" line does
// not appear after a failed create, nor the closing lines after a failed close.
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
  const Text255 upper = UpperText(MakeText(argument));
  if (ReplacedExtensionLength(upper, fon) > 255) return false;
  NamePhoneFile(Names, ReplaceExtension(upper, fon));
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

// The two lines that refuse a name, after an empty line; nothing has been touched.
void RefuseName(std::string_view first_line, std::string_view second_line) {
  ConsoleLineEnd();
  WriteLine(first_line);
  WriteLine(second_line);
}

void RefuseTooLongName() {
  RefuseName("The name of the phone file is too long: with its extension it must fit in",
             "255 characters. Run FONCONV from the file's folder, or use a shorter name.");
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
  return failure;
}

// Ends the writing: always false.
bool ReportWriteFailed() {
  WriteLine("   Error trying to create the new FON.  Check disk space");
  WriteLine("   for a possible full disk.");
  return false;
}

// The version alone, before the banner, as command-line tools give it.
bool ShowVersionIfAsked(int argc, char** argv) {
  std::string_view first;
  if (FindFirstArgument(argc, argv, first) != ArgumentStatus::kFound || !IsVersionRequest(first))
    return false;
  WriteLine("fonconv " FONCONV_VERSION);
  return true;
}

void ShowBanner() {
  ConsoleLineEnd();
  WriteLine("Valmora 4.x --> 4.2  Phone File Converter");
}

// Forms PhoneFileName from the first argument; false when the run ends here, with the usage
// text or the refusal of a name shown.
bool TakePhoneFileName(int argc, char** argv) {
  std::string_view argument;
  switch (FindFirstArgument(argc, argv, argument)) {
    case ArgumentStatus::kNone:
      ShowUsage();
      return false;
    case ArgumentStatus::kTooLong:
      RefuseTooLongName();
      return false;
    case ArgumentStatus::kNotText:
      RefuseName("The name of the phone file holds a character that code page 437 lacks, or",
                 "bytes that are not text in the locale's character set. Use another name.");
      return false;
    case ArgumentStatus::kFound:
      break;
  }
  if (IsHelpRequest(argument)) {
    ShowUsage();
    return false;
  }
  if (HoldsControlCharacter(argument)) {
    RefuseName("The name of the phone file holds a control character, which no file name",
               "given to FONCONV may hold. Use a name of visible characters only.");
    return false;
  }
  if (!FormPhoneFileName(argument)) {
    RefuseTooLongName();
    return false;
  }
  return true;
}

// Names the file and waits for N or Y; true for Y.
bool AskToContinue() {
  ConsoleLineEnd();
  Write("This will convert ");
  Write(PhoneFileName);
  WriteLine(" to the new 4.2 format.");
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

// The old file becomes the backup, its new name synced; false when the run ends here.
bool RenameToBackup() {
  Write("   Renaming ");
  Write(PhoneFileName);
  ConsoleLineEnd();
  Write("         to ");
  Write(BackupName);
  ConsoleLineEnd();
  // From here until the new file is closed the files are between two states: a request to end
  // from outside waits until they are not (a break is still acted on at the next output).
  HoldTermination();
  RenameInFolder(Names.folder, Names.phone_on_disk.chars, Names.backup_on_disk.chars);
  if (std::uint16_t failure = TakePendingIoError()) {
    // Nothing is created: the create would empty the old file, which still bears the name.
    Write("   Error renaming ");
    Write(PhoneFileName);
    Write(" to ");
    Write(BackupName);
    Write(": ");
    WriteLine(IoErrorText(failure));
    StopUnchanged();
    return false;
  }
  SyncFolder(Names.folder);  // the backup's name survives a power loss before anything is new
  if (TakePendingIoError() != 0) return ReportWriteFailed();
  return true;
}

// Creates the new file under the freed name and writes each entry converted, in file order,
// each into a cleared buffer; the file synced before its close. False when a write failed.
bool WriteNewFile() {
  // The rename has just freed the name; the create takes it only while nothing else has.
  RecordFile new_file;
  CreateRecordFile(new_file, Names.folder, Names.phone_on_disk.chars, NewFileProtection);
  // When the create failed its error is still pending, and this line is dropped.
  Write("   Writing  ");
  Write(PhoneFileName);
  ConsoleLineEnd();
  if (!IoErrorIsPending()) SyncFolder(Names.folder);  // the new file's name
  if (TakePendingIoError() != 0) return ReportWriteFailed();
  for (std::size_t i = 0; i < EntryCount; ++i) {
    NewEntryBuffer = PhoneEntry42{};
    ConvertEntry(EntryTable[i], NewEntryBuffer);
    WriteRecord(new_file, NewEntryBuffer.bytes, EntrySize);
    if (TakePendingIoError() != 0) return ReportWriteFailed();
  }
  // "Conversion Complete" promises entries that a power loss cannot take back.
  SyncRecordFile(new_file);
  if (TakePendingIoError() != 0) return ReportWriteFailed();
  CloseRecordFile(new_file);
  return true;
}

}  // namespace

int RunConversion(int argc, char** argv) {
  if (ShowVersionIfAsked(argc, argv)) return 0;
  CaptureStartDate();
  StartConsole();
  ShowBanner();
  if (!TakePhoneFileName(argc, argv) || !AskToContinue() || !CheckFiles() || !ReadPhoneFile())
    return 0;
  if (!RenameToBackup() || !WriteNewFile()) return 0;
  ReleaseTermination();
  // When the close failed its error is still pending, and both lines are dropped.
  WriteLine("   Conversion Complete");
  ConsoleLineEnd();
  return 0;
}
