// The command line on Windows: the program's own UTF-16 command line, split into arguments as
// Windows programs split it (CommandLineToArgvW: blanks separate, double quotes group), then
// taken as on other systems: the first argument with a visible character, trimmed, in code
// page 437.
#include "platform/command_line.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "platform/windows/cp437_wide.h"

namespace {

// The longest command line Windows passes is 32,767 units.
std::uint8_t argument_chars[32768];

bool IsWordCharacter(std::uint8_t c) {
  return c > 0x20;
}

// The argument in code page 437. A character the code page lacks becomes a question mark,
// which no file name holds, so such a name is found nowhere.
std::string_view Narrowed(const wchar_t* wide) {
  const std::size_t count = std::wcslen(wide);
  std::size_t length = 0;
  for (std::size_t i = 0; i < count && i < sizeof argument_chars; ++i) {
    if (!NarrowToCp437(wide + i, 1, argument_chars + i, 1, length)) argument_chars[i] = '?';
  }
  return std::string_view(reinterpret_cast<const char*>(argument_chars),
                          count < sizeof argument_chars ? count : sizeof argument_chars);
}

}  // namespace

bool FindFirstArgument(int, char**, std::string_view& argument) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return false;
  bool found = false;
  for (int i = 1; i < count && !found; ++i) {
    std::string_view word = Narrowed(arguments[i]);
    while (!word.empty() && !IsWordCharacter(static_cast<std::uint8_t>(word.front())))
      word.remove_prefix(1);
    while (!word.empty() && !IsWordCharacter(static_cast<std::uint8_t>(word.back())))
      word.remove_suffix(1);
    if (!word.empty()) {
      argument = word;
      found = true;
    }
  }
  LocalFree(arguments);
  return found;
}

bool IsHelpRequest(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "/?";
}

bool IsVersionRequest(std::string_view argument) {
  return argument == "--version";
}
