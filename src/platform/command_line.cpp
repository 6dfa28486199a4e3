/*
 * Finds the first argument that is not blank, trimmed, and recognises the help and version words.
 */
#include "platform/command_line.h"

namespace {

// The cast keeps bytes from 0x80 up from counting as blanks where char is signed.
bool IsWordCharacter(char c) {
  return static_cast<unsigned char>(c) > 0x20;
}

}  // namespace

bool FindFirstArgument(int argc, char** argv, std::string_view& argument) {
  for (int i = 1; i < argc; ++i) {
    std::string_view word(argv[i]);
    while (!word.empty() && !IsWordCharacter(word.front())) word.remove_prefix(1);
    while (!word.empty() && !IsWordCharacter(word.back())) word.remove_suffix(1);
    if (!word.empty()) {
      // A view into argv, not a copy.
      argument = word;
      return true;
    }
  }
  return false;
}

bool IsHelpRequest(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "/?";
}

bool IsVersionRequest(std::string_view argument) {
  return argument == "--version";
}
