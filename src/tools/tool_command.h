// What the companion tools share around their option tables: the program's name before each
// message, standard output written or the failure told, the usage error, --help and --version.
// A tool describes itself once, and runs its options through RunToolOptions.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/option_table.h"

struct ToolDescription {
  const char* name;           // "fondump", before each message and in --version
  const char* usage;          // "Usage: fondump [OPTION]... FILE...\n"
  const char* about;          // the help's text before the options
  const char* after_options;  // the help's text after them
  std::span<const ToolOption> options;
};

// Runs RunOptions on the tool's table, with UsageError for a wrong command line; the tool's
// name and texts serve the routines below from then on. "/?" before any "--" shows the help.
int RunToolOptions(int argc, char** argv, const ToolDescription& tool);

// The operands from `first` on, as names of files: each as given; but where the program expands
// wildcards itself (Windows), an operand with * or ? in its last component stands for the
// files it matches, sorted, as fonconv matches them (support/name_patterns.h). A pattern that
// matches none is told on standard error and adds one to `unmatched`.
std::vector<std::string> OperandNames(int argc, char** argv, int first, std::size_t& unmatched);

// Writes "NAME: message" and a line end to standard error: a note, an error, a refusal.
void WriteMessage(const std::string& message);

// Writes `text` to standard output; false, with the reason on standard error, when it cannot.
bool WriteOutput(std::string_view text);

// Tells a wrong command line: the problem, the usage line and where to read more; gives 2, the
// exit status of a wrong command line.
int UsageError(const std::string& problem);

// The actions of --help and --version: the help (usage, about, the options, the rest) or
// "NAME VERSION"; 0 once shown, 1 when standard output cannot be written.
int ShowHelp(const char*);
int ShowVersion(const char*);
