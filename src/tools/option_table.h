// The command line of a companion tool, written once as a table of its options: from the
// table come getopt_long's arrays, the parsing loop and the options' part of the help text.
#pragma once

#include <getopt.h>  // optind, the first operand once the options are run

#include <span>
#include <string>

// What an option's action gives back: kGoOn, or the exit status to end the program with now
// (--help and --version once they are shown, 2 for a wrong command line).
constexpr int kGoOn = -1;

struct ToolOption {
  const char* name;      // the long name, without its dashes
  char short_name;       // '\0' when it has none
  const char* argument;  // the argument's name as the help shows it; nullptr when it takes none
  const char* help;      // what it does, for the help: lines of up to 56 characters, '\n' between
  int (*action)(const char* argument);  // argument is nullptr for an option that takes none
};

// Runs the action of each option of the command line in turn, as getopt_long finds them (with
// its error messages worded as GNU getopt words them, given to `usage_error`). kGoOn when every
// option was good, with optind at the first operand; else the status to end with.
int RunOptions(int argc, char** argv, std::span<const ToolOption> table,
               int (*usage_error)(const std::string& problem));

// The table as the help shows it: a line per option, "  -x, --name=ARGUMENT  what it does",
// the help's further lines aligned under its first.
std::string OptionsHelp(std::span<const ToolOption> table);
