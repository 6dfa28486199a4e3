// The fields of an entry of either layout, by name, as fondump shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/phone_entry_42.h"
#include "convert/phone_entry_4x.h"

enum class FieldKind { kText, kNumber };

struct FieldValue {
  const char* name;
  FieldKind kind;
  std::string text;       // a text in UTF-8, or a number, a letter or a date as shown
  long long number = 0;   // for kNumber
  std::size_t width = 0;  // columns the value takes on a terminal
};

// Every field of the entry in layout order. Texts are the characters that count (Text0 of a
// version 4.x entry: its first 27); Date70 is an ISO date, empty for NoDate; Letter56 is the
// letter, empty for 0.
std::vector<FieldValue> FieldsOf(const PhoneEntry4x& entry);
std::vector<FieldValue> FieldsOf(const PhoneEntry42& entry);

// True when all four texts (Text0, Text30, Text57, Text87) are empty.
bool TextsAreEmpty(const std::vector<FieldValue>& fields);
