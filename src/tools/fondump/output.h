// Writing the entries of a phonebook: an aligned table, CSV (RFC 4180) or JSON.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/fondump/entry_fields.h"

struct ShownEntry {
  std::size_t number;  // 1 to 200, its place in the file
  std::vector<FieldValue> fields;
};

struct Listing {
  std::string file;
  std::string layout;       // "4.x" or "4.2", the layout of the file
  std::string layout_note;  // how the layout was chosen, in a sentence
  bool converted = false;   // the entries are shown as the conversion would write them
  std::vector<ShownEntry> entries;
};

void WriteTable(const Listing& listing, std::FILE* out);
void WriteCsv(const Listing& listing, std::FILE* out);
void WriteJson(const Listing& listing, std::FILE* out);
