#include "support/name_matching.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/locale_text.h"
#include "support/file_name.h"
#include "support/text.h"

namespace {

Text255 FoldedText(const Text255& text) {
  Text255 folded;
  folded.bytes[0] = text.Length();
  for (std::size_t i = 1; i <= text.Length(); ++i) folded.bytes[i] = FoldedChar(text.At(i));
  return folded;
}

// One component looked for in one folder.
struct Search {
  const Folder* folder;
  WantedKind kind;
  Text255 wanted;  // folded
  DiskName exact;  // the wanted name in the locale's character set
  bool has_exact;  // false when it has no form there
  FolderMatch* match;
};

// The name as the file system takes it; false when a character has no form in the locale's
// character set, or the name would not be one zero-terminated string.
bool EncodeName(const Text255& text, DiskName& disk) {
  std::size_t length = 0;
  if (!EncodeLocaleText(text.Chars(), text.Length(), disk.chars, kDiskNameCapacity, length))
    return false;
  if (std::find(disk.chars, disk.chars + length, '\0') != disk.chars + length) return false;
  disk.chars[length] = '\0';
  return true;
}

// A name matches when its characters, folded, are the wanted ones; a name that does not
// decode, when its bytes are the wanted name's exact form.
bool NameMatches(const char* name, const Search& search) {
  const std::string_view bytes(name);
  // Every character takes a byte at least, in a folder's names as in the exact form: a name of
  // fewer bytes than the wanted name has characters matches neither way, and is not decoded.
  if (bytes.size() < search.wanted.Length()) return false;
  std::uint8_t chars[255];
  std::size_t count = 0;
  if (!DecodeLocaleText(bytes, chars, sizeof chars, count))
    return search.has_exact && bytes == search.exact.chars;
  if (count != search.wanted.Length()) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (FoldedChar(chars[i]) != search.wanted.At(i + 1)) return false;
  return true;
}

bool IsOfKind(const Folder& folder, const char* name, WantedKind wanted) {
  FileKind kind;
  if (!QueryFileKind(folder, name, kind)) return false;
  return kind == (wanted == WantedKind::kRegularFile ? FileKind::kRegular : FileKind::kDirectory);
}

void VisitEntry(const char* name, void* context) {
  Search& search = *static_cast<Search*>(context);
  if (!NameMatches(name, search) || !IsOfKind(*search.folder, name, search.kind)) return;
  if (search.match->count++ != 0) return;
  // A name that matched is no longer than the wanted name in the locale's set: it fits.
  const std::string_view bytes(name);
  std::memcpy(search.match->first.chars, bytes.data(), bytes.size() + 1);
}

bool IsDotComponent(const Text255& component) {
  return component == MakeText(".") || component == MakeText("..");
}

// The position of the name's last directory separator (1-based), 0 when it holds none.
std::size_t LastSeparator(const Text255& name) {
  std::size_t last = 0;
  for (std::size_t i = 1; i <= name.Length(); ++i)
    if (IsDirectorySeparator(name.At(i))) last = i;
  return last;
}

Search SearchFor(const Folder& folder, const Text255& component, WantedKind kind,
                 FolderMatch& match) {
  match = {};
  Search search{&folder, kind, FoldedText(component), {}, false, &match};
  search.has_exact = EncodeName(search.wanted, search.exact);
  return search;
}

// A name that is no entry's own may be one's short name, which is unique in its folder: asked
// when the entries were read and none matched.
void MatchShortName(const Search& search) {
  FolderMatch& match = *search.match;
  if (match.count != 0 || !search.has_exact ||
      !FindByShortName(*search.folder, search.exact.chars, match.first))
    return;
  match.count = IsOfKind(*search.folder, match.first.chars, search.kind) ? 1 : 0;
  if (match.count == 0) match = {};
}

// Where the folder's entries cannot be listed, only the exact folded spelling is asked for.
void MatchExactly(const Search& search) {
  *search.match = {};
  if (search.has_exact && IsOfKind(*search.folder, search.exact.chars, search.kind)) {
    search.match->count = 1;
    search.match->first = search.exact;
  }
}

// The listed folder: its entries' names back to back, and a table from the hash of each name's
// folded characters (KeyHash) to the entries, open addressing with linear probes. The storage is
// static and touched only as far as a folder fills it: the table's size is the power of two
// above twice the entries.
constexpr std::uint32_t kListedEntryCapacity = 1u << 19;
constexpr std::uint32_t kListedNameCapacity = 16u << 20;
constexpr std::uint32_t kSlotCapacity = 2 * kListedEntryCapacity;

struct ListedEntry {
  std::uint32_t name;  // its offset in listed_names, zero-terminated there
  std::uint32_t hash;  // KeyHash of its folded characters, or of its bytes when `raw`
  bool raw;            // the name does not decode: it matches only its exact bytes
  bool removed;
};

ListedEntry listed_entries[kListedEntryCapacity];
char listed_names[kListedNameCapacity];
std::uint32_t listed_slots[kSlotCapacity];  // an entry's index + 1; 0 is a free slot

constexpr int kChangedNameCapacity = 4;
struct Listing {
  bool valid = false;      // the entries of `folder` are read
  bool too_large = false;  // `folder` has more entries than the storage holds
  bool set_aside = false;  // `folder` is done with, and kept open for the next folder's test
  bool identity_known = false;
  Folder folder;
  FileIdentity identity;  // `folder`'s, once asked
  std::uint32_t entry_count = 0;
  std::uint32_t names_used = 0;
  std::uint32_t slot_mask = 0;
  int changed_count = 0;  // names to ask again, or kChangedNameCapacity + 1: read it again
  DiskName changed[kChangedNameCapacity];
};
Listing listing;

// FNV-1a, 32 bits.
std::uint32_t KeyHash(const std::uint8_t* bytes, std::size_t count, bool raw) {
  std::uint32_t hash = raw ? 0x9DC5811Cu : 0x811C9DC5u;
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x01000193u;
  return hash;
}

// The hash under which `name` is listed: of its characters folded, or of its bytes when it
// does not decode (`raw`). Names that match one wanted name have the same.
std::uint32_t NameHash(std::string_view name, bool& raw) {
  std::uint8_t chars[255];
  std::size_t count = 0;
  raw = !DecodeLocaleText(name, chars, sizeof chars, count);
  if (raw) return KeyHash(reinterpret_cast<const std::uint8_t*>(name.data()), name.size(), true);
  for (std::size_t i = 0; i < count; ++i) chars[i] = FoldedChar(chars[i]);
  return KeyHash(chars, count, false);
}

void PlaceInTable(std::uint32_t index) {
  std::uint32_t slot = listed_entries[index].hash & listing.slot_mask;
  while (listed_slots[slot] != 0) slot = (slot + 1) & listing.slot_mask;
  listed_slots[slot] = index + 1;
}

// The table sized for the entries (and as many again), every entry placed anew.
void RebuildTable() {
  std::uint32_t slots = 16;
  while (slots < 2 * listing.entry_count + 2) slots *= 2;
  listing.slot_mask = slots - 1;
  std::memset(listed_slots, 0, slots * sizeof listed_slots[0]);
  for (std::uint32_t i = 0; i < listing.entry_count; ++i)
    if (!listed_entries[i].removed) PlaceInTable(i);
}

// Appends `name`; false when the storage is full.
bool AddListedName(std::string_view name) {
  if (listing.entry_count == kListedEntryCapacity ||
      name.size() + 1 > kListedNameCapacity - listing.names_used)
    return false;
  ListedEntry& entry = listed_entries[listing.entry_count];
  entry.name = listing.names_used;
  entry.hash = NameHash(name, entry.raw);
  entry.removed = false;
  std::memcpy(listed_names + listing.names_used, name.data(), name.size());
  listed_names[listing.names_used + name.size()] = '\0';
  listing.names_used += static_cast<std::uint32_t>(name.size() + 1);
  ++listing.entry_count;
  return true;
}

void ListEntry(const char* name, void* context) {
  bool& fits = *static_cast<bool*>(context);
  if (fits) fits = AddListedName(name);
}

// Calls `visit` for each listed entry whose hash is `hash` (and kind of name `raw`).
template <typename Visit>
void ForEachWithHash(std::uint32_t hash, bool raw, Visit visit) {
  for (std::uint32_t slot = hash & listing.slot_mask; listed_slots[slot] != 0;
       slot = (slot + 1) & listing.slot_mask) {
    const std::uint32_t index = listed_slots[slot] - 1;
    const ListedEntry& entry = listed_entries[index];
    if (!entry.removed && entry.hash == hash && entry.raw == raw) visit(index);
  }
}

// The entry of exactly these bytes now present or not, in the listing as in the folder.
bool SetListedPresence(const char* name, bool present) {
  bool raw = false;
  const std::uint32_t hash = NameHash(name, raw);
  bool listed = false;
  ForEachWithHash(hash, raw, [&](std::uint32_t index) {
    if (std::strcmp(listed_names + listed_entries[index].name, name) != 0) return;
    if (present) {
      listed = true;
    } else {
      listed_entries[index].removed = true;
    }
  });
  if (!present || listed) return true;
  if (!AddListedName(name)) return false;
  if (2 * listing.entry_count + 2 > listing.slot_mask + 1) {
    RebuildTable();
  } else {
    PlaceInTable(listing.entry_count - 1);
  }
  return true;
}

void CloseListedFolder() {
  if (listing.set_aside) CloseFolder(listing.folder);
  listing = {};
}

// Reads `folder`'s entries into the listing; false when it cannot be read to its end (the
// listing is then empty) or holds more than the storage (too_large).
bool ReadListing(const Folder& folder) {
  CloseListedFolder();
  listing.folder = folder;
  bool fits = true;
  if (!VisitFolder(folder, ListEntry, &fits)) {
    listing = {};
    return false;
  }
  if (!fits) {
    listing = {};
    listing.folder = folder;
    listing.too_large = true;
    return false;
  }
  RebuildTable();
  listing.valid = true;
  return true;
}

// The run's own changes since the folder was read, asked again; false when they cannot be.
bool ApplyChanges(const Folder& folder) {
  if (listing.changed_count > kChangedNameCapacity) return false;
  for (int i = 0; i < listing.changed_count; ++i) {
    bool present = false;
    if (!QueryEntryPresent(folder, listing.changed[i].chars, present) ||
        !SetListedPresence(listing.changed[i].chars, present))
      return false;
  }
  listing.changed_count = 0;
  return true;
}

// The set-aside folder's listing taken over by `folder` when both are the same folder; false
// when they are not, or that cannot be told.
bool TakeOverListing(const Folder& folder) {
  if (!listing.identity_known)
    listing.identity_known = QueryFolderIdentity(listing.folder, listing.identity);
  FileIdentity identity;
  if (!listing.identity_known || !QueryFolderIdentity(folder, identity) ||
      identity.device != listing.identity.device || identity.number != listing.identity.number ||
      !ApplyChanges(folder))
    return false;
  CloseFolder(listing.folder);
  listing.folder = folder;
  listing.set_aside = false;
  return true;
}

// The listing of `folder` up to date: kept, taken over or read. False when it cannot be read
// (too_large tells whether it was too large).
bool ListingReady(const Folder& folder) {
  if (!listing.set_aside && listing.folder.handle == folder.handle &&
      (listing.valid || listing.too_large)) {
    if (listing.too_large) return false;
    if (ApplyChanges(folder)) return true;
  } else if (listing.set_aside && listing.valid && TakeOverListing(folder)) {
    return true;
  }
  return ReadListing(folder);
}

}  // namespace

std::uint8_t FoldedChar(std::uint8_t c) {
  if (!LocaleTextIsAscii()) return UpperChar(c);
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 0x20) : c;
}

void MatchInFolder(const Folder& folder, const Text255& component, WantedKind kind,
                   FolderMatch& match) {
  Search search = SearchFor(folder, component, kind, match);
  if (VisitFolder(folder, VisitEntry, &search)) return MatchShortName(search);
  MatchExactly(search);
}

void MatchInListedFolder(const Folder& folder, const Text255& component, WantedKind kind,
                         FolderMatch& match) {
  const bool ready = ListingReady(folder);
  if (listing.too_large) return MatchInFolder(folder, component, kind, match);
  Search search = SearchFor(folder, component, kind, match);
  if (!ready) return MatchExactly(search);
  const auto visit = [&](std::uint32_t index) {
    VisitEntry(listed_names + listed_entries[index].name, &search);
  };
  ForEachWithHash(KeyHash(search.wanted.Chars(), search.wanted.Length(), false), false, visit);
  if (search.has_exact) {
    const std::string_view exact(search.exact.chars);
    ForEachWithHash(
        KeyHash(reinterpret_cast<const std::uint8_t*>(exact.data()), exact.size(), true), true,
        visit);
  }
  MatchShortName(search);
}

void SetListedFolderAside(Folder& folder) {
  if (folder.handle >= 0 && !listing.set_aside && listing.folder.handle == folder.handle &&
      listing.valid) {
    listing.set_aside = true;
  } else {
    CloseFolder(folder);
  }
  folder = Folder{};
}

void ForgetListedFolder() {
  CloseListedFolder();
}

void NoteEntryChanged(const char* name) {
  if (!listing.valid || listing.changed_count > kChangedNameCapacity) return;
  for (int i = 0; i < listing.changed_count; ++i)
    if (std::strcmp(listing.changed[i].chars, name) == 0) return;
  if (listing.changed_count == kChangedNameCapacity) {
    listing.changed_count = kChangedNameCapacity + 1;
    return;
  }
  const std::size_t size = std::strlen(name);
  if (size > kDiskNameCapacity) return;
  std::memcpy(listing.changed[listing.changed_count++].chars, name, size + 1);
}

NameMatch OpenNamedFolder(const Text255& name, Folder& folder) {
  const std::size_t last_separator = LastSeparator(name);
  Folder current;
  std::size_t used = 0;
  if (!OpenStartFolder(name.Chars(), name.Length(), current, used)) return NameMatch::kMissing;
  for (std::size_t start = used + 1; start < last_separator;) {
    std::size_t end = start;
    while (end < last_separator && !IsDirectorySeparator(name.At(end))) ++end;
    const Text255 component = MakeCountedString<255>(name.Chars() + start - 1, end - start);
    start = end + 1;
    if (component.Length() == 0) continue;
    FolderMatch match;
    bool opened = false;
    Folder next;
    if (IsDotComponent(component)) {
      opened = OpenSubfolder(current, component.Length() == 1 ? "." : "..", next);
    } else {
      MatchInFolder(current, component, WantedKind::kFolder, match);
      if (match.count > 1) {
        CloseFolder(current);
        return NameMatch::kAmbiguous;
      }
      opened = match.count == 1 && OpenSubfolder(current, match.first.chars, next);
    }
    CloseFolder(current);
    if (!opened) return NameMatch::kMissing;
    current = next;
  }
  folder = current;
  return NameMatch::kFound;
}

Text255 LastComponent(const Text255& name) {
  const std::size_t last_separator = LastSeparator(name);
  return MakeCountedString<255>(name.Chars() + last_separator, name.Length() - last_separator);
}
