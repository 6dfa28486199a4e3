// The words that ask for the usage text or the version instead of naming a phonebook: the same
// on every system.
#include "platform/command_line.h"

bool IsHelpRequest(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "/?";
}

bool IsVersionRequest(std::string_view argument) {
  return argument == "--version" || argument == "-V";
}
