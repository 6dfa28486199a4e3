#include "tools/fonbuild/build_phonebook.h"

#include <cstring>

#include "tools/fonbuild/csv_reader.h"
#include "tools/fonbuild/json_reader.h"

namespace {

// UTF-16, as spreadsheets and editors save "Unicode text": by its byte order mark, or by the NUL
// byte beside each of the first characters of a text in ASCII.
bool LooksLikeUtf16(std::string_view input) {
  if (input.substr(0, 2) == "\xFF\xFE" || input.substr(0, 2) == "\xFE\xFF") return true;
  if (input.size() < 8) return false;
  bool little = true, big = true;
  for (std::size_t i = 0; i < 8; i += 2) {
    little = little && input[i] != '\0' && input[i + 1] == '\0';
    big = big && input[i] == '\0' && input[i + 1] != '\0';
  }
  return little || big;
}

}  // namespace

void BuildPhonebook(std::string_view input, InputForm form, const BuildRequest& request,
                    BuildResult& result) {
  result = BuildResult{};
  if (request.base != nullptr) std::memcpy(result.bytes, request.base, kPhoneFileSize);
  if (LooksLikeUtf16(input)) {
    result.Add({.line = 1,
                .rule = "UTF-16 text, which fonbuild does not read: save it as UTF-8 (a "
                        "spreadsheet's \"CSV UTF-8\", an editor's encoding UTF-8)"});
    return;
  }
  // The byte order mark that spreadsheets and editors write before UTF-8.
  if (input.substr(0, 3) == "\xEF\xBB\xBF") input.remove_prefix(3);
  if (form == InputForm::kAuto) {
    // JSON starts with a brace or a bracket, after blanks; anything else is taken for CSV.
    std::size_t first = 0;
    while (first < input.size() && (input[first] == ' ' || input[first] == '\t' ||
                                    input[first] == '\r' || input[first] == '\n'))
      ++first;
    const bool json = first < input.size() && (input[first] == '{' || input[first] == '[');
    form = json ? InputForm::kJson : InputForm::kCsv;
  }
  result.form = form;
  if (form == InputForm::kJson) {
    ReadJson(input, request, result);
  } else {
    ReadCsv(input, request, result);
  }
  for (std::size_t e = 0; e < EntryCount; ++e) {
    if (!request.remove[e]) continue;
    if (result.given[e]) {
      result.Add({.entry = e + 1,
                  .rule = "given by the input, and removed by --remove: one or the other"});
    } else {
      std::memset(result.bytes + e * EntrySize, 0, EntrySize);
    }
  }
}
