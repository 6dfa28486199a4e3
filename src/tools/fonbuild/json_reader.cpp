#include "tools/fonbuild/json_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/shown_text.h"

namespace {

using Json = nlohmann::ordered_json;

// A member's name as a step of a JSON Pointer (RFC 6901).
std::string PointerStep(std::string_view name) {
  // One pass over the name, so the ~ of an escape is not escaped again: `a/b~c` becomes
  // `/a~1b~0c`.
  std::string step = "/";
  for (char c : name) {
    if (c == '~') {
      step += "~0";
    } else if (c == '/') {
      step += "~1";
    } else {
      step += c;
    }
  }
  return step;
}

// The line and column (1-based, a column per character of UTF-8) of the byte at `stop`.
void LineAndColumn(std::string_view input, std::size_t stop, std::size_t& line,
                   std::size_t& column) {
  line = 1, column = 1;
  for (std::size_t i = 0; i < stop && i < input.size(); ++i) {
    if (input[i] == '\n') {
      ++line, column = 1;
    } else if ((static_cast<unsigned char>(input[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
}

// The deepest nesting taken. fondump's documents go 4 deep (the array of several files, a file's
// document, its entries, an entry); the levels past that leave room for a value of the wrong kind
// in a field to be named as such.
constexpr std::size_t kDeepest = 8;

// The most members an object may have: an entry of fondump's has its number, at most 15 fields
// and its rest; a document, 6 members.
constexpr std::size_t kMostMembers = 64;

// Reads the text as JSON's grammar splits it into strings and the rest, before the library builds
// anything (it copies a deep value recursively, and takes a NUL byte for the end of the input).
// False, with the problem added, at a NUL byte or at a bracket or brace nested more than
// kDeepest deep.
bool CheckBytes(std::string_view input, BuildResult& result) {
  std::size_t stop = input.find('\0'), depth = 0;
  std::string rule = "malformed JSON: a NUL byte, which no JSON text holds";
  bool in_string = false;
  for (std::size_t i = 0; i < input.size() && i < stop; ++i) {
    const char c = input[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character, whatever it is
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if ((c == '[' || c == '{') && ++depth > kDeepest) {
      stop = i;
      rule = "JSON nested more than " + std::to_string(kDeepest) +
             " deep: fondump's documents go 4 deep";
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  if (stop == std::string_view::npos) return true;
  std::size_t line = 0, column = 0;
  LineAndColumn(input, stop, line, column);
  result.Add({.line = line, .column = column, .rule = std::move(rule)});
  return false;
}

// Reads the document without building it: names each member that its object has already (the
// library would keep the last one without a word), and where the document goes wrong, and why,
// when it does not parse.
class Checker : public nlohmann::json_sax<Json> {
 public:
  explicit Checker(BuildResult& result) : result_(result) {}
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    Value();
    frames_.push_back({.object = true});
    return true;
  }
  bool key(string_t& name) override {
    Frame& frame = frames_.back();
    frame.step = PointerStep(name);
    const bool twice = !frame.names.insert(name).second;
    if (!twice && frame.names.size() <= kMostMembers) return true;
    std::string path;
    for (const Frame& each : frames_) path += each.step;
    if (twice) {
      result_.Add({.path = std::move(path), .rule = "a member its object names twice"});
      return true;
    }
    // The library looks for each member of an object among those before it: so many would take
    // minutes, and no object of fondump's has them.
    result_.Add({.path = std::move(path),
                 .rule = "more than " + std::to_string(kMostMembers) +
                         " members in one object, where fondump's have at most 17"});
    return false;
  }
  bool end_object() override {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Value();
    frames_.push_back({.object = false});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }
  // The library names the byte it stopped at by its position (the characters read, that one
  // included) and the kind of its problem by the exception's id; the rule is worded from those,
  // the input and where the document had got to.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& problem) override {
    std::size_t line = 0, column = 0;
    LineAndColumn(input_, position > 0 ? position - 1 : 0, line, column);
    result_.Add({.line = line,
                 .column = column,
                 .rule = "malformed JSON: " + WhyMalformed(position, problem.id)});
    return false;
  }
  std::string_view input_;

 private:
  // The id of the library's exception for a number beyond the range of a double.
  static constexpr int kNumberOverflow = 406;

  std::string WhyMalformed(std::size_t position, int id) const {
    if (position > input_.size()) {
      if (InString(input_.size())) return "the text ends inside a string";
      if (!frames_.empty())
        return frames_.back().object ? "the text ends inside an object"
                                     : "the text ends inside an array";
      return "the text holds no JSON document";
    }
    const std::size_t stop = position > 0 ? position - 1 : 0;
    const auto byte = static_cast<unsigned char>(input_[stop]);
    if (id == kNumberOverflow)
      return "the number " + std::string(WordAround(stop)) + " is too large";
    if (InString(stop)) {
      if (byte < 0x20)
        return "a control character (" + CodePoint(byte) +
               ") inside a string, where JSON writes an escape such as \\n";
      if (byte >= 0x80) return "a string that is not UTF-8";
      // An escape is at most six bytes (\uXXXX): a backslash further back, or none, is no
      // escape of this place, and the byte is told as unexpected.
      const std::size_t backslash = input_.rfind('\\', stop);
      if (backslash != std::string_view::npos && stop - backslash <= 6) {
        const std::size_t end = byte == '"' ? stop : stop + 1;
        const std::string escape(input_.substr(backslash, end - backslash));
        if (escape.size() == 6 && escape[1] == 'u')  // \uD800 to \uDFFF, not as a pair
          return "the escape '" + escape + "' inside a string is half of a UTF-16 pair";
        return "the escape '" + escape + "' inside a string is none of JSON's";
      }
    }
    const std::string unexpected =
        byte < 0x20 ? "control character " + CodePoint(byte) : "'" + Unexpected(stop) + "'";
    if (frames_.empty() && began_) return "text after the end of the document: " + unexpected;
    return "unexpected " + unexpected;
  }

  static bool InWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  }

  // The word of letters, digits and a number's signs and points that holds the byte at `stop`.
  std::string_view WordAround(std::size_t stop) const {
    std::size_t first = stop, end = stop;
    while (first > 0 && InWord(input_[first - 1])) --first;
    while (end < input_.size() && InWord(input_[end])) ++end;
    return input_.substr(first, end - first);
  }

  // What the library could not take at the byte at `stop`: a literal or a number cut short
  // there ("tru" of "tru}", "-" of "-]"), else the word that starts at that byte ("1" of "01"),
  // else that character alone, with its UTF-8 sequence ("]" of "1]").
  std::string Unexpected(std::size_t stop) const {
    if (!InWord(input_[stop])) {
      std::size_t first = stop;
      while (first > 0 && InWord(input_[first - 1])) --first;
      const std::string_view before = input_.substr(first, stop - first);
      if (!before.empty() && !IsWholeToken(before)) return std::string(before);
      std::size_t end = stop + 1;
      while (end < input_.size() && (static_cast<unsigned char>(input_[end]) & 0xC0) == 0x80) ++end;
      return std::string(input_.substr(stop, end - stop));
    }
    std::size_t end = stop;
    while (end < input_.size() && InWord(input_[end])) ++end;
    return std::string(input_.substr(stop, end - stop));
  }

  // True for true, false, null and a number as JSON writes one.
  static bool IsWholeToken(std::string_view word) {
    if (word == "true" || word == "false" || word == "null") return true;
    std::size_t i = 0;
    const auto digits = [&] {
      const std::size_t first = i;
      while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
      return i > first;
    };
    if (i < word.size() && word[i] == '-') ++i;
    if (i < word.size() && word[i] == '0') {
      ++i;
    } else if (!digits()) {
      return false;
    }
    if (i < word.size() && word[i] == '.' && (++i, !digits())) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
      ++i;
      if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
      if (!digits()) return false;
    }
    return i == word.size();
  }

  // True when the byte at `stop` is inside a string, as JSON's grammar reads the text before it.
  bool InString(std::size_t stop) const {
    bool in_string = false;
    for (std::size_t i = 0; i < stop && i < input_.size(); ++i) {
      if (in_string && input_[i] == '\\') {
        ++i;
      } else if (input_[i] == '"') {
        in_string = !in_string;
      }
    }
    return in_string;
  }

  static std::string CodePoint(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "U+%04X", byte);
    return text;
  }

  struct Frame {
    bool object = false;
    std::size_t count = 0;             // an array's elements so far
    std::string step;                  // the current member or element, as a pointer's step
    std::set<std::string> names = {};  // an object's members so far
  };
  // A value begins: in an array, it is the next element.
  bool Value() {
    began_ = true;
    if (!frames_.empty() && !frames_.back().object)
      frames_.back().step = "/" + std::to_string(frames_.back().count++);
    return true;
  }
  BuildResult& result_;
  std::vector<Frame> frames_;
  bool began_ = false;  // a value of the document has begun
};

// The value as the document has it, for a problem: a string quoted and cut, a number, true,
// false or null as written, and an array or object by its kind alone (its text could be as long
// as the input, and nested as deep).
std::string ShownValue(const Json& value) {
  if (value.is_string()) return QuotedValue(value.get_ref<const std::string&>());
  if (value.is_array()) return "[...]";
  if (value.is_object()) return "{...}";
  // Only numbers, booleans and null get this far, so the text stays short; -1 keeps it on one
  // line.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Translates a JSON value into the form the field setters take, which the CSV reader fills from
// plain text. It judges nothing: unsuitable kinds are passed on as such and refused by the setter,
// which knows the field.
FieldInput InputOf(const Json& value) {
  FieldInput input;
  if (value.is_string()) {
    input.text = value.get_ref<const std::string&>();
  } else if (value.is_number_unsigned()) {
    input.kind = FieldInput::Kind::kInteger;
    const auto number = value.get<Json::number_unsigned_t>();
    // The limit is the largest long long. 9223372036854775808 is one above it, so it sets the flag
    // and leaves the integer 0.
    input.integer_too_large = number > 9223372036854775807ull;
    input.integer = input.integer_too_large ? 0 : static_cast<long long>(number);
  } else if (value.is_number_integer()) {
    input.kind = FieldInput::Kind::kInteger;
    input.integer = value.get<Json::number_integer_t>();
  } else if (value.is_null()) {
    input.kind = FieldInput::Kind::kNull;
  } else {
    // Fractions, booleans, arrays and objects end up here.
    input.kind = FieldInput::Kind::kOther;
  }
  return input;
}

// The names accepted at the top level. "file" and "layout_note" are allowed but not read.
const char* const kDocumentMembers[] = {"file",      "layout",  "layout_note",
                                        "converted", "entries", "unlisted"};

struct Reader {
  const BuildRequest& request;
  BuildResult& result;
  std::string root;                    // the document's path: "" alone, "/1" in an array
  // An empty string means the number is still free, which works because the path of an entry is
  // never empty. Entries and unlisted entries share this array, so a number found in both lists is
  // a duplicate.
  std::string first_path[EntryCount];  // where each entry was first given

  // The entry number of the object at `path`, checked; 0 after a problem.
  std::size_t EntryOf(const Json& object, const std::string& path) {
    const auto found = object.find("entry");
    if (found == object.end()) {
      result.Add({.path = path, .rule = "no \"entry\": an entry object has its number"});
      return 0;
    }
    std::size_t number = 0;
    if (!EntryNumberOf(InputOf(*found), number)) {
      result.Add({.path = path + "/entry",
                  .field = "entry",
                  .value = ShownValue(*found),
                  .rule = "an entry is numbered 1 to 200"});
      return 0;
    }
    if (!first_path[number - 1].empty()) {
      result.Add({.path = path,
                  .entry = number,
                  .rule = "given twice (first at " + first_path[number - 1] + ")"});
      return 0;
    }
    first_path[number - 1] = path;
    result.given[number - 1] = true;
    ++result.entries_given;
    return number;
  }

  // Starts the entry from its "rest" when the object has one. False after a problem.
  bool TakeRest(const Json& object, const std::string& path, std::size_t number) {
    const auto rest = object.find("rest");
    // A missing "rest" is no problem here; ReadUnlisted, which requires one, checks for it
    // separately.
    if (rest == object.end()) return true;
    // Decoded into a local buffer first, so that digits refused halfway leave the entry in the
    // result untouched.
    std::uint8_t bytes[EntrySize];
    if (!rest->is_string() || !EntryBytesOfHex(rest->get_ref<const std::string&>(), bytes)) {
      result.Add({.path = path + "/rest",
                  .entry = number,
                  .field = "rest",
                  .value = ShownValue(*rest),
                  .rule = "the entry's 118 bytes as 236 hexadecimal digits"});
      return false;
    }
    // Overwrites the whole entry, so it has to run before any single field is set.
    std::memcpy(result.bytes + (number - 1) * EntrySize, bytes, EntrySize);
    return true;
  }

  void ReadEntry(const Json& object, const std::string& path) {
    if (!object.is_object()) {
      result.Add({.path = path, .value = ShownValue(object), .rule = "an entry is an object"});
      return;
    }
    const std::size_t number = EntryOf(object, path);
    if (number == 0 || !TakeRest(object, path, number)) return;
    std::uint8_t* const entry = result.bytes + (number - 1) * EntrySize;
    const std::string layout_words = std::string("version ") + LayoutName(result.layout);
    for (const auto& [name, value] : object.items()) {
      if (name == "entry" || name == "rest") continue;
      const FieldPlace* field = FieldNamed(result.layout, name);
      const std::string field_path = path + PointerStep(name);
      if (field == nullptr) {
        result.Add({.path = field_path,
                    .entry = number,
                    .field = ShowControlCharacters(name),
                    .rule = "no field of a " + layout_words + " entry"});
        continue;
      }
      std::string rule;
      FieldInput input = InputOf(value);
      input.rest_given = object.contains("rest");
      if (!SetField(*field, input, entry, rule))
        result.Add({.path = field_path,
                    .entry = number,
                    .field = name,
                    .value = ShownValue(value),
                    .rule = std::move(rule)});
    }
    if (request.base != nullptr) return;
    std::vector<std::string> named;
    for (const auto& [name, value] : object.items()) named.push_back(name);
    if (std::string rule = MissingFieldsRule(result.layout, named); !rule.empty())
      result.Add({.path = path, .entry = number, .rule = std::move(rule)});
  }

  // Reads an entry given only as raw bytes. Extra members are reported, yet "rest" is still
  // checked and stored.
  void ReadUnlisted(const Json& object, const std::string& path) {
    if (!object.is_object()) {
      result.Add({.path = path, .value = ShownValue(object), .rule = "an entry is an object"});
      return;
    }
    const std::size_t number = EntryOf(object, path);
    if (number == 0) return;
    for (const auto& [name, value] : object.items()) {
      if (name != "entry" && name != "rest")
        result.Add({.path = path + PointerStep(name),
                    .entry = number,
                    .field = ShowControlCharacters(name),
                    .rule = "an unlisted entry has only \"entry\" and \"rest\""});
    }
    if (object.find("rest") == object.end()) {
      result.Add({.path = path,
                  .entry = number,
                  .field = "rest",
                  .rule = "missing: an unlisted entry is its bytes"});
      return;
    }
    TakeRest(object, path, number);
  }

  // The layout: as asked, else as the document says, else as its field names tell.
  void ChooseLayout(const Json& document) {
    if (request.layout) {
      result.layout = *request.layout;
      return;
    }
    const auto layout = document.find("layout");
    const auto converted = document.find("converted");
    if (converted != document.end() && !converted->is_boolean())
      result.Add({.path = root + "/converted",
                  .value = ShownValue(*converted),
                  .rule = "\"converted\" is true or false"});
    if (layout != document.end()) {
      if (*layout == "4.x" || *layout == "4.2") {
        // A converted listing shows 4.2 entries of a 4.x file.
        const bool as_converted = converted != document.end() && *converted == true;
        result.layout = *layout == "4.2" || as_converted ? Layout::k42 : Layout::k4x;
      } else {
        result.Add({.path = root + "/layout",
                    .value = ShownValue(*layout),
                    .rule = "a layout is \"4.x\" or \"4.2\""});
      }
      return;
    }
    std::vector<std::string> names;
    const auto entries = document.find("entries");
    if (entries != document.end() && entries->is_array() && !entries->empty() &&
        entries->front().is_object()) {
      for (const auto& [name, value] : entries->front().items()) names.push_back(name);
    }
    result.layout = LayoutOfNames(names).value_or(Layout::k4x);
  }

  void Read(const Json& document) {
    if (!document.is_object()) {
      result.Add({.path = root.empty() ? "/" : root,
                  .value = ShownValue(document),
                  .rule = "the document is an object, as fondump --json writes it"});
      return;
    }
    for (const auto& [name, value] : document.items()) {
      bool known = false;
      for (const char* member : kDocumentMembers) known |= name == member;
      if (!known)
        result.Add({.path = root + PointerStep(name),
                    .field = ShowControlCharacters(name),
                    .rule = "no member of fondump's document"});
    }
    ChooseLayout(document);
    const auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_array()) {
      result.Add({.path = root + "/entries",
                  .rule = "missing or not an array: the document lists its entries"});
      return;
    }
    if (entries->size() > EntryCount)
      result.Add({.path = root + "/entries",
                  .rule = std::to_string(entries->size()) + " entries, more than the " +
                          std::to_string(EntryCount) + " of a phonebook"});
    for (std::size_t i = 0; i < entries->size(); ++i)
      ReadEntry((*entries)[i], root + "/entries/" + std::to_string(i));
    const auto unlisted = document.find("unlisted");
    if (unlisted == document.end()) return;
    if (!unlisted->is_array()) {
      result.Add({.path = root + "/unlisted",
                  .value = ShownValue(*unlisted),
                  .rule = "not an array of entries"});
      return;
    }
    for (std::size_t i = 0; i < unlisted->size(); ++i)
      ReadUnlisted((*unlisted)[i], root + "/unlisted/" + std::to_string(i));
  }
};

}  // namespace

void ReadJson(std::string_view input, const BuildRequest& request, BuildResult& result) {
  if (!CheckBytes(input, result)) return;
  Checker checker(result);
  checker.input_ = input;
  Json::sax_parse(input.begin(), input.end(), &checker);
  if (!result.Good()) return;
  const Json document = Json::parse(input.begin(), input.end(), nullptr, false);
  if (document.is_discarded()) {
    result.Add({.line = 1, .rule = "malformed JSON"});  // the check above has found it already
    return;
  }
  Reader reader{request, result, {}, {}};
  // fondump --json of several files writes an array of their documents; the one selected, or
  // the only one, is read.
  if (!document.is_array()) {
    const auto file = document.is_object() ? document.find("file") : document.end();
    const bool named = file != document.end() && file->is_string();
    if (request.select && !(named && *file == *request.select)) {
      const std::vector<std::string> files{named ? file->get<std::string>() : std::string()};
      result.Add({.path = "/", .rule = SelectionRule("documents", files, request.select)});
      return;
    }
    reader.Read(document);
    return;
  }
  std::vector<std::string> files;
  for (const Json& each : document) {
    const auto file = each.is_object() ? each.find("file") : each.end();
    files.push_back(file != each.end() && file->is_string() ? file->get<std::string>() : "");
  }
  if (document.empty()) {
    reader.Read(document);  // which names what it holds instead of a document
    return;
  }
  if (std::string rule = SelectionRule("documents", files, request.select); !rule.empty()) {
    result.Add({.path = "/", .rule = std::move(rule)});
    return;
  }
  const std::size_t chosen =
      request.select ? static_cast<std::size_t>(
                           std::find(files.begin(), files.end(), *request.select) - files.begin())
                     : 0;
  reader.root = "/" + std::to_string(chosen);
  reader.Read(document[chosen]);
}
