#include "tools/fonbuild/csv_reader.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

struct Record {
  std::size_t line = 0;  // where it starts
  std::vector<std::string> fields;
  enum class End { kNone, kCrLf, kLf, kCr } end = End::kNone;  // how it ends
};

// Splits the input into records: fields separated by commas, records ended by CR LF (or LF, or
// CR, as other programs write them), a field in double quotes holding any of these and a
// doubled quote for a quote. False, with the problem added, at the first malformed place.
bool SplitRecords(std::string_view input, std::vector<Record>& records, BuildResult& result) {
  // fondump writes a NUL as its picture; a NUL byte is most likely a phonebook given in place of
  // its listing, which is no CSV to report field by field.
  if (const std::size_t nul = input.find('\0'); nul != std::string_view::npos) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < nul; ++i) line += input[i] == '\n';
    result.Add({.line = line,
                .rule = "a NUL byte, which no CSV of fondump holds: is this a phonebook rather "
                        "than its listing?"});
    return false;
  }
  if (const std::size_t bad = FirstNonUtf8(input); bad != std::string_view::npos) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < bad; ++i) {
      if (input[i] == '\n' || (input[i] == '\r' && input[i + 1] != '\n')) {
        ++line, column = 1;
      } else if ((static_cast<unsigned char>(input[i]) & 0xC0) != 0x80) {
        ++column;
      }
    }
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(input[bad]));
    result.Add({.line = line,
                .column = column,
                .rule = std::string("the file is not UTF-8 text (the byte ") + byte +
                        " here, of Windows-1252 or Latin-1 perhaps): save it as UTF-8, as a "
                        "spreadsheet's \"CSV UTF-8\" does"});
    return false;
  }
  // A spreadsheet set for a language that writes a decimal comma separates the fields with
  // semicolons; a "text" export separates them with tabs. The header's names hold neither.
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < input.size() && (quoted || !(input[i] == '\r' || input[i] == '\n'));
       ++i) {
    if (input[i] == '"') quoted = !quoted;
    if (quoted) continue;
    commas += input[i] == ',';
    semicolons += input[i] == ';';
    tabs += input[i] == '\t';
  }
  if (commas == 0 && (semicolons > 0 || tabs > 0)) {
    result.Add({.line = 1,
                .rule = std::string("the fields are separated by ") +
                        (semicolons >= tabs ? "semicolons" : "tabs") +
                        ", where fondump's CSV has commas: save it with the comma as the field "
                        "delimiter"});
    return false;
  }
  std::size_t at = 0, line = 1;
  const auto end_of_line = [&](std::size_t i) { return input[i] == '\r' || input[i] == '\n'; };
  // Moves past a line end at `at`, counting it.
  const auto pass_line_end = [&]() {
    Record::End end = input[at] == '\n' ? Record::End::kLf : Record::End::kCr;
    if (input[at] == '\r' && at + 1 < input.size() && input[at + 1] == '\n')
      ++at, end = Record::End::kCrLf;
    ++at;
    ++line;
    return end;
  };
  while (at < input.size()) {
    Record record;
    record.line = line;
    for (;;) {
      std::string field;
      if (at < input.size() && input[at] == '"') {
        const std::size_t opened = line;
        ++at;
        for (;;) {
          if (at == input.size()) {
            result.Add({.line = opened, .rule = "malformed CSV: a quoted field that never ends"});
            return false;
          }
          if (input[at] == '"') {
            if (at + 1 < input.size() && input[at + 1] == '"') {
              field += '"';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          if (input[at] == '\n' ||
              (input[at] == '\r' && (at + 1 == input.size() || input[at + 1] != '\n')))
            ++line;
          field += input[at++];
        }
        if (at < input.size() && input[at] != ',' && !end_of_line(at)) {
          result.Add({.line = line, .rule = "malformed CSV: text after a closing quote"});
          return false;
        }
      } else {
        while (at < input.size() && input[at] != ',' && !end_of_line(at)) {
          if (input[at] == '"') {
            result.Add({.line = line,
                        .rule = "malformed CSV: a quote inside a field that does not start "
                                "with one"});
            return false;
          }
          field += input[at++];
        }
      }
      record.fields.push_back(std::move(field));
      if (at < input.size() && input[at] == ',') {
        ++at;
        continue;
      }
      if (at < input.size()) record.end = pass_line_end();
      break;
    }
    // A blank line holds no entry.
    if (record.fields.size() == 1 && record.fields[0].empty()) continue;
    records.push_back(std::move(record));
  }
  // fondump ends every row with CR LF; a last row without the line end the header has was most
  // likely cut, inside its last field or between CR and LF.
  if (!records.empty()) {
    const bool cr_lf = records.front().end == Record::End::kCrLf;
    const Record::End end = records.back().end;
    if (end == Record::End::kNone || (cr_lf && end == Record::End::kCr))
      result.Add({.line = records.back().line,
                  .rule = std::string("the last row ends without ") +
                          (cr_lf ? "CR LF" : "a line end") +
                          ", as fondump ends every row: the CSV looks cut short (if it is whole, "
                          "end its last row with a line end)"});
  }
  return true;
}

}  // namespace

void ReadCsv(std::string_view input, const BuildRequest& request, BuildResult& result) {
  std::vector<Record> records;
  if (!SplitRecords(input, records, result)) return;
  if (records.empty()) {
    result.Add({.line = 1, .rule = "no header row: the input is empty"});
    return;
  }
  const Record& header = records.front();
  result.layout =
      request.layout ? *request.layout : LayoutOfNames(header.fields).value_or(Layout::k4x);
  const std::string layout_words = std::string("version ") + LayoutName(result.layout);

  // Each column's field; nullptr for the entry and file columns and for a column that names
  // none.
  std::vector<const FieldPlace*> columns(header.fields.size(), nullptr);
  std::size_t entry_column = header.fields.size(), file_column = header.fields.size();
  std::set<std::string_view> seen;  // however wide the header, each name is looked up once
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const std::string& name = header.fields[c];
    if (!seen.insert(name).second) {
      result.Add({.line = header.line,
                  .value = QuotedValue(name),
                  .rule = "a column the header names twice"});
    } else if (name == "entry") {
      entry_column = c;
    } else if (name == "file") {
      file_column = c;
    } else if ((columns[c] = FieldNamed(result.layout, name)) == nullptr) {
      result.Add({.line = header.line,
                  .value = QuotedValue(name),
                  .rule = "no field of a " + layout_words + " entry"});
    }
  }
  if (entry_column == header.fields.size())
    result.Add({.line = header.line, .rule = "the header names no \"entry\" column"});
  if (request.base == nullptr) {
    std::vector<std::string> named = header.fields;
    if (file_column < named.size())
      named.erase(named.begin() + static_cast<std::ptrdiff_t>(file_column));
    if (std::string rule = MissingFieldsRule(result.layout, named); !rule.empty())
      result.Add({.line = header.line, .rule = std::move(rule)});
  }
  if (entry_column == header.fields.size()) return;
  // A listing of several files (fondump's first column "file") gives the rows of the one
  // selected, or of its only file.
  std::vector<std::string> files;
  if (file_column < header.fields.size()) {
    for (std::size_t r = 1; r < records.size(); ++r) {
      if (records[r].fields.size() != header.fields.size()) continue;
      const std::string& file = records[r].fields[file_column];
      if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    if (std::string rule = SelectionRule("rows", files, request.select); !rule.empty()) {
      result.Add({.line = header.line, .rule = std::move(rule)});
      return;
    }
  } else if (request.select) {
    result.Add({.line = header.line,
                .rule = "no \"file\" column to select " + QuotedValue(*request.select) +
                        " by: the listing is of one file"});
    return;
  }

  std::size_t first_line[EntryCount] = {}, rows = 0;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& row = records[r];
    if (file_column < row.fields.size() && row.fields.size() == header.fields.size() &&
        files.size() > 1 && row.fields[file_column] != *request.select)
      continue;
    if (++rows == EntryCount + 1)
      result.Add({.line = row.line,
                  .rule = "more than " + std::to_string(EntryCount) + " entries: a phonebook has " +
                          std::to_string(EntryCount)});
    if (row.fields.size() != header.fields.size()) {
      result.Add({.line = row.line,
                  .rule = std::to_string(row.fields.size()) + " fields, where the header has " +
                          std::to_string(header.fields.size())});
      continue;
    }
    std::size_t number = 0;
    const std::string& number_text = row.fields[entry_column];
    if (!EntryNumberOf(FieldInput{.text = number_text, .csv = true}, number)) {
      result.Add({.line = row.line,
                  .field = "entry",
                  .value = QuotedValue(number_text),
                  .rule = "an entry is numbered 1 to 200"});
      continue;
    }
    if (first_line[number - 1] != 0) {
      result.Add(
          {.line = row.line,
           .entry = number,
           .rule = "given twice (first on line " + std::to_string(first_line[number - 1]) + ")"});
      continue;
    }
    first_line[number - 1] = row.line;
    result.given[number - 1] = true;
    ++result.entries_given;
    std::uint8_t* const entry = result.bytes + (number - 1) * EntrySize;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c] == nullptr) continue;
      std::string rule;
      if (!SetField(*columns[c], FieldInput{.text = row.fields[c], .csv = true}, entry, rule))
        result.Add({.line = row.line,
                    .entry = number,
                    .field = columns[c]->name,
                    .value = QuotedValue(row.fields[c]),
                    .rule = std::move(rule)});
    }
  }
}
