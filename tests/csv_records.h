// CSV read back as real readers read it: RFC 4180 fields split at commas, quoted fields with
// doubled quotes, and records that end at CR LF or at a bare CR or LF outside quotes.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> ReadCsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        records.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        records.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\r' || c == '\n') {
      records.emplace_back(1);
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      records.back().back() += c;
    }
  }
  records.pop_back();  // after the last line end
  return records;
}
