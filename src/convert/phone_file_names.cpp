#include "convert/phone_file_names.h"

#include <cstring>
#include <string_view>

#include "platform/file_system.h"
#include "platform/locale_text.h"
#include "support/file_name.h"
#include "support/file_present.h"
#include "support/name_matching.h"
#include "support/text.h"

namespace {

// The backup is named after the file as its entry spells it: phone.fon becomes phone.old,
// PHONE.FON (or Phone.Fon) PHONE.OLD (Phone.OLD). The extension is plain ASCII in every
// character set this runs in, so the bytes behind the entry's last dot are its extension.
void FormBackupOnDisk(PhoneFileNames& names) {
  const std::string_view phone = names.phone_on_disk.chars;
  const std::size_t dot = phone.rfind('.');
  const std::size_t stem = dot == std::string_view::npos ? phone.size() : dot;
  const std::string_view extension = BackupExtension(phone);
  char* backup = names.backup_on_disk.chars;
  std::memcpy(backup, phone.data(), stem);
  backup[stem] = '.';
  std::memcpy(backup + stem + 1, extension.data(), extension.size());
  backup[stem + 1 + extension.size()] = '\0';
}

// A phone file named by its short name (Windows: TELE~S0E.FON for Telephone Book.fon) has the
// backup of the entry it stands for (Telephone Book.old) as well as the short name's own
// (TELE~S0E.OLD). Elsewhere no entry has a short name, and FindByShortName says so at once.
bool EntrysBackupPresent(const PhoneFileNames& names) {
  const Text255 given = LastComponent(names.given_name);
  DiskName name;
  std::size_t length = 0;
  if (!EncodeLocaleText(given.Chars(), given.Length(), name.chars, kDiskNameCapacity, length))
    return false;
  name.chars[length] = '\0';
  PhoneFileNames resolved;
  if (!FindByShortName(names.folder, name.chars, resolved.phone_on_disk)) return false;
  FormBackupOnDisk(resolved);
  bool present = false;
  return QueryEntryPresent(names.folder, resolved.backup_on_disk.chars, present) && present;
}

}  // namespace

void NamePhoneFile(PhoneFileNames& names, const Text255& given_name) {
  names.given_name = given_name;
  names.phone_file_name = UpperText(given_name);
  names.backup_name = ReplaceExtension(names.phone_file_name, MakeText("OLD"));
}

void OpenPhoneFolder(PhoneFileNames& names) {
  names.folder_ambiguous =
      OpenNamedFolder(names.given_name, names.folder) == NameMatch::kAmbiguous;
}

bool BackupPresent(PhoneFileNames& names) {
  const Text255 backup = ReplaceExtension(names.given_name, MakeText("OLD"));
  return FolderIsOpen(names.folder) &&
         (FilePresent(names.folder, LastComponent(backup), FolderSearch::kListed) ||
          EntrysBackupPresent(names));
}

PhoneFileSearch FindPhoneFile(PhoneFileNames& names) {
  if (!FolderIsOpen(names.folder)) {
    return names.folder_ambiguous ? PhoneFileSearch::kAmbiguous : PhoneFileSearch::kMissing;
  }
  FolderMatch match;
  const bool present =
      FilePresent(names.folder, LastComponent(names.given_name), match, FolderSearch::kListed);
  if (match.count > 1) return PhoneFileSearch::kAmbiguous;
  if (!present) return PhoneFileSearch::kMissing;
  names.phone_on_disk = match.first;
  FormBackupOnDisk(names);
  return PhoneFileSearch::kFound;
}

void ForgetPhoneFileNames(PhoneFileNames& names) {
  // The run renames, links and creates nothing in the folder but these two names (and names of
  // its own that no phone file's or backup's name can match: see FormBackupOnDisk's caller).
  if (names.phone_on_disk.chars[0] != '\0') {
    NoteEntryChanged(names.phone_on_disk.chars);
    NoteEntryChanged(names.backup_on_disk.chars);
  }
  SetListedFolderAside(names.folder);
  names = PhoneFileNames{};
}
