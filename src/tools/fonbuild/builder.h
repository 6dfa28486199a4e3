// fonbuild's core: a phonebook (200 entries of 118 bytes) made from fondump's CSV or JSON, with
// every field checked. It touches no host, throws nothing, and keeps no state between calls, so
// the command line and the page build a phonebook alike. This header holds what the two readers
// share; BuildPhonebook (build_phonebook.h), above them, picks the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/field_table.h"
#include "model/phone_file.h"

enum class InputForm { kAuto, kCsv, kJson };

// A problem with the input: where it is (a CSV line, or a JSON path and a line), the entry and
// field it concerns as far as known, the value as it stands in the input, and the rule.
struct BuildProblem {
  std::size_t line = 0;    // 1-based; 0 when not known
  std::size_t column = 0;  // 1-based, for malformed JSON; 0 otherwise
  std::string path;        // a JSON Pointer (/entries/3/Text0); empty for CSV
  std::size_t entry = 0;   // 1 to 200; 0 when not known
  std::string field;       // the field's name; empty when none
  std::string value;       // as written in the input, quoted and cut; empty when none
  std::string rule;        // what is wrong, in words
};

// Problems are listed up to this many; the others are counted.
inline constexpr std::size_t kProblemsListed = 20;

struct BuildRequest {
  std::optional<Layout> layout;        // the layout asked for; otherwise the input's own
  const std::uint8_t* base = nullptr;  // kPhoneFileSize bytes to start from, or none
};

struct BuildResult {
  std::uint8_t bytes[kPhoneFileSize] = {};
  Layout layout = Layout::k4x;
  std::vector<BuildProblem> problems;  // the first kProblemsListed
  std::size_t problem_count = 0;       // all of them
  bool Good() const { return problem_count == 0; }
  void Add(BuildProblem problem);
};

// The problem as a line (no line feed), after "FILE:LINE: " for CSV or "FILE: PATH: " for JSON:
//   book.csv:5: entry 12, Word52 "70000": not a whole number from 0 to 65535
std::string ProblemText(std::string_view file, const BuildProblem& problem);

// The closing line when more problems were found than listed, or "".
std::string ProblemCountText(std::string_view file, const BuildResult& result);

// --- The parts the readers share: one field's value into an entry. ---

// A value as an input gives it: CSV gives text only; JSON gives text, numbers and null.
struct FieldInput {
  enum class Kind { kText, kInteger, kNull, kOther } kind = Kind::kText;
  std::string text;                // kText: UTF-8
  long long integer = 0;           // kInteger
  bool integer_too_large = false;  // kInteger beyond long long's range
  bool csv = false;  // a CSV text: numbers in digits, none as empty, NUL as U+2400 (as fondump
                     // writes them there)
};

// Sets `field` of `entry` to `input`. A text sets its length byte and its characters; the places
// past the text keep what `entry` held, and so does a length byte above the capacity when the
// text fills its field. A Letter56 or Date70 outside what version 4.2 holds is taken only when
// `entry` holds it already. On a problem, the entry is unchanged and `rule` says what is wrong.
bool SetField(const FieldPlace& field, const FieldInput& input, std::uint8_t* entry,
              std::string& rule);

// The value shown in a problem: in double quotes, control characters as their pictures, cut to
// 40 characters.
std::string QuotedValue(std::string_view utf8);

// 236 hex digits into the 118 bytes of an entry; false when they are not that.
bool EntryBytesOfHex(std::string_view hex, std::uint8_t* entry);

// The layout the field names belong to: the first name that only one layout has decides;
// nothing when every name is of both (or of neither).
std::optional<Layout> LayoutOfNames(const std::vector<std::string>& names);

// The rule of the fields of the layout that `named` does not list (in layout order), or "" when
// it lists every one: "missing Text30, Word52: ...".
std::string MissingFieldsRule(Layout layout, const std::vector<std::string>& named);

// The entry number 1 to 200 of `input`; false for anything else.
bool EntryNumberOf(const FieldInput& input, std::size_t& number);
