/*
 * Turns values read from CSV or JSON into the bytes of a phonebook entry, and puts into words what
 * was refused or what changed. SetField picks a setter by the field's type; each setter checks the
 * whole value before it writes, so a refused value leaves the entry as it was and comes back as a
 * rule. Such rules travel in BuildProblem records, which ProblemText makes into lines for a
 * person. In the other direction ChangesOf compares two phonebooks, reads fields back through
 * FieldValueText, and hands its list to ChangeText and ChangeCountText. Nothing is kept between
 * calls: results go to the caller's bytes, its BuildResult or a returned string.
 */
#include "tools/fonbuild/builder.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

#include "base/cp437_unicode.h"
#include "base/little_endian.h"
#include "base/utf8.h"
#include "model/layout_42.h"
#include "support/calendar.h"
#include "support/shown_text.h"

namespace {

// The next code point of `utf8` from `at`, which moves past it; false for a byte sequence that
// is not UTF-8 (overlong forms and surrogates included), or is cut off by the text's end.
bool NextCodePoint(std::string_view utf8, std::size_t& at, char32_t& code_point) {
  std::size_t used = 0;
  if (DecodeUtf8(reinterpret_cast<const std::uint8_t*>(utf8.data()) + at, utf8.size() - at,
                 code_point, used) != Utf8Decoded::kCharacter)
    return false;
  at += used;
  return true;
}

}  // namespace

// Gives the offset of the first byte at which no character decodes, or npos when the whole text
// does, as an empty one does. For "ab" followed by a lone 0xFF it gives 2.
std::size_t FirstNonUtf8(std::string_view text) {
  char32_t code_point = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    if (!NextCodePoint(text, at, code_point)) return from;
  }
  return std::string_view::npos;
}

namespace {

std::string CodePointName(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

// The text's code-page-437 characters, at most 255 of them counted, into `chars`; their count in
// `count` (all of them, however many). False with the rule broken.
bool Cp437Of(const FieldInput& input, std::uint8_t* chars, std::size_t room, std::size_t& count,
             std::string& rule) {
  count = 0;
  const std::string_view text = input.text;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    char32_t code_point = 0;
    if (!NextCodePoint(text, at, code_point)) {
      rule = "not UTF-8 text";
      return false;
    }
    std::uint8_t byte = 0;
    // In CSV the picture U+2400 stands for byte 0; in JSON it is looked up in the code page like
    // any other character.
    if (input.csv && code_point == 0x2400) {
      byte = 0;
    } else if (!Cp437OfUnicode(code_point, byte)) {
      rule = "\"" + std::string(text.substr(from, at - from)) + "\" (" + CodePointName(code_point) +
             ") is no character of code page 437";
      return false;
    }
    // Characters past `room` are counted but not stored, so that SetText can name the true length
    // in its rule and SetLetter, with room for one, can tell one character from several.
    if (count < room) chars[count] = byte;
    ++count;
  }
  return true;
}

bool SetText(const FieldPlace& field, const FieldInput& input, std::uint8_t* entry,
             std::string& rule) {
  if (input.kind != FieldInput::Kind::kText) {
    rule = "a text is a string";
    return false;
  }
  std::uint8_t chars[255];
  std::size_t count = 0;
  if (!Cp437Of(input, chars, sizeof chars, count, rule)) return false;
  if (count > field.capacity) {
    rule = std::to_string(count) + " characters, more than the " + std::to_string(field.capacity) +
           " that " + field.name + " holds";
    return false;
  }
  std::uint8_t* const place = entry + field.offset;
  // The text the entry shows already: every byte of the field stays, a length byte above the
  // capacity (as a damaged or older file may hold) and the bytes past the text included.
  const std::size_t shown = std::min<std::size_t>(place[0], field.capacity);
  // With a capacity of 27 and a length byte of 200, `shown` is 27, so giving back those 27
  // characters leaves the 200 in place.
  if (count == shown && std::memcmp(place + 1, chars, count) == 0) return true;
  // Where JSON's "rest" gives the entry's hidden bytes, they stay: the length byte above the
  // capacity of a text that fills the field, and the bytes past the text.
  if (!(input.rest_given && count == field.capacity && place[0] > field.capacity))
    place[0] = static_cast<std::uint8_t>(count);
  if (count > 0) std::memcpy(place + 1, chars, count);
  // Otherwise the text is written as the system writes one: zeros past its length.
  if (!input.rest_given) std::memset(place + 1 + count, 0, field.capacity - count);
  return true;
}

// A whole number in decimal digits, with a minus sign first for a negative one; `too_large`
// when it is that but beyond long long's range.
bool IntegerOfText(std::string_view text, long long& value, bool& too_large) {
  const char* const end = text.data() + text.size();
  // from_chars takes no leading blank or plus sign and stops at the first character that is no
  // digit. The test of `stop` then refuses "12x", and also "2024-03-09", which SetDate goes on to
  // read as a date.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  too_large = error == std::errc::result_out_of_range;
  return (error == std::errc{} || too_large) && stop == end;
}

// The input as a whole number: from a JSON number, or from a CSV text of digits.
bool IntegerOf(const FieldInput& input, long long& value, bool& too_large) {
  if (input.kind == FieldInput::Kind::kInteger) {
    value = input.integer;
    too_large = input.integer_too_large;
    return true;
  }
  return input.kind == FieldInput::Kind::kText && input.csv &&
         IntegerOfText(input.text, value, too_large);
}

bool SetNumber(const FieldPlace& field, const FieldInput& input, std::uint8_t* entry,
               std::string& rule) {
  // The range follows the field's width and sign: 65536 is refused for a word, where the cast
  // below would cut it to 0. A number has no form for none, so an empty CSV text or a JSON null
  // fails too.
  long long least = 0, most = 0;
  switch (field.type) {
    case FieldType::kWord:
      most = 65535;
      break;
    case FieldType::kLong:
      least = -2147483648ll, most = 2147483647ll;
      break;
    case FieldType::kULong:
      most = 4294967295ll;
      break;
    default:
      most = 255;
      break;
  }
  long long value = 0;
  bool too_large = false;
  // `too_large` needs its own test: from_chars leaves `value` untouched on overflow, so a CSV text
  // of thirty digits would still read as 0 and pass the range.
  if (!IntegerOf(input, value, too_large) || too_large || value < least || value > most) {
    rule = "not a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    return false;
  }
  std::uint8_t* const place = entry + field.offset;
  if (field.type == FieldType::kWord) {
    StoreU16(place, static_cast<std::uint16_t>(value));
  } else if (field.type == FieldType::kByte) {
    place[0] = static_cast<std::uint8_t>(value);
  } else {
    StoreU32(place, static_cast<std::uint32_t>(value));
  }
  return true;
}

// None: JSON's null, or an empty CSV text.
bool IsNone(const FieldInput& input) {
  // An empty JSON string is a text and not none, so SetLetter and SetDate refuse it.
  return input.kind == FieldInput::Kind::kNull ||
         (input.kind == FieldInput::Kind::kText && input.csv && input.text.empty());
}

bool SetLetter(const FieldPlace& field, const FieldInput& input, std::uint8_t* entry,
               std::string& rule) {
  std::uint8_t letter = 0;
  std::size_t count = 0;
  std::uint8_t* const place = entry + field.offset;
  // A `count` of 0 marks a failure beside the 0xFF, because 0xFF is also a real code-page-437
  // byte: without it a bad value would pass for the letter of an entry that holds 0xFF. For none,
  // `letter` stays 0.
  if (!IsNone(input)) {
    std::string ignored;
    if (input.kind != FieldInput::Kind::kText || !Cp437Of(input, &letter, 1, count, ignored) ||
        count != 1)
      count = 0, letter = 0xFF;
  }
  // A letter that version 4.2 does not hold goes back only to the entry that has it.
  if (!IsLetter42(letter) && !(count == 1 && place[0] == letter && !IsLetter42(place[0]))) {
    rule = "Letter56 is N, E, O or none";
    return false;
  }
  place[0] = letter;
  return true;
}

// A yyyy-mm-dd date of 1900 to 2078 as its day number, or NoDate.
DayNumber DayNumberOfIso(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return NoDate;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = 0; i < lengths[p]; ++i) {
      const char c = text[starts[p] + i];
      if (c < '0' || c > '9') return NoDate;
      // Builds each part digit by digit: "2024" goes 2, 20, 202, 2024. Four digits reach 9999 at
      // most, which fits the int16_t casts below.
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  if (parts[0] < 1900) return NoDate;  // two-digit years are not dates here
  const CivilDate date{.year = static_cast<std::int16_t>(parts[0]),
                       .month = static_cast<std::int16_t>(parts[1]),
                       .day = static_cast<std::int16_t>(parts[2])};
  // Month and day have been checked only for being digits; whether such a day exists is left to
  // DayNumberOf.
  return DayNumberOf(date);
}

bool SetDate(const FieldPlace& field, const FieldInput& input, std::uint8_t* entry,
             std::string& rule) {
  std::uint8_t* const place = entry + field.offset;
  DayNumber day = NoDate;
  bool good = true;
  long long number = 0;
  bool too_large = false;
  // Digits are tried before yyyy-mm-dd, since DayNumberOfIso would refuse them. Unlike SetNumber,
  // this takes digits from a JSON string as well.
  if (IsNone(input)) {
    day = NoDate;
  } else if (input.kind == FieldInput::Kind::kInteger ||
             (input.kind == FieldInput::Kind::kText &&
              IntegerOfText(input.text, number, too_large))) {
    if (input.kind == FieldInput::Kind::kInteger)
      number = input.integer, too_large = input.integer_too_large;
    // A number past 31 December 2078, as fondump shows one, goes back only to the entry that
    // has it.
    good = !too_large && number > kLastDayNumber && number < NoDate && LoadU16(place) == number;
    // A day number within the calendar is refused even when the entry holds it: such a day has to
    // come as yyyy-mm-dd.
    day = good ? static_cast<DayNumber>(number) : NoDate;
  } else {
    day = input.kind == FieldInput::Kind::kText ? DayNumberOfIso(input.text) : NoDate;
    good = day != NoDate;
  }
  if (!good) {
    rule = "not a date from 1900-01-01 to 2078-12-31 (yyyy-mm-dd), nor none";
    return false;
  }
  StoreU16(place, day);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void BuildResult::Add(BuildProblem problem) {
  // Problems past kProblemsListed are counted but not kept, so a badly broken input cannot grow
  // the list without end and ProblemCountText can still give the total.
  if (problems.size() < kProblemsListed) problems.push_back(std::move(problem));
  ++problem_count;
}

bool SetField(const FieldPlace& field, const FieldInput& input, std::uint8_t* entry,
              std::string& rule) {
  // `rule` is written only when the answer is false; after a success it keeps whatever it held
  // before.
  switch (field.type) {
    case FieldType::kText:
    case FieldType::kDateText:
      return SetText(field, input, entry, rule);
    case FieldType::kLetter:
      return SetLetter(field, input, entry, rule);
    case FieldType::kDate:
      return SetDate(field, input, entry, rule);
    default:
      return SetNumber(field, input, entry, rule);
  }
}

// Cuts after 40 characters, not bytes, so no UTF-8 sequence is split. The dots stand outside the
// quotes, which shows that they are not part of the value.
std::string QuotedValue(std::string_view utf8) {
  constexpr std::size_t kShown = 40;
  std::string shown;
  std::size_t at = 0, count = 0;
  while (at < utf8.size() && count < kShown) {
    const std::size_t from = at;
    char32_t code_point = 0;
    if (NextCodePoint(utf8, at, code_point)) {
      shown.append(utf8.substr(from, at - from));
    } else {
      shown += "\uFFFD";  // a byte that is no UTF-8 is not sent to the terminal as it is
      at = from + 1;
    }
    ++count;
  }
  shown = "\"" + ShowControlCharacters(shown) + "\"";
  if (at < utf8.size()) shown += "...";
  return shown;
}

// Two digits make one byte, high half first: "1A" gives 1 * 16 + 10 = 26. A wrong length stores
// nothing, but a bad digit is met after the bytes before it have been written, so after false the
// entry may be partly overwritten.
bool EntryBytesOfHex(std::string_view hex, std::uint8_t* entry) {
  if (hex.size() != 2 * EntrySize) return false;
  for (std::size_t i = 0; i < EntrySize; ++i) {
    const int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    entry[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

// The first name that just one layout has decides, and the names after it are not looked at. Names
// in both layouts or in neither are passed over; if there are no others, the answer is nullopt.
std::optional<Layout> LayoutOfNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const bool in_4x = FieldNamed(Layout::k4x, name) != nullptr;
    const bool in_42 = FieldNamed(Layout::k42, name) != nullptr;
    if (in_4x != in_42) return in_4x ? Layout::k4x : Layout::k42;
  }
  return std::nullopt;
}

// Goes through the layout's own fields, so the missing ones are named in that order whatever the
// order of `named`, and names unknown to the layout have no effect. An empty answer means that
// nothing is missing.
std::string MissingFieldsRule(Layout layout, const std::vector<std::string>& named) {
  std::string missing;
  for (const FieldPlace& field : FieldPlacesOf(layout)) {
    bool found = false;
    for (const std::string& name : named) found |= name == field.name;
    if (found) continue;
    missing.append(missing.empty() ? "missing " : ", ");
    missing.append(field.name);
  }
  if (missing.empty()) return "";
  missing.append(": every field of the version ");
  missing.append(LayoutName(layout));
  missing.append(" layout is needed, unless --base gives the entries to start from");
  return missing;
}

std::string SelectionRule(std::string_view parts, const std::vector<std::string>& files,
                          const std::optional<std::string>& select) {
  if (select ? std::find(files.begin(), files.end(), *select) != files.end() : files.size() < 2)
    return "";
  std::string names;
  constexpr std::size_t kNamed = 5;
  for (std::size_t i = 0; i < files.size() && i < kNamed; ++i) {
    if (i > 0) names.append(", ");
    names.append(QuotedValue(files[i]));
  }
  if (files.size() > kNamed) names.append(", ...");
  // When no file has a name, a row of empty quotes would tell nothing, so the list is dropped and
  // the number of files stays.
  if (std::all_of(files.begin(), files.end(), [](const std::string& file) { return file.empty(); }))
    names.clear();
  names = names.empty() ? std::string() : " (" + names + ")";
  std::string rule;
  if (select) {
    rule.append("no file ").append(QuotedValue(*select)).append(" among the ");
    return rule.append(std::to_string(files.size())).append(" of the listing").append(names);
  }
  rule.append("the ").append(parts).append(" of ").append(std::to_string(files.size()));
  rule.append(" files").append(names).append(": a phonebook is made of one; --select FILE ");
  return rule.append("takes those of one");
}

bool EntryNumberOf(const FieldInput& input, std::size_t& number) {
  long long value = 0;
  bool too_large = false;
  // The range is tested on the signed value, before the cast, which would turn -1 into a huge
  // number. `number` counts from 1 and is left alone on failure.
  if (!IntegerOf(input, value, too_large) || too_large || value < 1 ||
      value > static_cast<long long>(EntryCount))
    return false;
  number = static_cast<std::size_t>(value);
  return true;
}

namespace {

// The field's value in `entry` as fondump's CSV writes it: a text in UTF-8 (its characters that
// count), a number in digits, a letter, a date as yyyy-mm-dd or a day number past the calendar's
// last as a number, and none as "".
std::string FieldValueText(const FieldPlace& field, const std::uint8_t* entry) {
  const std::uint8_t* const place = entry + field.offset;
  switch (field.type) {
    case FieldType::kWord:
      return std::to_string(LoadU16(place));
    case FieldType::kLong:
      return std::to_string(static_cast<std::int32_t>(LoadU32(place)));
    case FieldType::kULong:
      return std::to_string(LoadU32(place));
    case FieldType::kByte:
      return std::to_string(place[0]);
    case FieldType::kLetter:
      return place[0] == 0 ? std::string() : std::string(1, static_cast<char>(place[0]));
    case FieldType::kDate: {
      const DayNumber day = LoadU16(place);
      if (day == NoDate) return "";
      const std::optional<CivilDate> date = DateOfDayNumber(day);
      if (!date) return std::to_string(day);
      char iso[32];
      std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", date->year, date->month, date->day);
      return iso;
    }
    default: {  // a text
      std::string text;
      // A length byte above the capacity is cut down, or the loop would read past the end of the
      // field.
      const std::size_t count = std::min<std::size_t>(place[0], field.capacity);
      for (std::size_t i = 1; i <= count; ++i) {
        char bytes[3];
        text.append(bytes, Utf8OfCodePoint(UnicodeOfCp437(place[i]), bytes));
      }
      return text;
    }
  }
}

// A value as a change shows it: a text in double quotes, none as the word.
std::string ShownChangeValue(const FieldPlace& field, const std::string& value) {
  const bool number = field.type == FieldType::kWord || field.type == FieldType::kLong ||
                      field.type == FieldType::kULong || field.type == FieldType::kByte;
  if (number) return value;
  // An empty text is shown as a pair of quotes and an empty letter or date as none, so the two
  // cannot be confused.
  if (value.empty() && (field.type == FieldType::kLetter || field.type == FieldType::kDate))
    return "none";
  return QuotedValue(value);
}

}  // namespace

// Compares bytes, not shown values, so a change that a field's text hides is still reported, with
// equal `before` and `after`; ChangeText has words for that case.
std::vector<FieldChange> ChangesOf(const std::uint8_t* base, const std::uint8_t* built,
                                   Layout layout, const bool (&removed)[EntryCount]) {
  std::vector<FieldChange> changes;
  for (std::size_t e = 0; e < EntryCount; ++e) {
    const std::uint8_t* const before = base + e * EntrySize;
    const std::uint8_t* const after = built + e * EntrySize;
    if (std::memcmp(before, after, EntrySize) == 0) continue;
    if (removed[e]) {
      changes.push_back({.entry = e + 1, .removed = true});
      continue;
    }
    bool of_a_field[EntrySize] = {};
    for (const FieldPlace& field : FieldPlacesOf(layout)) {
      const std::size_t width = FieldWidth(field);
      for (std::size_t i = 0; i < width; ++i) of_a_field[field.offset + i] = true;
      if (std::memcmp(before + field.offset, after + field.offset, width) == 0) continue;
      changes.push_back({.entry = e + 1,
                         .field = field.name,
                         .before = ShownChangeValue(field, FieldValueText(field, before)),
                         .after = ShownChangeValue(field, FieldValueText(field, after))});
    }
    std::size_t others = 0;
    for (std::size_t i = 0; i < EntrySize; ++i) others += !of_a_field[i] && before[i] != after[i];
    if (others > 0)
      changes.push_back(
          {.entry = e + 1, .after = std::to_string(others) + (others == 1 ? " byte" : " bytes")});
  }
  return changes;
}

std::string ChangeText(const FieldChange& change) {
  std::string text = "entry " + std::to_string(change.entry);
  // A removed entry carries no field name either, so it must be told apart before the test for an
  // empty field.
  if (change.removed) return text + ": removed (all zero bytes)";
  if (change.field.empty()) return text + ", the bytes of no field: " + change.after + " changed";
  text += ", " + change.field + ": " + change.before;
  // A text whose characters stay: its length byte above the capacity, or the bytes past it.
  if (change.before == change.after) return text + ", its bytes past the characters changed";
  return text + " -> " + change.after;
}

// Needs the changes grouped by entry, as ChangesOf gives them, because it compares only with the
// last entry seen; 0 is no entry's number. Field changes in entries 3, 3 and 7 give "3 fields
// changed in 2 entries".
std::string ChangeCountText(const std::vector<FieldChange>& changes, bool would) {
  std::size_t fields = 0, entries = 0, removed = 0, last = 0;
  for (const FieldChange& change : changes) {
    if (change.removed) {
      ++removed;
      continue;
    }
    ++fields;
    if (change.entry != last) ++entries, last = change.entry;
  }
  const auto counted = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  const std::string verb = would ? " would change" : " changed";
  std::string text = fields == 0 ? "no field" + verb
                                 : counted(fields, "field", "fields") + verb + " in " +
                                       counted(entries, "entry", "entries");
  if (removed > 0)
    text += ", " + counted(removed, "entry", "entries") + (would ? " would be" : "") + " removed";
  return text;
}

std::string ProblemText(std::string_view file, const BuildProblem& problem) {
  std::string text(file);
  if (!problem.path.empty()) {
    text += ": " + ShowControlCharacters(problem.path);  // a member's name may hold any
  } else if (problem.line > 0) {
    text += ":" + std::to_string(problem.line);
    if (problem.column > 0) text += ":" + std::to_string(problem.column);
  }
  text += ": ";
  std::string subject;
  if (problem.entry > 0) subject = "entry " + std::to_string(problem.entry);
  std::string what = problem.field;
  if (!problem.value.empty()) what += (what.empty() ? "" : " ") + problem.value;
  if (!what.empty()) subject += (subject.empty() ? "" : ", ") + what;
  if (!subject.empty()) text += subject + ": ";
  return text + problem.rule;
}

std::string ProblemCountText(std::string_view file, const BuildResult& result) {
  if (result.problem_count <= result.problems.size()) return "";
  return std::string(file) + ": " + std::to_string(result.problem_count) +
         " problems in all, the first " + std::to_string(result.problems.size()) + " shown";
}

std::string LeftOutText(std::string_view file, const BuildResult& result, bool with_base) {
  // There is something to say only when CSV without a base leaves entries out, since those end up
  // as zeros without the input having said so.
  if (result.form != InputForm::kCsv || with_base || result.entries_given == EntryCount) return "";
  std::vector<std::string> ranges;
  for (std::size_t first = 0; first < EntryCount;) {
    if (result.given[first]) {
      ++first;
      continue;
    }
    // Gathers neighbouring entries into one range and turns indexes into numbers from 1: with
    // indexes 0, 1, 2 and 4 left out, the ranges are "1-3" and "5".
    std::size_t last = first;
    while (last + 1 < EntryCount && !result.given[last + 1]) ++last;
    ranges.push_back(std::to_string(first + 1) +
                     (last > first ? "-" + std::to_string(last + 1) : std::string()));
    first = last + 1;
  }
  constexpr std::size_t kShown = 8;
  std::string named;
  for (std::size_t i = 0; i < ranges.size() && i < kShown; ++i) {
    // The last range is joined with "and", as in "1-3 and 5". With more than eight ranges the last
    // one is not reached here, so commas and then the dots are used.
    if (i > 0) named.append(i + 1 == ranges.size() ? " and " : ", ");
    named.append(ranges[i]);
  }
  if (ranges.size() > kShown) named.append(", ...");
  // Relies on `entries_given` being the number of flags set in `given`: with one entry left out
  // there is one range of one number, which the singular wording needs.
  const std::size_t left_out = EntryCount - result.entries_given;
  std::string text(file);
  if (left_out == 1) {
    text.append(": entry ").append(named).append(" is not in the listing and is");
  } else {
    text.append(": entries ").append(named).append(" (").append(std::to_string(left_out));
    text.append(" of them) are not in the listing and are");
  }
  return text.append(
      " written as zero bytes: --base FON keeps a phonebook's own, and fondump --all lists every "
      "entry");
}

std::string ProblemLines(std::string_view file, const BuildResult& result) {
  std::string lines;
  for (const BuildProblem& problem : result.problems) lines += ProblemText(file, problem) + "\n";
  if (std::string count = ProblemCountText(file, result); !count.empty()) lines += count + "\n";
  return lines;
}

// `entry` must already point at the bytes of entry `number`: the number is checked and shown in
// messages, not used to find the place. An empty answer means success.
std::string EditEntryField(Layout layout, std::size_t number, std::string_view name,
                           std::string_view value, std::string_view file, std::uint8_t* entry) {
  const FieldPlace* place = FieldNamed(layout, name);
  if (place == nullptr || number < 1 || number > EntryCount) {
    std::string text(file);
    text.append(": entry ").append(std::to_string(number)).append(", ").append(name);
    return text.append(": no such field in this layout");
  }
  std::string rule;
  // Passing the value as CSV lets plain text serve where JSON would need a type: digits for a
  // number field, and an empty text for no letter or no date.
  if (SetField(*place, FieldInput{.text = std::string(value), .csv = true}, entry, rule)) return "";
  return ProblemText(file, {.entry = number,
                            .field = std::string(name),
                            .value = QuotedValue(value),
                            .rule = std::move(rule)});
}
