#include "tools/option_problem.h"

#include <cstring>
#include <string_view>

namespace {

std::string LongName(const option* options, int code) {
  for (const option* o = options; o->name != nullptr; ++o)
    if (o->val == code) return o->name;
  return "";
}

}  // namespace

std::string OptionProblem(int result, char** argv, const option* options,
                          const char* short_options) {
  // getopt_long has stepped past a long option by now; a short one is named by optopt.
  const std::string element = argv[optind - 1];
  const bool long_form = element.rfind("--", 0) == 0;
  if (result == ':') {
    if (long_form) return "option '--" + LongName(options, optopt) + "' requires an argument";
    return std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  // An option that takes no argument only fails in its long form, given one with '='.
  if (optopt >= 256 || (optopt > 0 && std::strchr(short_options, optopt) != nullptr))
    return "option '--" + LongName(options, optopt) + "' doesn't allow an argument";
  if (optopt != 0) return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
  const std::string name = element.substr(2, element.find('=') - 2);
  std::string candidates;
  int matches = 0;
  for (const option* o = options; o->name != nullptr; ++o) {
    if (std::string_view(o->name).rfind(name, 0) == 0) {
      candidates += std::string(" '--") + o->name + "'";
      ++matches;
    }
  }
  if (!name.empty() && matches > 1)
    return "option '" + element + "' is ambiguous; possibilities:" + candidates;
  return "unrecognized option '" + element + "'";
}
