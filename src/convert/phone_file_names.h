// The names of the phone file and of its backup, each formed once.
//
// The console shows PhoneFileName and BackupName: upper case, code page 437, the whole path as
// the user gave it. They are looked up in the spelling the user gave (names match ignoring
// case as FoldedChar folds, which in the C locale is not code page 437's upper-casing). The
// file system knows the two files as entries of the phone file's folder, which is opened once
// for the whole file's run and read once for both names (and in a batch, once for every name
// in it): the phone file under the spelling its entry has, the backup under the same spelling
// with the extension old (for fon) or OLD.
#pragma once

#include "base/counted_string.h"
#include "platform/file_system.h"

struct PhoneFileNames {
  Text255 phone_file_name;  // PhoneFileName
  Text255 backup_name;      // BackupName: PhoneFileName with the extension OLD
  Text255 given_name;       // PhoneFileName as the user spelt it, before upper-casing
  Folder folder;            // the folder of both; open once OpenPhoneFolder found it
  bool folder_ambiguous = false;
  DiskName phone_on_disk;   // the phone file's entry in `folder`, once FindPhoneFile found it
  DiskName backup_on_disk;  // the backup's entry in `folder`
};

// Forms both shown names from the name as given, with its extension FON.
void NamePhoneFile(PhoneFileNames& names, const Text255& given_name);

// Opens the folder that PhoneFileName names, matching its folders ignoring case.
void OpenPhoneFolder(PhoneFileNames& names);

// The backup test: true when a regular file bears BackupName in the folder, in any letter case.
bool BackupPresent(PhoneFileNames& names);

// The phone file test: the one regular file in the folder that bears PhoneFileName, in any
// letter case. On kFound the names on disk of both files are formed.
enum class PhoneFileSearch { kFound, kMissing, kAmbiguous };
PhoneFileSearch FindPhoneFile(PhoneFileNames& names);

// Done with the file: its folder closed (or kept for the batch's next name, with the two names
// the run may have changed in it asked again then), and the names forgotten.
void ForgetPhoneFileNames(PhoneFileNames& names);
