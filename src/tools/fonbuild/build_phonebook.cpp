#include "tools/fonbuild/build_phonebook.h"

#include <cstring>

#include "tools/fonbuild/csv_reader.h"
#include "tools/fonbuild/json_reader.h"

void BuildPhonebook(std::string_view input, InputForm form, const BuildRequest& request,
                    BuildResult& result) {
  result = BuildResult{};
  if (request.base != nullptr) std::memcpy(result.bytes, request.base, kPhoneFileSize);
  if (form == InputForm::kAuto) {
    // JSON starts with a brace or a bracket, after blanks; anything else is taken for CSV.
    std::size_t first = 0;
    while (first < input.size() && (input[first] == ' ' || input[first] == '\t' ||
                                    input[first] == '\r' || input[first] == '\n'))
      ++first;
    const bool json = first < input.size() && (input[first] == '{' || input[first] == '[');
    form = json ? InputForm::kJson : InputForm::kCsv;
  }
  if (form == InputForm::kJson) {
    ReadJson(input, request, result);
  } else {
    ReadCsv(input, request, result);
  }
}
