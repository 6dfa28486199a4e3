// The forms of a listing, each as text: for people, an aligned table (one row per entry) or an
// expanded view (one line per field); for programs, CSV (RFC 4180) and JSON.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/shown_text.h"
#include "tools/fondump/listing.h"

// The file's name as people read it: "standard input" for "-" (the name as given, which the
// data keep), control characters as their pictures.
std::string ShownFileName(const Listing& listing);

// "FILE: how the layout was chosen", a line.
std::string HeadingText(const Listing& listing);

// The table: a row of field names, then one row per entry, in columns as wide as their values.
// Control characters show as their Unicode pictures, so a row stays one line.
std::string TableText(const Listing& listing);
// Columns the table's widest line takes.
std::size_t TableWidth(const Listing& listing);

// Each entry as one field per line, "name = value" with the names aligned, a blank line between
// entries; control characters as in the table.
std::string ExpandedText(const Listing& listing);

// A header row, then a row per entry, lines ending in CR LF. Texts are their characters, control
// characters included; a field holding a comma, a quote, CR or LF is quoted. NUL, which CSV
// tools take for the end of the text, is written as U+2400 (the picture of NUL).
std::string CsvText(const Listing& listing);

// Several files in one CSV: a header row of "file", "entry" and the fields of every layout
// among them, ordered by their places in the entry (Date70 after DateText70); then a row per
// entry of each file in turn, its file's name first, and empty where its layout lacks a field.
std::string CsvTextOfFiles(const std::vector<Listing>& listings);

// One object: "file", "layout" ("4.x" or "4.2"), "layout_note", "converted" and "entries", an
// array of objects with "entry" (1 to 200) and every field under its name: numbers as numbers,
// texts, letters and dates as strings, null for a field without a value.
std::string JsonText(const Listing& listing);

// JsonText as an element of an array that holds several files' objects: each line indented by
// two blanks, no line end after the closing brace; elements joined by ",\n" between "[\n" and
// "\n]\n" give the array as JSON is indented.
std::string JsonArrayElementText(const Listing& listing);
