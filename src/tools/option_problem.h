// Option errors of the companion tools, told apart and worded as GNU getopt words them.
#pragma once

#include <getopt.h>

#include <string>

// What was wrong with the option getopt_long (called with opterr 0 and `short_options`
// beginning with ':') just gave back as `result`, '?' or ':'. Options without a short form must
// have codes of 256 and above, so that an unknown short option is never taken for one of them.
std::string OptionProblem(int result, char** argv, const option* options,
                          const char* short_options);
