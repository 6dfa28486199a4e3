#include "support/file_name.h"

bool FindExtensionDot(const Text255& name, std::uint16_t& dot_position) {
  dot_position = 0;
  for (std::size_t i = name.Length(); i >= 1; --i) {
    if (name.At(i) == '.') {
      dot_position = static_cast<std::uint16_t>(i);
      break;
    }
  }
  if (dot_position == 0) return false;
  // A separator anywhere behind the dot makes it part of a folder's name: on names of any
  // length the extension is looked for in the last component alone.
  for (std::size_t i = dot_position + 1; i <= name.Length(); ++i) {
    if (IsDirectorySeparator(name.At(i))) return false;
  }
  return true;
}

Text255 ReplaceExtension(const Text255& name, const Text255& extension) {
  std::uint16_t dot = 0;
  Text255 result;
  if (FindExtensionDot(name, dot)) {
    result = MakeCountedString<255>(name.Chars(), dot);
  } else {
    result = name;
    result.Append('.');
  }
  for (std::size_t i = 1; i <= extension.Length(); ++i) result.Append(extension.At(i));
  return result;
}

std::size_t ReplacedExtensionLength(const Text255& name, const Text255& extension) {
  std::uint16_t dot = 0;
  std::size_t stem = FindExtensionDot(name, dot) ? dot : name.Length() + 1u;
  return stem + extension.Length();
}
