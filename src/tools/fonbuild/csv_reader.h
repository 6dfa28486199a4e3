// fondump's CSV (RFC 4180) read back into a phonebook: a header row naming the fields, then a
// row per entry.
#pragma once

#include <string_view>

#include "tools/fonbuild/builder.h"

// Sets the entries the rows give in `result.bytes`, which holds the entries to start from, and
// adds every problem to `result`. Called by BuildPhonebook.
void ReadCsv(std::string_view input, const BuildRequest& request, BuildResult& result);
