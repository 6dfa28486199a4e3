// Names with wildcards, for a system whose programs expand them themselves: Windows' command
// line holds *.fon as it was typed, where a Linux shell gives the program the names it
// matches.
//
// A pattern is a name whose last component holds * (any characters, none too) or ? (any one
// character). Its folders are found as any name's are (name_matching.h); its last component is
// matched against the names of the folder's regular files (following symbolic links) as a
// component is matched there: letter case ignored by code page 437, each entry's short name
// (where the system gives one) as well as its own. An entry whose name does not decode into
// code page 437 matches no pattern.
#pragma once

#include <cstddef>

#include "base/counted_string.h"

// True when the last component of `name` holds * or ?.
bool HoldsWildcard(const Text255& name);

// The most matches one pattern gives.
inline constexpr std::size_t kMostPatternMatches = 8192;

struct PatternMatches {
  std::size_t count = 0;  // the matches found, at most kMostPatternMatches
  bool too_many = false;  // more files matched than that: none is given
  bool too_long = false;  // a match with the pattern's folders passes 255 characters: none is
                          // given
};

// Finds the files that `pattern` matches, sorted by their upper-case form (then by their bytes
// on disk), into static storage that the next call reuses.
void ExpandPattern(const Text255& pattern, PatternMatches& matches);

// Match `index` (from 0) of the last ExpandPattern as a name: the pattern's folders as they
// were given, then the name that matched (the entry's own, or its short name when only that
// matched), in code page 437.
Text255 MatchedName(std::size_t index);

// Match `index`'s last component as the folder spells it, in the locale's character set.
const char* MatchedDiskName(std::size_t index);
