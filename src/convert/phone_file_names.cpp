#include "convert/phone_file_names.h"

#include <cstring>
#include <string_view>

#include "support/file_name.h"
#include "support/file_present.h"
#include "support/name_matching.h"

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

}  // namespace

void NamePhoneFile(PhoneFileNames& names, const Text255& phone_file_name) {
  names.phone_file_name = phone_file_name;
  names.backup_name = ReplaceExtension(phone_file_name, MakeText("OLD"));
}

void OpenPhoneFolder(PhoneFileNames& names) {
  names.folder_ambiguous =
      OpenNamedFolder(names.phone_file_name, names.folder) == NameMatch::kAmbiguous;
}

bool BackupPresent(PhoneFileNames& names) {
  return FolderIsOpen(names.folder) && FilePresent(names.folder, LastComponent(names.backup_name));
}

PhoneFileSearch FindPhoneFile(PhoneFileNames& names) {
  if (!FolderIsOpen(names.folder)) {
    return names.folder_ambiguous ? PhoneFileSearch::kAmbiguous : PhoneFileSearch::kMissing;
  }
  FolderMatch match;
  const bool present = FilePresent(names.folder, LastComponent(names.phone_file_name), match);
  if (match.count > 1) return PhoneFileSearch::kAmbiguous;
  if (!present) return PhoneFileSearch::kMissing;
  names.phone_on_disk = match.first;
  FormBackupOnDisk(names);
  return PhoneFileSearch::kFound;
}
