// The command line on Windows: the program's own UTF-16 command line, split into arguments as
// Windows programs split it (CommandLineToArgvW: blanks separate, double quotes group), then
// taken as on other systems: each argument with a visible character, trimmed, in code
// page 437.
#include "platform/command_line.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "platform/windows/cp437_wide.h"

namespace {

// The longest command line Windows passes is 32,767 units.
std::uint8_t argument_chars[32768];

// An argument of more UTF-16 units than this holds more characters than any name can have,
// whatever it holds (the same bound as on other systems).
constexpr std::size_t kArgumentRoom = 4096;

bool IsWordCharacter(wchar_t c) {
  return c > 0x20;
}

// The argument without the blanks at its ends, in code page 437. False when a character is
// one the code page lacks (or half of a surrogate pair).
bool Narrowed(const wchar_t* wide, std::size_t count, std::string_view& narrowed) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!NarrowToCp437(wide + i, 1, argument_chars + i, 1, length) || length != 1) return false;
  }
  narrowed = std::string_view(reinterpret_cast<const char*>(argument_chars), count);
  return true;
}

}  // namespace

ArgumentStatus FindNextArgument(int, char**, int& next, std::string_view& argument) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return ArgumentStatus::kNone;
  ArgumentStatus status = ArgumentStatus::kNone;
  while (next < count && status == ArgumentStatus::kNone) {
    const wchar_t* word = arguments[next++];
    std::size_t length = std::wcslen(word);
    while (length > 0 && !IsWordCharacter(word[0])) ++word, --length;
    while (length > 0 && !IsWordCharacter(word[length - 1])) --length;
    if (length == 0) continue;
    if (length > kArgumentRoom) {
      status = ArgumentStatus::kTooLong;
    } else {
      status = Narrowed(word, length, argument) ? ArgumentStatus::kFound : ArgumentStatus::kNotText;
    }
  }
  LocalFree(arguments);
  return status;
}

// cmd.exe and PowerShell hand a program its command line as typed, patterns included.
bool ProgramExpandsWildcards() {
  return true;
}
