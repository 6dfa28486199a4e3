// fonbuild's way in: the phonebook that fondump's CSV or JSON describes, read by the reader of
// its form. Above the readers (csv_reader.h, json_reader.h), which share builder.h.
#pragma once

#include <string_view>

#include "tools/fonbuild/builder.h"

// Builds the phonebook that `input` describes into `result.bytes`. Entries the input does not
// give are all zero, or the base's when one is given. `result` says every problem; when there
// is any, its bytes are not to be used.
void BuildPhonebook(std::string_view input, InputForm form, const BuildRequest& request,
                    BuildResult& result);
