#include "convert/conversion_run.h"

#include <cstring>
#include <string_view>

#include "convert/convert_entry.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/pending_io_error.h"
#include "platform/record_file.h"
#include "support/date_picture.h"
#include "support/file_name.h"
#include "support/file_present.h"
#include "support/name_matching.h"
#include "support/text.h"

namespace {

// All storage of the run is static: nothing is allocated while it runs.
PhoneEntry4x EntryTable[EntryCount];  // entry I of the file is EntryTable[I - 1]
PhoneEntry42 NewEntryBuffer;
Text255 PhoneFileName;
std::uint8_t Answer;
DiskName PhoneOnDisk;                // the phone file as the file system names it
DiskName BackupOnDisk;               // its backup, in the same folder
unsigned NewFilePermissions = 0666;  // the new file gets the old one's, not wider ones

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

Text255 BackupName() {
  return ReplaceExtension(PhoneFileName, MakeText("OLD"));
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
  PhoneFileName = ReplaceExtension(upper, fon);
  return true;
}

// The backup is named after the file as it stands on disk: phone.fon becomes phone.old,
// PHONE.FON (or Phone.Fon) PHONE.OLD (Phone.OLD).
void FormBackupOnDisk() {
  const Text255 phone = MakeCountedString<255>(PhoneOnDisk.chars);
  std::uint16_t dot = 0;
  FindExtensionDot(phone, dot);
  const bool lower_case = std::strcmp(PhoneOnDisk.chars + dot, "fon") == 0;
  BackupOnDisk = ToDiskName(ReplaceExtension(phone, MakeText(lower_case ? "old" : "OLD")));
}

int StopUnchanged() {
  WriteLine("   The file has not been changed.");
  return 0;
}

// Reads all EntryCount entries into the EntryTable. A file that ends early is no failure: the
// entries past its end stay zero. Gives the error code of an open or read that failed for
// another cause, or 0.
std::uint16_t ReadEntryTable() {
  RecordFile phone_file;
  OpenRecordFile(phone_file, PhoneOnDisk.chars);
  std::uint16_t failure = TakePendingIoError();
  if (failure != 0) return failure;
  for (std::size_t i = 0; i < EntryCount; ++i) {
    // Read in place: an entry of the table is zero until read, as a cleared buffer would be,
    // so a short record leaves zeros after the bytes it had.
    ReadRecord(phone_file, EntryTable[i].bytes, EntrySize);
    std::uint16_t outcome = TakePendingIoError();
    if (outcome != 0 && outcome != kEndOfFileError) {
      failure = outcome;
      break;
    }
  }
  CloseRecordFile(phone_file);
  TakePendingIoError();  // a failed close of a file only read loses nothing
  NewFilePermissions = phone_file.permissions;
  return failure;
}

}  // namespace

int RunConversion(int argc, char** argv) {
  CaptureStartDate();
  StartConsole();

  ConsoleLineEnd();
  WriteLine("Valmora 4.x --> 4.2  Phone File Converter");

  std::string_view argument;
  if (!FindFirstArgument(argc, argv, argument) || IsHelpRequest(argument)) {
    ShowUsage();
    return 0;
  }
  if (!FormPhoneFileName(argument)) {
    ConsoleLineEnd();
    WriteLine("The name of the phone file is too long: with its extension it must fit in");
    WriteLine("255 characters. Run FONCONV from the file's folder, or use a shorter name.");
    return 0;
  }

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
  if (Answer == 'N') return 0;
  ConsoleLineEnd();

  // The EntryTable is static storage that nothing has written yet: it is all zero bytes here.

  if (FilePresent(BackupName())) {
    Write("The file ");
    Write(BackupName());
    WriteLine(" already exists.");
    WriteLine("It must be deleted or renamed to continue.");
    return 0;
  }
  if (MatchNameOnDisk(PhoneFileName, PhoneOnDisk) == NameMatch::kAmbiguous) {
    Write("The name ");
    Write(PhoneFileName);
    WriteLine(" matches several files that differ only in letter case.");
    WriteLine("Rename all but one of them to continue.");
    return 0;
  }
  if (!FilePresent(PhoneFileName)) {
    Write("The file ");
    Write(PhoneFileName);
    WriteLine(" must exist for the conversion");
    WriteLine("program to run.");
    return 0;
  }
  FormBackupOnDisk();

  WriteLine("   Starting Conversion");
  if (std::uint16_t failure = ReadEntryTable()) {
    Write("   Error reading ");
    Write(PhoneFileName);
    Write(": ");
    WriteLine(IoErrorText(failure));
    return StopUnchanged();
  }

  Write("   Renaming ");
  Write(PhoneFileName);
  ConsoleLineEnd();
  Write("         to ");
  Write(BackupName());
  ConsoleLineEnd();
  RenameFile(PhoneOnDisk.chars, BackupOnDisk.chars);
  if (std::uint16_t failure = TakePendingIoError()) {
    // Nothing is created: the create would empty the old file, which still bears the name.
    Write("   Error renaming ");
    Write(PhoneFileName);
    Write(" to ");
    Write(BackupName());
    Write(": ");
    WriteLine(IoErrorText(failure));
    return StopUnchanged();
  }

  RecordFile new_file;
  CreateRecordFile(new_file, PhoneOnDisk.chars, NewFilePermissions);
  // When the create failed its error is still pending, and this line is dropped.
  Write("   Writing  ");
  Write(PhoneFileName);
  ConsoleLineEnd();

  // ConvertEntry sets the same bytes for every entry and leaves the others alone, so the
  // buffer is cleared once and each new entry is as if made in a cleared one.
  std::memset(NewEntryBuffer.bytes, 0, EntrySize);
  for (std::size_t i = 0; i < EntryCount; ++i) {
    ConvertEntry(EntryTable[i], NewEntryBuffer);
    WriteRecord(new_file, NewEntryBuffer.bytes, EntrySize);
    if (TakePendingIoError() != 0) {
      WriteLine("   Error trying to create the new FON.  Check disk space");
      WriteLine("   for a possible full disk.");
      return 0;
    }
  }

  CloseRecordFile(new_file);
  // When the close failed its error is still pending, and both lines are dropped.
  WriteLine("   Conversion Complete");
  ConsoleLineEnd();
  return 0;
}
