// The command line.
#pragma once

#include <cstddef>
#include <string_view>

// The first argument that holds a character above the blank (0x20), without its leading and
// trailing characters of code 0x20 or below; later arguments are ignored. False when there is
// none. A name with inner blanks, quoted for the shell, stays whole.
bool FindFirstArgument(int argc, char** argv, std::string_view& argument);

// "--help", "-h" and "/?" ask for the usage text.
bool IsHelpRequest(std::string_view argument);

// "--version" asks for the program's name and version.
bool IsVersionRequest(std::string_view argument);
