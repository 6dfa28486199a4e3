// Telling a version 4.2 phonebook from a version 4.x one.
#pragma once

#include <cstddef>
#include <string>

#include "model/field_table.h"
#include "model/phone_entry.h"

struct LayoutGuess {
  Layout layout;
  std::string reason;  // why, in a sentence
};

// Version 4.2 when the file is certainly so, by the rule fonconv's guard follows
// (CertainlyLayout42): every entry meets the 4.2 layout and one at least holds the mark of a
// conversion. Anything else is taken for version 4.x, and the reason names the first entry and
// byte that rules 4.2 out, or says that no entry is marked (an empty phonebook fits both).
LayoutGuess GuessLayout(const RawEntry* entries, std::size_t count);
