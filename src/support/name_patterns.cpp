#include "support/name_patterns.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/file_system.h"
#include "platform/locale_text.h"
#include "support/file_name.h"
#include "support/name_matching.h"
#include "support/text.h"

namespace {

// A match: the name that matched in code page 437, its upper-case form for the order, and the
// name as the folder spells it.
struct Match {
  Text255 name;
  Text255 upper;
  std::size_t disk_at = 0;  // in disk_names
};
Match matches[kMostPatternMatches];
Match* order[kMostPatternMatches];
// Every match's name on disk, zero-terminated, one after another.
char disk_names[kMostPatternMatches * 64];
std::size_t disk_used = 0;
std::size_t folder_length = 0;  // the pattern's folders, its separator included
Text255 last_pattern;

struct Search {
  const Folder* folder;
  Text255 wanted;  // the last component, upper case
  PatternMatches* result;
};

// Whether the upper-case `name` matches the upper-case `pattern`: each * stands for any
// characters, each ? for one. A * that failed gives way to the next try one character further.
bool Matches(const Text255& pattern, const Text255& name) {
  std::size_t p = 1, n = 1, star = 0, star_n = 0;
  while (n <= name.Length()) {
    if (p <= pattern.Length() && pattern.At(p) == '*') {
      star = p++;
      star_n = n;
    } else if (p <= pattern.Length() && (pattern.At(p) == '?' || pattern.At(p) == name.At(n))) {
      ++p;
      ++n;
    } else if (star != 0) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p <= pattern.Length() && pattern.At(p) == '*') ++p;
  return p > pattern.Length();
}

// The name in code page 437; false when it does not decode.
bool Decoded(const char* name, Text255& text) {
  std::uint8_t chars[255];
  std::size_t count = 0;
  if (!DecodeLocaleText(name, chars, sizeof chars, count)) return false;
  text = MakeCountedString<255>(chars, count);
  return true;
}

void Keep(const Search& search, const char* disk_name, const Text255& matched) {
  PatternMatches& result = *search.result;
  if (folder_length + matched.Length() > Text255::kCapacity) {
    result.too_long = true;
    return;
  }
  const std::size_t size = std::strlen(disk_name) + 1;
  if (result.count == kMostPatternMatches || size > sizeof disk_names - disk_used) {
    result.too_many = true;
    return;
  }
  Match& match = matches[result.count];
  match.name = matched;
  match.upper = UpperText(matched);
  match.disk_at = disk_used;
  std::memcpy(disk_names + disk_used, disk_name, size);
  disk_used += size;
  order[result.count] = &match;
  ++result.count;
}

void VisitEntry(const char* name, const char* short_name, void* context) {
  const Search& search = *static_cast<Search*>(context);
  if (search.result->too_many || search.result->too_long) return;
  Text255 own, alias;
  const Text255* matched = nullptr;
  if (Decoded(name, own) && Matches(search.wanted, UpperText(own))) {
    matched = &own;
  } else if (short_name != nullptr && Decoded(short_name, alias) &&
             Matches(search.wanted, UpperText(alias))) {
    matched = &alias;
  }
  FileKind kind;
  if (matched == nullptr || !QueryFileKind(*search.folder, name, kind) ||
      kind != FileKind::kRegular)
    return;
  Keep(search, name, *matched);
}

bool Before(const Match* a, const Match* b) {
  if (a->upper != b->upper) return std::lexicographical_compare(
      a->upper.Chars(), a->upper.Chars() + a->upper.Length(), b->upper.Chars(),
      b->upper.Chars() + b->upper.Length());
  return std::strcmp(disk_names + a->disk_at, disk_names + b->disk_at) < 0;
}

}  // namespace

bool HoldsWildcard(const Text255& name) {
  for (std::size_t i = name.Length(); i >= 1 && !IsDirectorySeparator(name.At(i)); --i)
    if (name.At(i) == '*' || name.At(i) == '?') return true;
  return false;
}

void ExpandPattern(const Text255& pattern, PatternMatches& result) {
  result = {};
  disk_used = 0;
  last_pattern = pattern;
  const Text255 last = LastComponent(pattern);
  folder_length = pattern.Length() - last.Length();
  Folder folder;
  if (OpenNamedFolder(pattern, folder) != NameMatch::kFound) return;
  Search search{&folder, UpperText(last), &result};
  const bool read = VisitFolderNames(folder, VisitEntry, &search);
  CloseFolder(folder);
  // A folder that cannot be read to its end has no list of matches to give.
  if (!read || result.too_many || result.too_long) {
    result.count = 0;
    return;
  }
  std::sort(order, order + result.count, Before);
}

Text255 MatchedName(std::size_t index) {
  Text255 name = MakeCountedString<255>(last_pattern.Chars(), folder_length);
  const Text255& matched = order[index]->name;
  for (std::size_t i = 1; i <= matched.Length(); ++i) name.Append(matched.At(i));
  return name;
}

const char* MatchedDiskName(std::size_t index) {
  return disk_names + order[index]->disk_at;
}
