/*
 * Builds getopt_long's arrays from a tool's option table, runs the action of each option found,
 * and lays out the help from the same rows. CodeOf ties the parts together: it gives the code
 * handed to getopt_long and later finds the row for the code that comes back, so both uses must
 * agree.
 */
#include "tools/option_table.h"

#include <algorithm>
#include <vector>

#include "tools/option_problem.h"

namespace {

// Codes of the options that have no short form: past the range of characters, so that an
// unknown short option is never taken for one of them.
constexpr int kFirstLongOnlyCode = 256;

// A row at index 1 without a short name gets 257. The index keeps such codes distinct.
int CodeOf(const ToolOption& row, std::size_t index) {
  return row.short_name != '\0' ? static_cast<unsigned char>(row.short_name)
                                : kFirstLongOnlyCode + static_cast<int>(index);
}

// "-x, --name=ARGUMENT" or "    --name".
std::string OptionForms(const ToolOption& row) {
  // Four blanks take the place of "-x, ", so the long names line up.
  std::string forms = row.short_name != '\0' ? std::string("-") + row.short_name + ", " : "    ";
  forms += std::string("--") + row.name;
  if (row.argument != nullptr) forms += std::string("=") + row.argument;
  return forms;
}

}  // namespace

int RunOptions(int argc, char** argv, std::span<const ToolOption> table,
               int (*usage_error)(const std::string& problem)) {
  std::vector<option> options;
  std::string short_options = ":";  // a missing argument is told apart from an unknown option
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ToolOption& row = table[i];
    const int has_argument = row.argument != nullptr ? required_argument : no_argument;
    options.push_back({row.name, has_argument, nullptr, CodeOf(row, i)});
    if (row.short_name == '\0') continue;
    short_options += row.short_name;
    if (row.argument != nullptr) short_options += ':';
  }
  // The row of nulls ends the array, for getopt_long and for the loops in OptionProblem.
  options.push_back({nullptr, 0, nullptr, 0});
  // Keeps getopt_long from printing its own messages; errors go to `usage_error` instead.
  opterr = 0;
  for (int code;
       (code = getopt_long(argc, argv, short_options.c_str(), options.data(), nullptr)) != -1;) {
    std::size_t i = 0;
    while (i < table.size() && CodeOf(table[i], i) != code) ++i;
    // No row matches '?' or ':', the results for a bad option, so the search runs off the table. A
    // row must not use either as its short name.
    if (i == table.size())
      return usage_error(OptionProblem(code, argv, options.data(), short_options.c_str()));
    // Actions run as options are found, so those before a bad option have already taken effect.
    if (const int status = table[i].action(table[i].argument != nullptr ? optarg : nullptr);
        status != kGoOn)
      return status;
  }
  return kGoOn;
}

std::string OptionsHelp(std::span<const ToolOption> table) {
  std::size_t column = 0;
  // Two blanks of indent and at least two of gap: "-V, --version" is 13 long and gives column 17,
  // and "-h, --help" is padded to the same.
  for (const ToolOption& row : table) column = std::max(column, 2 + OptionForms(row).size() + 2);
  std::string help;
  for (const ToolOption& row : table) {
    std::string line = "  " + OptionForms(row);
    line.append(column - line.size(), ' ');
    for (const char* c = row.help; *c != '\0'; ++c) {
      line += *c;
      if (*c == '\n') line.append(column, ' ');
    }
    help += line + "\n";
  }
  return help;
}
