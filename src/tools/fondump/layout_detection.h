// Telling a version 4.2 phonebook from a version 4.x one.
#pragma once

#include <cstddef>
#include <string>

#include "tools/fondump/entry_fields.h"

enum class Layout { k4x, k42 };

// "4.x" or "4.2".
const char* LayoutName(Layout layout);

struct LayoutGuess {
  Layout layout;
  std::string reason;  // why, in a sentence
};

// A version 4.2 file has, in every entry, zero bytes in the 23 places that layout keeps zero, a
// Letter56 of N, E, O or 0 and a Date70 that is a day number or NoDate. Anything else is taken
// for version 4.x, and the reason names the first entry and byte that rules 4.2 out.
LayoutGuess GuessLayout(const RawEntry* entries, std::size_t count);
