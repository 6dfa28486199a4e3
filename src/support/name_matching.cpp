#include "support/name_matching.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/locale_text.h"
#include "support/file_name.h"
#include "support/text.h"

namespace {

// One component looked for in one folder.
struct Search {
  const Folder* folder;
  WantedKind kind;
  Text255 wanted;  // upper case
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

// A name matches when its characters, upper-cased, are the wanted ones; a name that does not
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
    if (UpperChar(chars[i]) != search.wanted.At(i + 1)) return false;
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

}  // namespace

void MatchInFolder(const Folder& folder, const Text255& component, WantedKind kind,
                   FolderMatch& match) {
  match = {};
  Search search{&folder, kind, UpperText(component), {}, false, &match};
  search.has_exact = EncodeName(search.wanted, search.exact);
  if (VisitFolder(folder, VisitEntry, &search)) {
    // A name that is no entry's own may be one's short name, which is unique in its folder.
    if (match.count == 0 && search.has_exact &&
        FindByShortName(folder, search.exact.chars, match.first)) {
      match.count = IsOfKind(folder, match.first.chars, kind) ? 1 : 0;
      if (match.count == 0) match = {};
    }
    return;
  }
  match = {};
  if (search.has_exact && IsOfKind(folder, search.exact.chars, kind)) {
    match.count = 1;
    match.first = search.exact;
  }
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
