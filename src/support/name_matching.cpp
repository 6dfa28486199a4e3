#include "support/name_matching.h"

#include <cstring>

#include "platform/fault_seam.h"
#include "support/text.h"

namespace {

// What a search of one directory found for one component.
struct VariantSearch {
  Text255 wanted;         // the component, upper-cased
  const char* directory;  // zero-terminated, "." for the current one
  bool check_kinds;       // look whether any variant is a regular file
  int count = 0;
  char first[256] = {};
  bool any_regular = false;
};

void VisitEntry(const char* name, void* context) {
  VariantSearch& search = *static_cast<VariantSearch*>(context);
  std::size_t length = std::strlen(name);
  if (length != search.wanted.Length()) return;
  const Text255 upper = UpperText(MakeCountedString<255>(name));
  if (!(upper == search.wanted)) return;
  if (search.count++ == 0) std::memcpy(search.first, name, length + 1);
  if (search.check_kinds && !search.any_regular) {
    char path[4096];
    FileKind kind;
    std::size_t dir_length = std::strlen(search.directory);
    if (dir_length + 1 + length < sizeof path) {
      std::memcpy(path, search.directory, dir_length);
      path[dir_length] = '/';
      std::memcpy(path + dir_length + 1, name, length + 1);
      search.any_regular = QueryFileKind(path, kind) && kind == FileKind::kRegular;
    }
  }
}

// The path being resolved: the resolved prefix, then the component at [start, end), then the
// rest of the name as given.
struct PathWalk {
  DiskName path;
  std::size_t length = 0;
  std::size_t start = 0;
  std::size_t end = 0;

  // Moves to the next component; false when none is left.
  bool Next() {
    start = end;
    while (start < length && path.chars[start] == '/') ++start;
    if (start >= length) return false;
    end = start;
    while (end < length && path.chars[end] != '/') ++end;
    return true;
  }
  bool IsLast() const {
    for (std::size_t i = end; i < length; ++i)
      if (path.chars[i] != '/') return false;
    return true;
  }
};

// Looks for exactly the current component, then for its case variants.
enum class Step { kExact, kUnique, kMissing, kSeveral };

Step ResolveComponent(PathWalk& walk, VariantSearch& search) {
  char saved = walk.path.chars[walk.end];
  walk.path.chars[walk.end] = '\0';
  bool exact = EntryExists(walk.path.chars);
  walk.path.chars[walk.end] = saved;
  if (exact) return Step::kExact;

  char directory[256];
  if (walk.start == 0) {
    std::strcpy(directory, ".");
  } else {
    std::size_t dir_length = walk.start == 1 ? 1 : walk.start - 1;  // "/" or "a/b"
    std::memcpy(directory, walk.path.chars, dir_length);
    directory[dir_length] = '\0';
  }
  search.wanted = UpperText(MakeCountedString<255>(
      reinterpret_cast<const std::uint8_t*>(walk.path.chars + walk.start), walk.end - walk.start));
  search.directory = directory;
  if (!VisitDirectory(directory, VisitEntry, &search) || search.count == 0) return Step::kMissing;
  if (search.count > 1) return Step::kSeveral;
  std::memcpy(walk.path.chars + walk.start, search.first, walk.end - walk.start);
  return Step::kUnique;
}

PathWalk StartWalk(const Text255& name) {
  PathWalk walk;
  walk.path = ToDiskName(name);
  walk.length = std::strlen(walk.path.chars);
  return walk;
}

}  // namespace

DiskName ToDiskName(const Text255& name) {
  DiskName disk;
  for (std::size_t i = 1; i <= name.Length(); ++i) {
    disk.chars[i - 1] = name.At(i) == '\\' ? '/' : static_cast<char>(name.At(i));
  }
  return disk;
}

NameMatch MatchNameOnDisk(const Text255& name, DiskName& found) {
  PathWalk walk = StartWalk(name);
  while (walk.Next()) {
    VariantSearch search{};
    search.check_kinds = false;
    switch (ResolveComponent(walk, search)) {
      case Step::kExact:
      case Step::kUnique:
        break;
      case Step::kMissing:
        return NameMatch::kMissing;
      case Step::kSeveral:
        return NameMatch::kAmbiguous;
    }
  }
  found = walk.path;
  return NameMatch::kFound;
}

bool QueryNameKind(const Text255& name, FileKind& kind) {
  if (SeamAttributeQueryFails()) return false;
  PathWalk walk = StartWalk(name);
  while (walk.Next()) {
    VariantSearch search{};
    search.check_kinds = walk.IsLast();
    Step step = ResolveComponent(walk, search);
    if (step == Step::kMissing) return false;
    if (step == Step::kSeveral) {
      if (!walk.IsLast()) return false;
      if (search.any_regular) {
        kind = FileKind::kRegular;
        return true;
      }
      std::memcpy(walk.path.chars + walk.start, search.first, walk.end - walk.start);
    }
  }
  if (walk.length == 0) return false;
  return QueryFileKind(walk.path.chars, kind);
}
