// The one durable replace: how every program writes a file in place of another (fonconv's
// converted phonebook, fonbuild's output). The new file is written whole under a temporary name
// in the same folder and synced; the file it replaces keeps its name until the new file takes
// that name in one step, which also proves that what it displaced is the file the run found
// there. At every instant, a kill or a power loss included, the name holds either the file that
// was there or the whole new file. Every operation records a failure in PendingIoError.
//
// fonconv:  LinkBackupName, SyncFolder, CreateNewFile, WriteRecord..., FinishNewFile,
//           PlaceNewFile, CloseNewFile; where the file system has no hard links,
//           CreateNewFile, WriteRecord..., FinishNewFile, MoveToBackupName, SyncFolder,
//           PlaceNewFile, CloseNewFile.
// fonbuild: CreateNewFile, WriteRecord..., FinishNewFile, PlaceNewFile, CloseNewFile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/record_file.h"

// Gives the file `name` of `folder` the second name `backup`, which must be free, and keeps its
// own: a hard link. Where the file system has no hard links (or refuses one to this user),
// `no_links` is set, nothing is done and nothing recorded: the file is to be renamed to `backup`
// by MoveToBackupName once the new file is written.
void LinkBackupName(const Folder& folder, const char* name, const char* backup, bool& no_links);

// Renames the file `name` of `folder` to `backup`, never replacing a taken name: the backup
// name where LinkBackupName found no hard links. The name is free then until PlaceNewFile fills
// it. A file system that can neither link nor rename without replacing fails it, with the
// link's reason.
void MoveToBackupName(const Folder& folder, const char* name, const char* backup);

// The file a name must hold for the new file to take its place: as the run found it.
struct ReplacedFile {
  bool absent = false;  // nothing bears the name: the new file takes it only while it is free
  FileIdentity identity;       // the file as one open and one status of it gave it
  bool whole_identity = true;  // its size and time compared too, not only device and number
  const std::uint8_t* bytes = nullptr;  // what was read of it, compared byte for byte; or none
  std::size_t size = 0;
  const char* backup = nullptr;  // a second name of it, which the replace leaves; or none
};

// True when `name` in `folder` holds the file `replaced` describes: one open and one status of
// it give the same identity, its first bytes are those read, and the backup (if any) is a
// second name of it. The proof that a moved file is the one that was read. False also when a
// call that the proof needs could not be made for a cause that tells nothing of the file (no
// descriptor left, no memory, an I/O error): on Linux that failure is then recorded
// (PendingIoError).
bool NameHoldsFile(const Folder& folder, const char* name, const ReplacedFile& replaced);

// A new file on its way to its name.
struct NewFile {
  RecordFile file;    // open for writing once created
  DiskName temporary;  // the name it is written under (hidden, never a phonebook's name)
  DiskName aside;      // where the replaced file is moved where names cannot be exchanged
  bool own = false;    // the temporary name holds this run's new file
};

// Creates the new file for `name` in `folder`, exclusively and following no link, under a
// temporary name in the same folder, readable and writable by its owner alone (0600); then gives
// it the owner and group of `protection` where the process may give them, and its permission
// bits: the 0777 bits alone, never set-user-ID, set-group-ID or sticky (failing when they cannot
// be set). A temporary file of that name left by a run that was killed is removed first; one
// that a live run is writing is not, and the create fails.
void CreateNewFile(NewFile& file, const Folder& folder, const char* name,
                   const FileProtection& protection);

// Makes the written bytes survive a power loss.
void FinishNewFile(NewFile& file);

enum class PlaceOutcome {
  kPlaced,   // the new file bears the name; what it replaced keeps only its backup name
  kChanged,  // the name held another file than `replaced`, or one not proven: it keeps or gets
             // back the name
  kTaken,    // the freed name was taken meanwhile: what took it is left alone
  kFailed,   // a call failed (pending): the name holds what it held
};
struct Placement {
  PlaceOutcome outcome = PlaceOutcome::kFailed;
  std::uint16_t put_back_failure = 0;  // kChanged: why the other file did not get its name back
  // kChanged: why the file at the name could not be proven (nothing is known of it, and it
  // keeps its backup name), or 0 when it proved to be another file.
  std::uint16_t proof_failure = 0;
  // kChanged: the backup name is left, as the only name of the file that was found (another
  // program put its file at the name after the backup name was made).
  bool backup_kept = false;
  // kPlaced: why the temporary name of the displaced file could not be removed (it then holds
  // a second name of the backup, or, with no backup, the replaced file), or 0.
  std::uint16_t removal_failure = 0;
  // A temporary name of the run that holds the replaced file and stays (removal_failure, or a
  // failed placement that could not give the replaced file its name back), or none.
  const char* left_name = nullptr;
};

// Puts the finished new file at `name` in one step, and the folder's entries on the disk.
Placement PlaceNewFile(NewFile& file, const Folder& folder, const char* name,
                       const ReplacedFile& replaced);

// Closes the new file; where it did not take its name, its temporary name is removed.
void CloseNewFile(NewFile& file, const Folder& folder);
