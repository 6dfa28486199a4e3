// Any bytes as fonbuild's input, read as CSV and as JSON, with and without a base: the readers
// never crash, a problem is always named with its place and its rule, the changes to the base
// are each said, and a phonebook they accept lists again (fondump's JSON with --all) into a
// document that builds the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/fonbuild/build_phonebook.h"
#include "tools/fondump/listing.h"
#include "tools/fondump/output.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

std::uint8_t base[kPhoneFileSize];
BuildResult result, again;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0; i < kPhoneFileSize; ++i) base[i] = static_cast<std::uint8_t>(i * 7);
  for (const InputForm form : {InputForm::kCsv, InputForm::kJson, InputForm::kAuto}) {
    for (const bool with_base : {false, true}) {
      BuildRequest request;
      if (with_base) request.base = base;
      // With the base, a file selected from a listing of several too.
      if (with_base && form == InputForm::kAuto) request.select = "a.fon";
      BuildPhonebook(input, form, request, result);
      Require(result.problems.size() <= kProblemsListed);
      Require(result.problem_count >= result.problems.size());
      for (const BuildProblem& problem : result.problems) {
        Require(!problem.rule.empty());
        Require(problem.line > 0 || !problem.path.empty());
        Require(!ProblemText("in", problem).empty());
      }
      if (!result.Good()) continue;
      // What the input changed in the base, each change said in a line.
      if (with_base)
        for (const FieldChange& change :
             ChangesOf(base, result.bytes, result.layout, request.remove))
          Require(ChangeText(change).rfind("entry ", 0) == 0);
      ListingRequest listing_request;
      listing_request.file = "in";
      listing_request.all = true;
      listing_request.layout = result.layout == Layout::k42 ? LayoutChoice::k42 : LayoutChoice::k4x;
      const Listing listing = BuildListing(result.bytes, kPhoneFileSize, listing_request);
      BuildPhonebook(JsonText(listing), InputForm::kJson, {}, again);
      Require(again.Good());
      for (std::size_t i = 0; i < kPhoneFileSize; ++i) Require(again.bytes[i] == result.bytes[i]);
    }
  }
  return 0;
}
