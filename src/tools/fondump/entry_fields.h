// The fields of an entry of either layout, by name, as fondump shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/field_table.h"
#include "model/phone_entry.h"

enum class FieldKind {
  kText,      // Text0, Text30, Text57, Text87: the entry's texts, which tell a used entry
  kDateText,  // the 4.x DateText70, a text as it stands
  kNumber,
  kLetter,  // Letter56
  kDate,    // Date70
};

struct FieldValue {
  const char* name;
  FieldKind kind;
  std::string text;       // a text in UTF-8, or a number, a letter or a date as shown
  long long number = 0;   // for kNumber
  std::size_t width = 0;  // columns the value takes on a terminal
  bool has_value = true;  // false for a Date70 of NoDate and a Letter56 of 0; `text` is empty
};

// Every field of the layout's table (model/field_table.h) in layout order, read from the entry's
// bytes. Texts are the characters that count (Text0 of a
// version 4.x entry: its first 27). Date70 is an ISO date (yyyy-mm-dd); a number past the
// calendar's last day stays a number.
std::vector<FieldValue> FieldsOf(Layout layout, const std::uint8_t* entry);
std::vector<FieldValue> FieldsOf(const PhoneEntry4x& entry);
std::vector<FieldValue> FieldsOf(const PhoneEntry42& entry);

// True when all the entry's texts (the fields of kind kText) are empty.
bool TextsAreEmpty(const std::vector<FieldValue>& fields);
