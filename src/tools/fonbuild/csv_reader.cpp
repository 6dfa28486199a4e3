#include "tools/fonbuild/csv_reader.h"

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
  std::size_t at = 0, line = 1;
  if (input.substr(0, 3) == "\xEF\xBB\xBF") at = 3;  // the byte order mark spreadsheets write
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
                          ", as fondump ends every row: the CSV looks cut short"});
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

  // Each column's field; nullptr for the entry column and for a column that names none.
  std::vector<const FieldPlace*> columns(header.fields.size(), nullptr);
  std::size_t entry_column = header.fields.size();
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const std::string& name = header.fields[c];
    bool twice = false;
    for (std::size_t earlier = 0; earlier < c; ++earlier) twice |= header.fields[earlier] == name;
    if (twice) {
      result.Add({.line = header.line,
                  .value = QuotedValue(name),
                  .rule = "a column the header names twice"});
    } else if (name == "entry") {
      entry_column = c;
    } else if ((columns[c] = FieldNamed(result.layout, name)) == nullptr) {
      result.Add({.line = header.line,
                  .value = QuotedValue(name),
                  .rule = "no field of a " + layout_words + " entry"});
    }
  }
  if (entry_column == header.fields.size())
    result.Add({.line = header.line, .rule = "the header names no \"entry\" column"});
  if (request.base == nullptr) {
    if (std::string rule = MissingFieldsRule(result.layout, header.fields); !rule.empty())
      result.Add({.line = header.line, .rule = std::move(rule)});
  }
  if (entry_column == header.fields.size()) return;

  std::size_t first_line[EntryCount] = {};
  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& row = records[r];
    if (r == EntryCount + 1)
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
