// Any name and extension (split at the first zero byte): ReplaceExtension gives the name up to
// its extension dot, then the extension, within 255 characters, and FindExtensionDot agrees
// with a plain search for the last dot.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/file_name.h"

namespace {

// A failed check traps, so the fuzzer sees a crash for that input.
void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t name_size = split ? static_cast<std::size_t>(split - data) : size;
  const Text255 name = MakeCountedString<255>(data, name_size);
  // Steps over the zero byte; without one the extension is empty. The bytes "AB\0C" give name
  // "AB", extension start 3 and length 1.
  const std::size_t extension_start = split ? name_size + 1 : size;
  const Text255 extension = MakeCountedString<255>(data + extension_start, size - extension_start);

  std::uint16_t dot = 0;
  const bool has_extension = FindExtensionDot(name, dot);
  // Characters count from 1, so 0 means no dot.
  std::size_t last_dot = 0;
  for (std::size_t i = 1; i <= name.Length(); ++i)
    if (name.At(i) == '.') last_dot = i;
  Require(dot == last_dot);
  // A dot before a separator belongs to a folder: in "a.b/c" dot is still 2, yet there is no
  // extension.
  bool separator_behind = false;
  for (std::size_t i = last_dot + 1; last_dot > 0 && i <= name.Length(); ++i)
    separator_behind |= name.At(i) == '\\' || name.At(i) == '/';
  Require(has_extension == (last_dot > 0 && !separator_behind));

  const Text255 result = ReplaceExtension(name, extension);
  // Where the new dot goes: 3 for "AB.C" and for "AB". With "FON" whole is 6. A 255-character name
  // without an extension puts it at 256, so the result is the name alone.
  const std::size_t stem = has_extension ? dot : name.Length() + 1u;
  const std::size_t whole = stem + extension.Length();
  Require(result.Length() == (whole < 255 ? whole : 255));
  // This length is the uncut one, which may exceed 255.
  Require(ReplacedExtensionLength(name, extension) == whole);
  for (std::size_t i = 1; i <= result.Length(); ++i) {
    const std::uint8_t expected = i < stem    ? name.At(i)
                                  : i == stem ? static_cast<std::uint8_t>('.')
                                              : extension.At(i - stem);
    Require(result.At(i) == expected);
  }
  // The unused tail must be zero too.
  for (std::size_t i = result.Length() + 1u; i <= 255; ++i) Require(result.At(i) == 0);
  return 0;
}
