// Any bytes as a phonebook, with any of fondump's choices (layout, every entry, as converted):
// the listing's every form holds what the listing holds.
//   - CSV, read as real readers read it (records end at CR LF, or a bare CR or LF, outside
//     quotes), is the header and one record per entry shown, each field as the listing has it
//     (NUL written as its picture, U+2400);
//   - JSON parses, with each entry's number and fields: numbers as numbers, null for a field
//     without a value, the rest as strings;
//   - a text shown of a file as it is carries the entry's bytes: the C library's converter
//     gives them back from its UTF-8 (iconv, UTF-8 to CP437);
//   - the table and the expanded view are UTF-8 without a control character but the line feed,
//     and the table has one line per entry after its header.
// The first byte holds the choices, the rest is the file.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../csv_records.h"
#include "model/phone_file.h"
#include "support/date_picture.h"
#include "tools/fondump/listing.h"
#include "tools/fondump/output.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

std::string WithNulBack(std::string field) {
  const std::string picture = "\u2400";
  for (std::size_t at; (at = field.find(picture)) != std::string::npos;)
    field.replace(at, picture.size(), 1, '\0');
  return field;
}

iconv_t Converter(const char* to) {
  static iconv_t to_cp437 = iconv_open("CP437", "UTF-8");
  static iconv_t to_utf32 = iconv_open("UTF-32LE", "UTF-8");
  iconv_t converter = std::strcmp(to, "CP437") == 0 ? to_cp437 : to_utf32;
  Require(converter != reinterpret_cast<iconv_t>(-1));
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  return converter;
}

// UTF-8 through the C library's converter, to code page 437 or UTF-32; false when the text is
// not UTF-8, or not of code page 437.
bool Convert(const char* to, const std::string& text, std::string& out) {
  iconv_t converter = Converter(to);
  out.assign(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  char* out_at = out.data();
  std::size_t in_left = text.size(), out_left = out.size();
  const bool converted = iconv(converter, &in, &in_left, &out_at, &out_left) == 0;
  out.resize(out.size() - out_left);
  return converted && in_left == 0;
}

void RequirePlainLines(const std::string& text) {
  std::string wide;
  Require(Convert("UTF-32LE", text, wide));
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    Require(c == '\n' || (c >= 0x20 && c != 0x7F));
  }
}

struct TextPlace {
  const char* name;
  std::size_t offset, capacity;
};
constexpr TextPlace kTexts[] = {{"Text0", 0, 27}, {"Text30", 30, 19}, {"Text57", 57, 12},
                                {"Text87", 87, 14}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kPhoneFileSize + 200) return 0;
  SetStartDate(2026, 12);
  const std::uint8_t choices = data[0];
  ListingRequest request;
  request.file = "FUZZ.FON";
  request.layout = choices % 3 == 0 ? LayoutChoice::kAuto
                   : choices % 3 == 1 ? LayoutChoice::k4x
                                      : LayoutChoice::k42;
  request.all = (choices & 0x04) != 0;
  request.converted = (choices & 0x08) != 0;
  request.size_is_least = (choices & 0x10) != 0;
  const std::uint8_t* file = data + 1;
  const std::size_t file_size = size - 1;
  const Listing listing = BuildListing(file, file_size, request);
  if (listing.status != ListingStatus::kListed) return 0;

  const std::string csv_text = CsvText(listing);
  Require(csv_text.size() >= 2 && csv_text.compare(csv_text.size() - 2, 2, "\r\n") == 0);
  const auto csv = ReadCsvRecords(csv_text);
  Require(csv.size() == listing.entries.size() + 1);
  const nlohmann::json json = nlohmann::json::parse(JsonText(listing), nullptr, false);
  Require(!json.is_discarded() && json["entries"].is_array());
  Require(json["entries"].size() == listing.entries.size());
  for (std::size_t e = 0; e < listing.entries.size(); ++e) {
    const ShownEntry& entry = listing.entries[e];
    const std::vector<std::string>& record = csv[e + 1];
    const nlohmann::json& object = json["entries"][e];
    Require(record.size() == entry.fields.size() + 1 && csv[0].size() == record.size());
    Require(record[0] == std::to_string(entry.number) && object["entry"] == entry.number);
    for (std::size_t f = 0; f < entry.fields.size(); ++f) {
      const FieldValue& field = entry.fields[f];
      Require(csv[0][f + 1] == field.name);
      Require(WithNulBack(record[f + 1]) == field.text);
      const nlohmann::json& value = object[field.name];
      if (!field.has_value) {
        Require(value.is_null());
      } else if (field.kind == FieldKind::kNumber) {
        Require(value.is_number_integer() && value.get<long long>() == field.number);
      } else {
        Require(value.is_string() && value.get<std::string>() == field.text);
      }
    }
    if (listing.converted) continue;
    std::uint8_t raw[EntrySize] = {};
    const std::size_t start = (entry.number - 1) * EntrySize;
    if (start < file_size)
      std::memcpy(raw, file + start, std::min<std::size_t>(EntrySize, file_size - start));
    for (const TextPlace& place : kTexts) {
      for (const FieldValue& field : entry.fields) {
        if (std::strcmp(field.name, place.name) != 0) continue;
        const std::size_t length = std::min<std::size_t>(raw[place.offset], place.capacity);
        std::string bytes;
        Require(Convert("CP437", field.text, bytes));
        Require(bytes == std::string(reinterpret_cast<const char*>(raw + place.offset + 1), length));
      }
    }
  }

  const std::string table = TableText(listing);
  RequirePlainLines(table);
  Require(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')) ==
          listing.entries.size() + 1);
  RequirePlainLines(ExpandedText(listing));
  return 0;
}
