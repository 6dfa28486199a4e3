// File-name routines: finding a name's extension and giving a name a new one.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/counted_string.h"

// A directory separator: the backslash of the names users type from habit, and the slash of
// the paths on this system. Both end a directory name.
inline bool IsDirectorySeparator(std::uint8_t c) {
  return c == '\\' || c == '/';
}

// True when `name` has an extension. `dot_position` is always set to the 1-based position of
// the name's last dot, or 0 when it holds none; the dot starts no extension when a directory
// separator stands anywhere behind it.
bool FindExtensionDot(const Text255& name, std::uint16_t& dot_position);

// `name` with the extension `extension` (given without its dot), replacing the one it had.
// The result keeps at most 255 characters.
Text255 ReplaceExtension(const Text255& name, const Text255& extension);

// The length ReplaceExtension would give before its cut to 255 characters, so that a caller
// can tell a name that no longer fits from one that does.
std::size_t ReplacedExtensionLength(const Text255& name, const Text255& extension);

// The extension a backup takes after the file as its name is spelt: phone.fon becomes
// phone.old, PHONE.FON or Phone.Fon (and any other name) take OLD. The extension is ASCII in
// every character set, so the name's bytes can be given as they stand.
inline std::string_view BackupExtension(std::string_view name) {
  return name.ends_with(".fon") ? "old" : "OLD";
}
