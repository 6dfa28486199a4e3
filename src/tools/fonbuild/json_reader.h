// fondump's JSON document read back into a phonebook: "entries" with every field under its
// name, each entry's "rest" (the bytes no field shows) and "unlisted" (the entries left out of
// the listing that are not all zero).
#pragma once

#include <string_view>

#include "tools/fonbuild/builder.h"

// Sets the entries the document gives in `result.bytes`, which holds the entries to start from,
// and adds every problem to `result`. Called by BuildPhonebook.
void ReadJson(std::string_view input, const BuildRequest& request, BuildResult& result);
