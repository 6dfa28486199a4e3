#include "tools/fondump/entry_fields.h"

#include <cstdio>
#include <cstring>

#include "tools/fondump/cp437.h"

namespace {

template <std::size_t N>
FieldValue Text(const char* name, const CountedString<N>& text) {
  return {name, FieldKind::kText, Cp437ToUtf8(text.Chars(), text.Length()), 0, text.Length()};
}

FieldValue Number(const char* name, long long value) {
  std::string shown = std::to_string(value);
  return {name, FieldKind::kNumber, shown, value, shown.size()};
}

// A field shown as a short text that is no code-page-437 text: a letter or a date.
FieldValue Shown(const char* name, std::string shown) {
  std::size_t width = shown.size();
  return {name, FieldKind::kText, std::move(shown), 0, width};
}

std::string IsoDate(DayNumber day_number) {
  const std::optional<CivilDate> date = DateOfDayNumber(day_number);
  if (!date) return "";
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", date->year, date->month, date->day);
  return iso;
}

}  // namespace

std::vector<FieldValue> FieldsOf(const PhoneEntry4x& e) {
  // The date text's characters are those of its field, however long its length byte says.
  const PictureText date = DateText70(e);
  const CountedString<8> date_chars = MakeCountedString<8>(date.Chars(), date.Length());
  return {Text("Text0", Text0(e)),      Text("Text30", Text30(e)),      Number("Word50", Word50(e)),
          Number("Word52", Word52(e)),  Number("Word54", Word54(e)),    Number("Code56", Code56(e)),
          Text("Text57", Text57(e)),    Text("DateText70", date_chars), Number("Long79", Long79(e)),
          Number("Byte85", Byte85(e)),  Number("Byte86", Byte86(e)),    Text("Text87", Text87(e)),
          Number("Word107", Word107(e))};
}

std::vector<FieldValue> FieldsOf(const PhoneEntry42& e) {
  const std::uint8_t letter = Letter56(e);
  return {Text("Text0", Text0(e)),
          Text("Text30", Text30(e)),
          Number("Word52", Word52(e)),
          Number("Word54", Word54(e)),
          Shown("Letter56", letter == 0 ? "" : std::string(1, static_cast<char>(letter))),
          Text("Text57", Text57(e)),
          Shown("Date70", IsoDate(Date70(e))),
          Number("Long79", Long79(e)),
          Number("Byte85", Byte85(e)),
          Number("Byte86", Byte86(e)),
          Text("Text87", Text87(e)),
          Number("Byte104", Byte104(e)),
          Number("Byte106", Byte106(e)),
          Number("Word107", Word107(e)),
          Number("Long111", Long111(e))};
}

bool TextsAreEmpty(const std::vector<FieldValue>& fields) {
  for (const FieldValue& field : fields) {
    const bool counts =
        std::strcmp(field.name, "Text0") == 0 || std::strcmp(field.name, "Text30") == 0 ||
        std::strcmp(field.name, "Text57") == 0 || std::strcmp(field.name, "Text87") == 0;
    if (counts && !field.text.empty()) return false;
  }
  return true;
}
