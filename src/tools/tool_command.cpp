#include "tools/tool_command.h"

#include <cstdint>
#include <string_view>

#include "platform/command_line.h"
#include "platform/locale_text.h"
#include "platform/tool_io.h"
#include "support/file_name.h"
#include "support/name_patterns.h"

namespace {

const ToolDescription* tool = nullptr;  // set by RunToolOptions before anything is said

}  // namespace

int RunToolOptions(int argc, char** argv, const ToolDescription& description) {
  tool = &description;
  // "/?" asks for the help, as it does of fonconv and of Windows' own programs; after "--" it
  // is a name.
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
    if (std::string_view(argv[i]) == "/?") return ShowHelp(nullptr);
  return RunOptions(argc, argv, description.options, UsageError);
}

namespace {

// The operand's names: the pattern's matches, each the operand's folders as given and the name
// on disk; none, with the reason told, when it matches none.
void AddMatches(const char* operand, std::vector<std::string>& names, std::size_t& unmatched) {
  const std::string_view given(operand);
  std::uint8_t chars[255];
  std::size_t count = 0;
  PatternMatches matches;
  // A pattern with a character that code page 437 lacks matches no name.
  if (DecodeLocaleText(given, chars, sizeof chars, count))
    ExpandPattern(MakeCountedString<255>(chars, count), matches);
  if (matches.count == 0) {
    ++unmatched;
    WriteMessage(std::string(operand) + (matches.too_many ? ": matches more files than " +
                                                                std::string(tool->name) +
                                                                " takes at once"
                                         : matches.too_long
                                             ? ": matches a file whose name is too long"
                                             : ": no file matches"));
    return;
  }
  std::size_t folders = given.size();
  while (folders > 0 && !IsDirectorySeparator(static_cast<std::uint8_t>(given[folders - 1])))
    --folders;
  for (std::size_t i = 0; i < matches.count; ++i)
    names.push_back(std::string(given.substr(0, folders)) + MatchedDiskName(i));
}

}  // namespace

std::vector<std::string> OperandNames(int argc, char** argv, int first, std::size_t& unmatched) {
  std::vector<std::string> names;
  for (int i = first; i < argc; ++i) {
    const std::string_view operand(argv[i]);
    const bool pattern = ProgramExpandsWildcards() && operand.size() <= 255 &&
                         HoldsWildcard(MakeText(operand));
    if (pattern)
      AddMatches(argv[i], names, unmatched);
    else
      names.emplace_back(operand);
  }
  return names;
}

void WriteMessage(const std::string& message) {
  WriteStandardError(std::string(tool->name) + ": " + message + "\n");
}

bool WriteOutput(std::string_view text) {
  std::string reason;
  if (WriteStandardOutput(text, reason)) return true;
  WriteMessage("writing standard output: " + reason);
  return false;
}

int UsageError(const std::string& problem) {
  WriteMessage(problem + "\n" + tool->usage + "Try '" + tool->name + " --help' for more.");
  // RunOptions passes this on as the status to exit with.
  return 2;
}

int ShowHelp(const char*) {
  return WriteOutput(std::string(tool->usage) + tool->about + "\n" + OptionsHelp(tool->options) +
                     "\n" + tool->after_options)
             ? 0
             : 1;
}

int ShowVersion(const char*) {
  return WriteOutput(std::string(tool->name) + " " FONCONV_VERSION "\n") ? 0 : 1;
}
