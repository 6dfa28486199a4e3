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
  std::optional<std::string> select;   // the file whose entries to take from a listing of several
  bool remove[EntryCount] = {};        // entries made all zero bytes, which the input must not give
};

struct BuildResult {
  std::uint8_t bytes[kPhoneFileSize] = {};
  Layout layout = Layout::k4x;
  InputForm form = InputForm::kCsv;  // the form read
  std::size_t entries_given = 0;
  bool given[EntryCount] = {};         // the entries the input gives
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

// Every problem as ProblemText gives it, a line each (line feeds), then ProblemCountText's line
// when there is one: fonbuild's messages on `file`, for the page.
std::string ProblemLines(std::string_view file, const BuildResult& result);

// The page's edit of one field: sets field `name` of `entry` (number 1 to 200 in the phonebook),
// read in `layout`, to `value` as fondump's CSV writes it (a number in digits, no value as
// empty), with fonbuild's checks. "" when it is set; otherwise fonbuild's message on it after
// `file`, and the entry is as it was.
std::string EditEntryField(Layout layout, std::size_t number, std::string_view name,
                           std::string_view value, std::string_view file, std::uint8_t* entry);

// A field of an entry whose bytes differ between the base and the phonebook built.
struct FieldChange {
  std::size_t entry = 0;  // 1 to 200
  std::string field;      // its name; "" for the bytes of no field
  std::string before;     // its value as fondump's CSV writes it, shown as QuotedValue shows a
  std::string after;      // text; for the bytes of no field, how many changed
  bool removed = false;   // the whole entry made zero bytes by BuildRequest::remove
};

// The changes from `base` to `built`, read in `layout`, in entry and field order. An entry
// removed is one change; a text whose characters stay but whose bytes past them change shows
// the same value before and after.
std::vector<FieldChange> ChangesOf(const std::uint8_t* base, const std::uint8_t* built,
                                   Layout layout, const bool (&removed)[EntryCount]);

// The change as a line, after "fonbuild: ":
//   entry 2, Text0: "Birch Street Board" -> "Ann"
std::string ChangeText(const FieldChange& change);

// The count of the changes, "3 fields changed in 2 entries" or "no field changed", and the
// entries removed: "1 field changed in 1 entry, 1 entry removed"; `verb` is "changed" or
// "would change", and "removed" or "would be removed" goes with it.
std::string ChangeCountText(const std::vector<FieldChange>& changes, bool would);

// A CSV built without a base makes the entries it does not give all zero bytes, where the
// phonebook it was listed from may hold more (an entry without texts, which fondump lists only
// with --all): the line that names them and how to keep them, after "FILE: ", or "" when the
// input is JSON (which lists them as "unlisted"), has a base, or gives every entry.
std::string LeftOutText(std::string_view file, const BuildResult& result, bool with_base);

// --- The parts the readers share: one field's value into an entry. ---

// A value as an input gives it: CSV gives text only; JSON gives text, numbers and null.
struct FieldInput {
  enum class Kind { kText, kInteger, kNull, kOther } kind = Kind::kText;
  std::string text;                // kText: UTF-8
  long long integer = 0;           // kInteger
  bool integer_too_large = false;  // kInteger beyond long long's range
  bool csv = false;  // a CSV text: numbers in digits, none as empty, NUL as U+2400 (as fondump
                     // writes them there)
  bool rest_given = false;  // the entry's hidden bytes are given (JSON's "rest"), and stay
};

// Sets `field` of `entry` to `input`. A text that `entry` shows already leaves every byte of the
// field as it is; another sets its length byte and its characters, and zeros past them, as the
// system writes a text (with `rest_given`, the places past the text keep what `entry` holds, and
// so does a length byte above the capacity when the text fills its field). A Letter56 or Date70
// outside what version 4.2 holds is taken only when `entry` holds it already. On a problem, the
// entry is unchanged and `rule` says what is wrong.
bool SetField(const FieldPlace& field, const FieldInput& input, std::uint8_t* entry,
              std::string& rule);

// The value shown in a problem: in double quotes, control characters as their pictures, cut to
// 40 characters.
std::string QuotedValue(std::string_view utf8);

// The place of the first byte of `text` that does not begin a UTF-8 character (an overlong form
// or a surrogate included), or npos.
std::size_t FirstNonUtf8(std::string_view text);

// 236 hex digits into the 118 bytes of an entry; false when they are not that.
bool EntryBytesOfHex(std::string_view hex, std::uint8_t* entry);

// The layout the field names belong to: the first name that only one layout has decides;
// nothing when every name is of both (or of neither).
std::optional<Layout> LayoutOfNames(const std::vector<std::string>& names);

// The rule of the fields of the layout that `named` does not list (in layout order), or "" when
// it lists every one: "missing Text30, Word52: ...".
std::string MissingFieldsRule(Layout layout, const std::vector<std::string>& named);

// The rule broken by a listing of the files `files` (as their "file" members or column name
// them) when `select` names a file or none: "" when it names one of them, or names none and there
// is one; otherwise the files' names and how to pick one. `parts` is "rows" or "documents".
std::string SelectionRule(std::string_view parts, const std::vector<std::string>& files,
                          const std::optional<std::string>& select);

// The entry number 1 to 200 of `input`; false for anything else.
bool EntryNumberOf(const FieldInput& input, std::size_t& number);
