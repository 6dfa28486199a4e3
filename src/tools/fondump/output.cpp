/*
 * Turns a listing already built into text, each function returning a whole string and writing
 * nothing itself. The column names come from the listing's layout, not its entries, so each form
 * that prints a header has one even with no entry. The table and the single-file CSV match names
 * and values by position; the CSV of several files matches them by name, as its listings may
 * differ in layout. People's forms replace control characters by pictures, while CSV and JSON
 * start from the text as it is.
 */
#include "tools/fondump/output.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "model/field_table.h"
#include "tools/fondump/hidden_bytes.h"

namespace {

// The names of the fields of the layout the entries are shown in, so that a header is always
// there, with no entry shown too.
std::vector<std::string> FieldNames(const Listing& listing) {
  // A converted 4.x listing still has k4x as its layout, but its entries carry 4.2 fields, so the
  // flag counts here as well.
  const Layout shown = listing.layout == Layout::k4x && !listing.converted ? Layout::k4x : Layout::k42;
  std::vector<std::string> names;
  for (const FieldPlace& field : FieldPlacesOf(shown)) names.push_back(field.name);
  return names;
}

constexpr std::size_t kNumberWidth = 5;  // "entry", and 1 to 200 below it

// Each column's width: its name's, or its widest value's.
std::vector<std::size_t> ColumnWidths(const Listing& listing,
                                      const std::vector<std::string>& names) {
  // Starting from the names keeps each width at least its name's, which the subtraction in
  // TableText's header relies on.
  std::vector<std::size_t> widths;
  for (const std::string& name : names) widths.push_back(name.size());
  for (const ShownEntry& entry : listing.entries) {
    // The index is shared with the names, so an entry must hold no more fields than its layout
    // has, in the same order.
    for (std::size_t i = 0; i < entry.fields.size(); ++i)
      widths[i] = std::max(widths[i], entry.fields[i].width);
  }
  return widths;
}

// The count is unsigned, so callers subtract only from a width that is already the maximum; a
// negative difference would wrap to a huge one.
void Pad(std::string& out, std::size_t columns) {
  out.append(columns, ' ');
}

// Quotes are doubled while copying, and the outer pair is added at the end if needed: a"b becomes
// "a""b", and an empty value stays empty.
std::string CsvField(const std::string& value) {
  std::string field;
  bool quote = false;
  for (char c : value) {
    if (c == '\0') {
      field += "\u2400";
      continue;
    }
    if (c == '"') field += '"';
    if (c == ',' || c == '"' || c == '\r' || c == '\n') quote = true;
    field += c;
  }
  return quote ? "\"" + field + "\"" : field;
}

}  // namespace

std::string ShownFileName(const Listing& listing) {
  return listing.file == "-" ? "standard input" : ShowControlCharacters(listing.file);
}

std::string HeadingText(const Listing& listing) {
  return ShownFileName(listing) + ": " + listing.layout_note + "\n";
}

std::size_t TableWidth(const Listing& listing) {
  // Two blanks stand before each column: fields 8 and 12 wide give 5 + 2 + 8 + 2 + 12 = 29.
  std::size_t width = kNumberWidth;
  for (std::size_t column : ColumnWidths(listing, FieldNames(listing))) width += 2 + column;
  return width;
}

std::string TableText(const Listing& listing) {
  const std::vector<std::string> names = FieldNames(listing);
  const std::vector<std::size_t> widths = ColumnWidths(listing, names);
  std::string out = "entry";
  for (std::size_t i = 0; i < names.size(); ++i) {
    out += "  " + names[i];
    // The last name gets no padding, so the line has no trailing blanks.
    if (i + 1 < names.size()) Pad(out, widths[i] - names[i].size());
  }
  out += '\n';
  for (const ShownEntry& entry : listing.entries) {
    const std::string number = std::to_string(entry.number);
    Pad(out, kNumberWidth - number.size());
    out += number;
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
      const FieldValue& field = entry.fields[i];
      out += "  ";
      // Taken from the field's width, not the bytes appended: a control character's picture is
      // three bytes of UTF-8.
      const std::size_t room = widths[i] - field.width;
      // Numbers are padded in front, so their last digits line up: 42 in a column 6 wide gets four
      // blanks before it. Other kinds are padded behind.
      if (field.kind == FieldKind::kNumber) Pad(out, room);
      out += ShowControlCharacters(field.text);
      if (field.kind != FieldKind::kNumber && i + 1 < entry.fields.size()) Pad(out, room);
    }
    out += '\n';
  }
  return out;
}

std::string ExpandedText(const Listing& listing) {
  // Starts at the width of "entry", which is aligned with the field names; with a longest name of
  // 10 characters it gets 5 blanks before it.
  std::size_t name_width = kNumberWidth;
  for (const std::string& name : FieldNames(listing))
    name_width = std::max(name_width, name.size());
  std::string out;
  for (const ShownEntry& entry : listing.entries) {
    // Only the first entry finds the text empty, so blank lines come between entries and not at
    // either end.
    if (!out.empty()) out += '\n';
    Pad(out, name_width - kNumberWidth);
    out += "entry = " + std::to_string(entry.number) + "\n";
    for (const FieldValue& field : entry.fields) {
      Pad(out, name_width - std::strlen(field.name));
      out += field.name;
      out += " = " + ShowControlCharacters(field.text) + "\n";
    }
  }
  return out;
}

std::string CsvText(const Listing& listing) {
  std::string out = "entry";
  for (const std::string& name : FieldNames(listing)) out += "," + name;
  out += "\r\n";
  for (const ShownEntry& entry : listing.entries) {
    out += std::to_string(entry.number);
    for (const FieldValue& field : entry.fields) out += "," + CsvField(field.text);
    out += "\r\n";
  }
  return out;
}

namespace {

// The offset in the entry of the field `name` of either layout.
std::size_t PlaceOf(const std::string& name) {
  const FieldPlace* field = FieldNamed(Layout::k4x, name);
  if (field == nullptr) field = FieldNamed(Layout::k42, name);
  // EntrySize is past every offset in an entry, so an unknown name would sort last.
  return field != nullptr ? field->offset : EntrySize;
}

}  // namespace

std::string CsvTextOfFiles(const std::vector<Listing>& listings) {
  // The fields of both layouts by their places, 4.x's first where both have one there, and
  // of those the ones that a listed file's layout has.
  std::vector<std::string> both;
  for (const Layout layout : {Layout::k4x, Layout::k42})
    for (const FieldPlace& field : FieldPlacesOf(layout))
      if (std::find(both.begin(), both.end(), field.name) == both.end()) both.push_back(field.name);
  // The sort must be stable: names at the same offset keep the order they were gathered in, 4.x
  // before 4.2.
  std::stable_sort(both.begin(), both.end(), [](const std::string& a, const std::string& b) {
    return PlaceOf(a) < PlaceOf(b);
  });
  std::vector<std::string> columns;
  for (const std::string& name : both) {
    for (const Listing& listing : listings) {
      const std::vector<std::string> names = FieldNames(listing);
      if (std::find(names.begin(), names.end(), name) != names.end()) {
        columns.push_back(name);
        // One listing with the field is enough; going on would add the column again for the next.
        break;
      }
    }
  }
  std::string out = "file,entry";
  for (const std::string& name : columns) out += "," + name;
  out += "\r\n";
  for (const Listing& listing : listings) {
    // The name as given, so standard input stays "-" here.
    const std::string file = CsvField(listing.file);
    for (const ShownEntry& entry : listing.entries) {
      out += file + "," + std::to_string(entry.number);
      for (const std::string& name : columns) {
        // The comma is written even when no field matches, which keeps later values under their
        // own names.
        out += ',';
        for (const FieldValue& field : entry.fields)
          if (name == field.name) out += CsvField(field.text);
      }
      out += "\r\n";
    }
  }
  return out;
}

std::string JsonText(const Listing& listing) {
  nlohmann::ordered_json document;
  document["file"] = listing.file;
  document["layout"] = LayoutName(listing.layout);
  document["layout_note"] = listing.layout_note;
  document["converted"] = listing.converted;
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  // The bytes no field shows, as "rest" where any is not zero, so that fonbuild gives back the
  // file's every byte: of a listed entry after its fields, of an entry left out in "unlisted".
  // A converted listing shows entries that are in no file, and has none.
  const bool with_rest = !listing.converted && listing.raw.size() == EntryCount;
  // Indexed by entry number less one, so entry 200 marks the last element; numbers must lie within
  // 1 to EntryCount.
  bool listed[EntryCount] = {};
  for (const ShownEntry& entry : listing.entries) {
    listed[entry.number - 1] = true;
    nlohmann::ordered_json object;
    object["entry"] = entry.number;
    for (const FieldValue& field : entry.fields) {
      if (!field.has_value) {
        // The key is kept with null, so every object has the same fields.
        object[field.name] = nullptr;
      } else if (field.kind == FieldKind::kNumber) {
        object[field.name] = field.number;
      } else {
        object[field.name] = field.text;
      }
    }
    if (with_rest) {
      const auto rest = HiddenBytes(listing.layout, listing.raw[entry.number - 1].bytes);
      if (!HoldsOnlyZeros(rest)) object["rest"] = HexOf(rest);
    }
    entries.push_back(std::move(object));
  }
  document["entries"] = std::move(entries);
  nlohmann::ordered_json unlisted = nlohmann::ordered_json::array();
  // Without with_rest the loop never runs, as raw may then hold fewer than EntryCount entries.
  for (std::size_t i = 0; with_rest && i < EntryCount; ++i) {
    std::array<std::uint8_t, EntrySize> bytes;
    std::memcpy(bytes.data(), listing.raw[i].bytes, EntrySize);
    if (listed[i] || HoldsOnlyZeros(bytes)) continue;
    nlohmann::ordered_json object;
    object["entry"] = i + 1;
    // No field of this entry is shown, so all its bytes go here, not just the hidden ones.
    object["rest"] = HexOf(bytes);
    unlisted.push_back(std::move(object));
  }
  if (!unlisted.empty()) document["unlisted"] = std::move(unlisted);
  // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
  // would throw.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Relies on JsonText ending in a line feed: each line is taken up to its feed, so without the last
// one the closing brace would be lost. Feeds are put before every line but the first, so "{\n}\n"
// gives "  {\n  }".
std::string JsonArrayElementText(const Listing& listing) {
  const std::string document = JsonText(listing);
  std::string element;
  std::size_t start = 0;
  // A JSON text holds no line feed of its own but between its tokens: strings escape theirs.
  for (std::size_t end; (end = document.find('\n', start)) != std::string::npos; start = end + 1)
    element += (start == 0 ? "  " : "\n  ") + document.substr(start, end - start);
  return element;
}
