/*
 * Decodes a raw phonebook entry into a list of displayable field values. FieldsOf walks the
 * layout's table of field places, reads the bytes at each offset and passes all but the texts to a
 * small builder that makes the shown text and its width. The overloads for the two entry types
 * only pick the layout, and TextsAreEmpty examines a list decoded earlier.
 */
#include "tools/fondump/entry_fields.h"

#include <cstring>
#include <optional>

#include "base/cp437_unicode.h"
#include "base/little_endian.h"

namespace {

FieldValue Number(const char* name, long long value) {
  std::string shown = std::to_string(value);
  // Measured before the next line moves the string away, after which its size could not be relied
  // on.
  const std::size_t width = shown.size();
  return {name, FieldKind::kNumber, std::move(shown), value, width};
}

// The closing false sets an absent value apart from an empty text or a real 0.
FieldValue NoValue(const char* name, FieldKind kind) {
  return {name, kind, "", 0, 0, false};
}

FieldValue Letter(const char* name, std::uint8_t letter) {
  if (letter == 0) return NoValue(name, FieldKind::kLetter);
  return {name, FieldKind::kLetter, Cp437ToUtf8(&letter, 1), 0, 1};
}

// Appends `value` in `digits` decimal digits, with leading zeros.
void AppendDigits(std::string& out, int value, int digits) {
  char text[8];
  // Fills from the right, so 7 in 2 digits becomes "07"; `digits` must not exceed the 8 bytes of
  // the buffer.
  for (int i = digits - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
  out.append(text, static_cast<std::size_t>(digits));
}

FieldValue Date(const char* name, DayNumber day_number) {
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

// `entry` must point to all the bytes the layout's fields cover, since nothing here checks the
// offsets.
std::vector<FieldValue> FieldsOf(Layout layout, const std::uint8_t* entry) {
  std::vector<FieldValue> fields;
  for (const FieldPlace& field : FieldPlacesOf(layout)) {
    const std::uint8_t* const place = entry + field.offset;
    switch (field.type) {
      case FieldType::kText:
      case FieldType::kDateText: {
        // A date text's characters are those of its field too, however long its length byte
        // says.
        const std::size_t length = place[0] < field.capacity ? place[0] : field.capacity;
        // The width is the count of code page characters, not of UTF-8 bytes: three 0x82 bytes (é)
        // take 6 bytes but have width 3.
        fields.push_back({field.name,
                          field.type == FieldType::kText ? FieldKind::kText : FieldKind::kDateText,
                          Cp437ToUtf8(place + 1, length), 0, length});
        break;
      }
      case FieldType::kWord:
        fields.push_back(Number(field.name, LoadU16(place)));
        break;
      case FieldType::kLong:
        // The cast restores the sign: 0xFFFFFFFF is -1 here but 4294967295 as a kULong.
        fields.push_back(Number(field.name, static_cast<std::int32_t>(LoadU32(place))));
        break;
      case FieldType::kULong:
        fields.push_back(Number(field.name, LoadU32(place)));
        break;
      case FieldType::kByte:
        fields.push_back(Number(field.name, place[0]));
        break;
      case FieldType::kLetter:
        fields.push_back(Letter(field.name, place[0]));
        break;
      case FieldType::kDate:
        fields.push_back(Date(field.name, LoadU16(place)));
        break;
    }
  }
  return fields;
}

std::vector<FieldValue> FieldsOf(const PhoneEntry4x& e) {
  return FieldsOf(Layout::k4x, e.bytes);
}

std::vector<FieldValue> FieldsOf(const PhoneEntry42& e) {
  return FieldsOf(Layout::k42, e.bytes);
}

// Date texts, numbers and letters don't count, so an entry holding just those still gives true, as
// does an empty list; a text of spaces gives false.
bool TextsAreEmpty(const std::vector<FieldValue>& fields) {
  for (const FieldValue& field : fields)
    if (field.kind == FieldKind::kText && !field.text.empty()) return false;
  return true;
}
