/*
 * Gives a tool its option parsing, messages, help and version text from one ToolDescription.
 * RunToolOptions must come first, since the other functions read the pointer it sets without a
 * null test.
 */
#include "tools/tool_command.h"

#include "platform/tool_io.h"

namespace {

const ToolDescription* tool = nullptr;  // set by RunToolOptions before anything is said

}  // namespace

int RunToolOptions(int argc, char** argv, const ToolDescription& description) {
  // Keeps the address, not a copy, so the description must outlive later messages. It is set
  // before parsing because actions and UsageError use it.
  tool = &description;
  return RunOptions(argc, argv, description.options, UsageError);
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
