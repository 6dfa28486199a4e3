// The durable replace (replace_file.h) on Linux, through the file layer's system calls
// (system_calls.h), so that the test plan reaches every step.
//
// Where the file system can exchange two names (renameat2 with RENAME_EXCHANGE: ext4, xfs,
// btrfs, tmpfs), the new file and the file at the name swap names in one step; the displaced
// file, now under the temporary name, is then proven to be the one that was found (one open and
// one status of it, its bytes, its backup name), and its temporary name removed. Not proven, the
// two names are exchanged back. Elsewhere (NFS, some FUSE file systems) the file at the name is
// moved to a private name of the run and proven there, and the new file is linked into place,
// which refuses a name that another program took meanwhile: no name that another program may
// have changed is ever removed or overwritten.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/system_calls.h"
#include "platform/pending_io_error.h"
#include "platform/system_error_text.h"

namespace {

int DescriptorOf(const Folder& folder) {
  return static_cast<int>(folder.handle);
}

// The longest name of an entry on Linux file systems (NAME_MAX), in bytes.
constexpr std::size_t kLongestName = 255;

// "." + name + suffix: hidden, and with the extension tmp never a phonebook's name nor one that
// a *.fon pattern picks. A name too long for that keeps its first bytes and a hash of the whole
// name, so that two long names never share a temporary name.
void FormTemporaryName(const char* name, const char* suffix, DiskName& formed) {
  const std::size_t length = std::strlen(name), suffix_length = std::strlen(suffix);
  char hash_text[10] = {};
  std::size_t kept = length;
  if (1 + length + suffix_length > kLongestName) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < length; ++i)
      hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    hash_text[0] = '~';
    for (int i = 0; i < 8; ++i) hash_text[1 + i] = "0123456789abcdef"[(hash >> (28 - 4 * i)) & 0xF];
    kept = kLongestName - 1 - 9 - suffix_length;
  }
  char* out = formed.chars;
  *out++ = '.';
  std::memcpy(out, name, kept);
  out += kept;
  std::memcpy(out, hash_text, std::strlen(hash_text));
  out += std::strlen(hash_text);
  std::memcpy(out, suffix, suffix_length + 1);
}

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the entry `name` only while it is still `expected`: a second name, or this run's own
// file, never what another program put there meanwhile.
bool RemoveIfStill(int folder, const char* name, const struct stat& expected) {
  struct stat now {};
  return SysLinkStatus(folder, name, now) == 0 && SameEntry(now, expected) &&
         SysUnlink(folder, name) == 0;
}

// Removes `second` when it is a second name of the file that bears `name`; false when it is
// not, and is left.
bool RemoveSecondName(int folder, const char* second, const char* name) {
  struct stat kept {};
  return SysLinkStatus(folder, name, kept) == 0 && RemoveIfStill(folder, second, kept);
}

// Makes the folder's entries durable, as SyncFolder does (file_system.h).
void SyncEntries(int folder) {
  Folder open;
  open.handle = folder;
  SyncFolder(open);
}

// A temporary file that no run holds locked was left by a run that was killed: it is removed
// (the name is this program's own). One that a live run holds is left, and the create fails.
bool RemoveStale(int folder, const char* name) {
  const int descriptor = SysOpenFile(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    // A symbolic link at the name is removed as a link: nothing it leads to is touched.
    const bool link = errno == ELOOP && SysUnlink(folder, name) == 0;
    errno = EEXIST;
    return link;
  }
  struct stat held {};
  const bool stale = SysFileStatus(descriptor, held) == 0 &&
                     SysLock(descriptor, LOCK_EX | LOCK_NB) == 0;
  if (stale) RemoveIfStill(folder, name, held);
  SysClose(descriptor);
  errno = EEXIST;
  return stale;
}

// Owner and group as far as the process may set them: another user's file, converted by root,
// stays its owner's; a user may still give it a group of their own. Neither is a failure.
void GiveOwner(int descriptor, const FileProtection& protection) {
  constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
  if (protection.owner == kNone && protection.group == kNone) return;
  if (SysSetOwner(descriptor, protection.owner, protection.group) == 0) return;
  SysSetOwner(descriptor, static_cast<uid_t>(-1), protection.group);
}

// The file's bytes are compared in blocks of this static storage; a phonebook takes one read.
alignas(8) std::uint8_t compared[32768];

// A call of the proof that failed tells that the name holds another file, or, where the system
// could not make the call (no descriptor left, no memory, an I/O error), nothing of the file at
// all: that failure is recorded, and the file is not taken for another program's.
bool TellsOfTheFile(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENXIO:
    case EISDIR:
    case ENODEV:
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EWOULDBLOCK:
      return true;
    default:
      return false;
  }
}

bool ProofCallFailed() {
  if (!TellsOfTheFile(errno)) RecordSystemError();
  return false;
}

bool HoldsBytes(int descriptor, const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t got = SysRead(descriptor, compared, std::min(sizeof compared, size - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ProofCallFailed();
    if (got == 0 || std::memcmp(compared, bytes + done, static_cast<std::size_t>(got)) != 0)
      return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

Placement Placed(int folder, PlaceOutcome outcome) {
  SyncEntries(folder);
  Placement placement;
  placement.outcome = outcome;
  return placement;
}

// The name is free: the new file takes it only while it is (a no-replace rename, or a link,
// which refuses a taken name as well).
Placement TakeFreeName(int folder, NewFile& file, const char* name) {
  Placement placement;
  if (SysRenameNoReplace(folder, file.temporary.chars, name) == 0) {
    file.own = false;
    return Placed(folder, PlaceOutcome::kPlaced);
  }
  if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
    RecordSystemError();
    return placement;
  }
  if (errno == EINVAL || errno == ENOSYS) {
    // The temporary name, a second name of the new file then, goes when the file is closed.
    if (SysLink(folder, file.temporary.chars, name) == 0) return Placed(folder, PlaceOutcome::kPlaced);
    if (errno != EEXIST) {
      RecordSystemError();
      return placement;
    }
  }
  placement.outcome = PlaceOutcome::kTaken;
  return placement;
}

// The names have been exchanged: the displaced file bears the temporary name.
Placement ProveExchanged(const Folder& folder, NewFile& file, const char* name,
                         const ReplacedFile& replaced) {
  const int at = DescriptorOf(folder);
  file.own = false;
  const bool holds = NameHoldsFile(folder, file.temporary.chars, replaced);
  const std::uint16_t proof_failure = TakePendingIoError();
  if (holds) {
    // The replaced file keeps its backup name alone. A temporary name that cannot be removed is
    // left for the next run to remove.
    const int removed = SysUnlink(at, file.temporary.chars);
    const std::uint16_t removal_failure = removed == 0 ? 0 : static_cast<std::uint16_t>(errno);
    Placement placement = Placed(at, PlaceOutcome::kPlaced);
    placement.removal_failure = removal_failure;
    return placement;
  }
  // Another file than the one found, or one that could not be proven: it gets its name back, the
  // new file its temporary name.
  Placement placement;
  placement.outcome = PlaceOutcome::kChanged;
  placement.proof_failure = proof_failure;
  if (SysExchange(at, file.temporary.chars, name) != 0) {
    placement.put_back_failure = static_cast<std::uint16_t>(errno);
  } else {
    file.own = true;
    // A backup name that is a second name of the file now back at the name was made by this
    // run: it goes. One of any other file is the only name left of the file that was found. A
    // file that could not be proven is most likely the one found: it keeps its backup name.
    if (replaced.backup != nullptr && proof_failure == 0)
      placement.backup_kept = !RemoveSecondName(at, replaced.backup, name);
  }
  SyncEntries(at);
  return placement;
}

// Frees the run's private name `aside` of what a killed run left there: a symbolic link, or a
// second name of a file, goes. The only name of a file is left, and false with EEXIST: it is the
// phonebook of a run killed while its name was free, whose backup name was deleted since.
bool FreeAside(int folder, const char* aside) {
  struct stat left {};
  if (SysLinkStatus(folder, aside, left) != 0) return errno == ENOENT;
  if (S_ISLNK(left.st_mode) || (S_ISREG(left.st_mode) && left.st_nlink > 1)) {
    RemoveIfStill(folder, aside, left);
    return true;
  }
  errno = EEXIST;
  return false;
}

// No exchange of names here, but hard links (the backup is one): the file at the name moves to
// the run's private name, is proven there, and the new file is linked into the name, which
// fails rather than replace what another program put there meanwhile. From the move to the link
// the name is free; the replaced file bears its backup name all the while.
Placement MoveAsideAndLink(const Folder& folder, NewFile& file, const char* name,
                           const ReplacedFile& replaced) {
  const int at = DescriptorOf(folder);
  Placement placement;
  // The private name is the run's own; what a run that was killed left there goes, unless it
  // is all that is left of a file (FreeAside).
  int moved = SysRenameNoReplace(at, name, file.aside.chars);
  if (moved != 0 && errno == EEXIST && FreeAside(at, file.aside.chars))
    moved = SysRenameNoReplace(at, name, file.aside.chars);
  else if (moved != 0 && errno != EEXIST && FreeAside(at, file.aside.chars))
    moved = SysRenameReplacing(at, name, file.aside.chars);  // no no-replace rename here
  if (moved != 0) {
    RecordSystemError();
    return placement;
  }
  if (!NameHoldsFile(folder, file.aside.chars, replaced)) {
    placement.outcome = PlaceOutcome::kChanged;
    placement.proof_failure = TakePendingIoError();
    if (SysLink(at, file.aside.chars, name) != 0) {
      placement.put_back_failure = static_cast<std::uint16_t>(errno);
    } else {
      SysUnlink(at, file.aside.chars);
      if (placement.proof_failure == 0)
        placement.backup_kept = !RemoveSecondName(at, replaced.backup, name);
    }
    SyncEntries(at);
    return placement;
  }
  if (SysLink(at, file.temporary.chars, name) == 0) {
    SysUnlink(at, file.aside.chars);  // a second name of the backup, proven so
    return Placed(at, PlaceOutcome::kPlaced);
  }
  if (errno == EEXIST) {
    placement.outcome = PlaceOutcome::kTaken;  // the replaced file keeps its backup name
    SysUnlink(at, file.aside.chars);
  } else {
    RecordSystemError();
    // The replaced file gets its name back, if nothing took it.
    if (SysLink(at, file.aside.chars, name) == 0) SysUnlink(at, file.aside.chars);
  }
  SyncEntries(at);
  return placement;
}

}  // namespace

// Why the last link of a backup name could not be made, for MoveToBackupName's message where
// the rename that never replaces is missing too.
int no_link_reason = EPERM;

void LinkBackupName(const Folder& folder, const char* name, const char* backup, bool& no_links) {
  no_links = false;
  if (SysLink(DescriptorOf(folder), name, backup) == 0) return;
  // No hard link: the file system has none (EPERM, EOPNOTSUPP, ENOSYS), the kernel's rule for
  // links in shared folders refuses one to this user (EPERM), or the file has too many (EMLINK).
  const int link_failure = errno;
  if (link_failure != EPERM && link_failure != EOPNOTSUPP && link_failure != ENOSYS &&
      link_failure != EMLINK)
    return RecordSystemError();
  no_link_reason = link_failure;
  no_links = true;
}

void MoveToBackupName(const Folder& folder, const char* name, const char* backup) {
  if (SysRenameNoReplace(DescriptorOf(folder), name, backup) == 0) return;
  if (errno == EINVAL || errno == ENOSYS) errno = no_link_reason;  // neither: the link's reason
  RecordSystemError();
}

bool NameHoldsFile(const Folder& folder, const char* name, const ReplacedFile& replaced) {
  const int at = DescriptorOf(folder);
  const int descriptor = SysOpenFile(at, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return ProofCallFailed();
  struct stat status {};
  bool holds = SysFileStatus(descriptor, status) == 0 ? S_ISREG(status.st_mode) : ProofCallFailed();
  if (holds) {
    const FileIdentity identity = IdentityOf(status);
    holds = replaced.whole_identity ? identity == replaced.identity
                                    : identity.device == replaced.identity.device &&
                                          identity.number == replaced.identity.number;
  }
  if (holds && replaced.bytes != nullptr)
    holds = HoldsBytes(descriptor, replaced.bytes, replaced.size);
  SysClose(descriptor);
  if (holds && replaced.backup != nullptr) {
    struct stat entry {}, backup {};
    holds = SysLinkStatus(at, name, entry) == 0 && SysLinkStatus(at, replaced.backup, backup) == 0
                ? SameEntry(entry, backup)
                : ProofCallFailed();
  }
  return holds;
}

// Locked while it lives, so that a later run tells this file from one left by a killed run.
// Owner first, as a change of owner clears the set-user-ID bit that a mode may carry; the mode
// given at the create (0600) is only the narrowest one until the permission bits are set: the
// umask narrows that, while the old file's bits are to be copied exactly.
void CreateNewFile(NewFile& file, const Folder& folder, const char* name,
                   const FileProtection& protection) {
  const int at = DescriptorOf(folder);
  FormTemporaryName(name, ".fonconv-new.tmp", file.temporary);
  FormTemporaryName(name, ".fonconv-old.tmp", file.aside);
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int descriptor = SysCreateFile(at, file.temporary.chars, kFlags, 0600);
  if (descriptor < 0 && errno == EEXIST && RemoveStale(at, file.temporary.chars))
    descriptor = SysCreateFile(at, file.temporary.chars, kFlags, 0600);
  if (descriptor < 0) return RecordSystemError();
  file.file.descriptor = descriptor;
  file.own = true;
  SysLock(descriptor, LOCK_EX | LOCK_NB);  // a file system without locks: no failure
  GiveOwner(descriptor, protection);
  if (SysSetMode(descriptor, protection.permissions & 0777) != 0) RecordSystemError();
}

void FinishNewFile(NewFile& file) {
  SyncRecordFile(file.file);
}

Placement PlaceNewFile(NewFile& file, const Folder& folder, const char* name,
                       const ReplacedFile& replaced) {
  const int at = DescriptorOf(folder);
  if (replaced.absent) return TakeFreeName(at, file, name);
  if (SysExchange(at, file.temporary.chars, name) == 0)
    return ProveExchanged(folder, file, name, replaced);
  if (errno != EINVAL && errno != ENOSYS) {
    RecordSystemError();
    return Placement{};
  }
  if (replaced.backup != nullptr) return MoveAsideAndLink(folder, file, name, replaced);
  // Nothing of the replaced file is kept (fonbuild's --force): the one-step rename replacing it.
  if (SysRenameReplacing(at, file.temporary.chars, name) != 0) {
    RecordSystemError();
    return Placement{};
  }
  file.own = false;
  return Placed(at, PlaceOutcome::kPlaced);
}

void CloseNewFile(NewFile& file, const Folder& folder) {
  if (file.file.descriptor < 0) return;
  if (file.own) {
    struct stat held {};
    if (SysFileStatus(static_cast<int>(file.file.descriptor), held) == 0)
      RemoveIfStill(DescriptorOf(folder), file.temporary.chars, held);
    file.own = false;
  }
  CloseRecordFile(file.file);
}
