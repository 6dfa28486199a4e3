// The names of the phone file and of its backup, each formed once.
//
// The console shows PhoneFileName and BackupName: upper case, code page 437, the whole path as
// the user gave it. The file system knows the two files as entries of the phone file's folder,
// which is opened once for the whole run: the phone file under the spelling its entry has, the
// backup under the same spelling with the extension old (for fon) or OLD.
#pragma once

#include "base/counted_string.h"
#include "platform/file_system.h"

struct PhoneFileNames {
  Text255 phone_file_name;  // PhoneFileName
  Text255 backup_name;      // BackupName: PhoneFileName with the extension OLD
  Folder folder;            // the folder of both; open once OpenPhoneFolder found it
  bool folder_ambiguous = false;
  DiskName phone_on_disk;   // the phone file's entry in `folder`, once FindPhoneFile found it
  DiskName backup_on_disk;  // the backup's entry in `folder`
};

// Forms both shown names from PhoneFileName.
void NamePhoneFile(PhoneFileNames& names, const Text255& phone_file_name);

// Opens the folder that PhoneFileName names, matching its folders ignoring case.
void OpenPhoneFolder(PhoneFileNames& names);

// The backup test: true when a regular file bears BackupName in the folder, in any letter case.
bool BackupPresent(PhoneFileNames& names);

// The phone file test: the one regular file in the folder that bears PhoneFileName, in any
// letter case. On kFound the names on disk of both files are formed.
enum class PhoneFileSearch { kFound, kMissing, kAmbiguous };
PhoneFileSearch FindPhoneFile(PhoneFileNames& names);
