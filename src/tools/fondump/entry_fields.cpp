/*
 * Turns the raw bytes of an entry into a list of named values ready to show. As4x or As42 gives
 * the bytes a layout, and the FieldsOf for that layout reads the fields and has the helpers make
 * each one's text and width. TextsAreEmpty then works on that list, not on the bytes. Texts and
 * letters go through Cp437ToUtf8, so the conversion must be working first.
 */
#include "tools/fondump/entry_fields.h"

#include <cstring>
#include <optional>

#include "tools/fondump/cp437.h"

namespace {

template <std::size_t N>
FieldValue Text(const char* name, const CountedString<N>& text, FieldKind kind = FieldKind::kText) {
  // The width is the count of code page 437 characters, not of UTF-8 bytes: 0x82 becomes two bytes
  // but takes one column.
  return {name, kind, Cp437ToUtf8(text.Chars(), text.Length()), 0, text.Length()};
}

FieldValue Number(const char* name, long long value) {
  std::string shown = std::to_string(value);
  // Taken before the return moves the string away.
  const std::size_t width = shown.size();
  return {name, FieldKind::kNumber, std::move(shown), value, width};
}

FieldValue NoValue(const char* name, FieldKind kind) {
  return {name, kind, "", 0, 0, false};
}

FieldValue Letter(const char* name, std::uint8_t letter) {
  // A zero means no letter and must not reach the conversion, which would give a NUL character.
  // Other bytes are shown as they are, even those that are not N, E or O.
  if (letter == 0) return NoValue(name, FieldKind::kLetter);
  return {name, FieldKind::kLetter, Cp437ToUtf8(&letter, 1), 0, 1};
}

// Appends `value` in `digits` decimal digits, with leading zeros.
void AppendDigits(std::string& out, int value, int digits) {
  char text[8];
  // Fills from the last digit back, so 7 in 2 digits gives "07". The buffer limits `digits` to 8.
  for (int i = digits - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
  out.append(text, static_cast<std::size_t>(digits));
}

FieldValue Date(const char* name, DayNumber day_number) {
  // Tested before the calendar lookup, so that the number shown in the fallback below is never
  // NoDate.
  if (day_number == NoDate) return NoValue(name, FieldKind::kDate);
  std::string shown;
  if (const std::optional<CivilDate> date = DateOfDayNumber(day_number)) {
    AppendDigits(shown, date->year, 4);
    shown += '-';
    AppendDigits(shown, date->month, 2);
    shown += '-';
    AppendDigits(shown, date->day, 2);
  } else {
    shown = std::to_string(day_number);  // past 31 December 2078: no date, but not NoDate
  }
  const std::size_t width = shown.size();
  return {name, FieldKind::kDate, std::move(shown), 0, width};
}

}  // namespace

PhoneEntry4x As4x(const RawEntry& raw) {
  PhoneEntry4x entry;
  std::memcpy(entry.bytes, raw.bytes, EntrySize);
  return entry;
}

PhoneEntry42 As42(const RawEntry& raw) {
  PhoneEntry42 entry;
  std::memcpy(entry.bytes, raw.bytes, EntrySize);
  return entry;
}

std::vector<FieldValue> FieldsOf(const PhoneEntry4x& e) {
  // The date text's characters are those of its field, however long its length byte says.
  const PictureText date = DateText70(e);
  const CountedString<8> date_chars = MakeCountedString<8>(date.Chars(), date.Length());
  return {Text("Text0", Text0(e)),      Text("Text30", Text30(e)),
          Number("Word50", Word50(e)),  Number("Word52", Word52(e)),
          Number("Word54", Word54(e)),  Number("Code56", Code56(e)),
          Text("Text57", Text57(e)),    Text("DateText70", date_chars, FieldKind::kDateText),
          Number("Long79", Long79(e)),  Number("Byte85", Byte85(e)),
          Number("Byte86", Byte86(e)),  Text("Text87", Text87(e)),
          Number("Word107", Word107(e))};
}

// The order matches kFieldPlaces42, which lists the same fields with their offsets; a change to
// one needs the same change in the other.
std::vector<FieldValue> FieldsOf(const PhoneEntry42& e) {
  return {Text("Text0", Text0(e)),         Text("Text30", Text30(e)),
          Number("Word52", Word52(e)),     Number("Word54", Word54(e)),
          Letter("Letter56", Letter56(e)), Text("Text57", Text57(e)),
          Date("Date70", Date70(e)),       Number("Long79", Long79(e)),
          Number("Byte85", Byte85(e)),     Number("Byte86", Byte86(e)),
          Text("Text87", Text87(e)),       Number("Byte104", Byte104(e)),
          Number("Byte106", Byte106(e)),   Number("Word107", Word107(e)),
          Number("Long111", Long111(e))};
}

// Only kText fields count: a 4.x entry that holds just a DateText70 or numbers is still empty
// here.
bool TextsAreEmpty(const std::vector<FieldValue>& fields) {
  for (const FieldValue& field : fields)
    if (field.kind == FieldKind::kText && !field.text.empty()) return false;
  return true;
}
