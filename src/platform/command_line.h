// The command line.
#pragma once

#include <cstddef>
#include <string_view>

// What FindNextArgument found.
enum class ArgumentStatus {
  kNone,     // no argument holds a character above the blank
  kFound,    // the argument, in code page 437
  kTooLong,  // an argument longer than any name can be, whatever it holds
  kNotText,  // bytes that are no text in the locale's character set, or a character that code
             // page 437 lacks
};

// The next argument from `next` on (1 for the first) that holds a character above the blank
// (0x20), without its leading and trailing characters of code 0x20 or below, decoded from the
// locale's character set into code page 437 (StartLocaleText comes first); `next` then
// indexes the argument after it. A name with inner blanks, quoted for the shell, stays whole.
// With kFound, `argument` holds its characters, in static storage that the next call reuses.
ArgumentStatus FindNextArgument(int argc, char** argv, int& next, std::string_view& argument);

// Whether the program expands the wildcards of the names it is given itself: false where the
// shell does it (Linux); true on Windows, whose command line holds *.fon as typed.
bool ProgramExpandsWildcards();

// "--help", "-h" and "/?" ask for the usage text.
bool IsHelpRequest(std::string_view argument);

// "--version" and "-V" ask for the program's name and version.
bool IsVersionRequest(std::string_view argument);
