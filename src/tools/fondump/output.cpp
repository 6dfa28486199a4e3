#include "tools/fondump/output.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tools/fondump/cp437.h"

namespace {

// The names of the fields, from the entries or, with none shown, from an empty entry of the
// same layout, so that a header is always there.
std::vector<std::string> FieldNames(const Listing& listing) {
  std::vector<FieldValue> fields =
      listing.entries.empty()
          ? (listing.layout == "4.x" && !listing.converted ? FieldsOf(PhoneEntry4x{})
                                                           : FieldsOf(PhoneEntry42{}))
          : listing.entries.front().fields;
  std::vector<std::string> names;
  for (const FieldValue& field : fields) names.push_back(field.name);
  return names;
}

void Pad(std::FILE* out, std::size_t columns) {
  for (std::size_t i = 0; i < columns; ++i) std::fputc(' ', out);
}

std::string CsvField(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

void WriteTable(const Listing& listing, std::FILE* out) {
  std::fprintf(out, "%s: %s\n", listing.file.c_str(), listing.layout_note.c_str());
  const std::vector<std::string> names = FieldNames(listing);
  std::vector<std::size_t> widths;
  for (const std::string& name : names) widths.push_back(name.size());
  std::size_t number_width = 5;  // "entry"
  for (const ShownEntry& entry : listing.entries) {
    for (std::size_t i = 0; i < entry.fields.size(); ++i)
      widths[i] = std::max(widths[i], entry.fields[i].width);
  }
  std::fprintf(out, "entry");
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::fprintf(out, "  %s", names[i].c_str());
    if (i + 1 < names.size()) Pad(out, widths[i] - names[i].size());
  }
  std::fputc('\n', out);
  for (const ShownEntry& entry : listing.entries) {
    std::string number = std::to_string(entry.number);
    Pad(out, number_width - number.size());
    std::fputs(number.c_str(), out);
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
      const FieldValue& field = entry.fields[i];
      std::fputs("  ", out);
      const std::size_t room = widths[i] - field.width;
      if (field.kind == FieldKind::kNumber) Pad(out, room);
      std::fputs(ShowControlCharacters(field.text).c_str(), out);
      if (field.kind == FieldKind::kText && i + 1 < entry.fields.size()) Pad(out, room);
    }
    std::fputc('\n', out);
  }
}

void WriteCsv(const Listing& listing, std::FILE* out) {
  std::fputs("entry", out);
  for (const std::string& name : FieldNames(listing)) std::fprintf(out, ",%s", name.c_str());
  std::fputs("\r\n", out);
  for (const ShownEntry& entry : listing.entries) {
    std::fprintf(out, "%zu", entry.number);
    for (const FieldValue& field : entry.fields)
      std::fprintf(out, ",%s", CsvField(ShowControlCharacters(field.text)).c_str());
    std::fputs("\r\n", out);
  }
}

void WriteJson(const Listing& listing, std::FILE* out) {
  nlohmann::ordered_json document;
  document["file"] = listing.file;
  document["layout"] = listing.layout;
  document["layout_note"] = listing.layout_note;
  document["converted"] = listing.converted;
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const ShownEntry& entry : listing.entries) {
    nlohmann::ordered_json object;
    object["entry"] = entry.number;
    for (const FieldValue& field : entry.fields) {
      if (field.kind == FieldKind::kNumber) {
        object[field.name] = field.number;
      } else {
        object[field.name] = field.text;
      }
    }
    entries.push_back(std::move(object));
  }
  document["entries"] = std::move(entries);
  const std::string text =
      document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::fprintf(out, "%s\n", text.c_str());
}
