#include "platform/command_line.h"

#include <climits>
#include <cstdint>

#include "platform/locale_text.h"

namespace {

// A character takes at most MB_LEN_MAX bytes in any character set, so an argument of more
// bytes than this holds more than 256 characters: too long for a name, whatever it holds.
constexpr std::size_t kArgumentRoom = 256 * MB_LEN_MAX;
std::uint8_t argument_chars[kArgumentRoom];

bool IsWordCharacter(char c) {
  return static_cast<unsigned char>(c) > 0x20;
}

}  // namespace

ArgumentStatus FindNextArgument(int argc, char** argv, int& next, std::string_view& argument) {
  while (next < argc) {
    std::string_view word(argv[next++]);
    while (!word.empty() && !IsWordCharacter(word.front())) word.remove_prefix(1);
    while (!word.empty() && !IsWordCharacter(word.back())) word.remove_suffix(1);
    if (word.empty()) continue;
    if (word.size() > kArgumentRoom) return ArgumentStatus::kTooLong;
    std::size_t count = 0;
    if (!DecodeLocaleText(word, argument_chars, kArgumentRoom, count))
      return ArgumentStatus::kNotText;
    argument = std::string_view(reinterpret_cast<const char*>(argument_chars), count);
    return ArgumentStatus::kFound;
  }
  return ArgumentStatus::kNone;
}

// The shell has expanded the patterns before the program starts; a name that still holds a *
// was quoted to be a name.
bool ProgramExpandsWildcards() {
  return false;
}
