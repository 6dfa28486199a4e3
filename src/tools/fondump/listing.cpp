#include "tools/fondump/listing.h"

#include <cstring>

#include "convert/conversion_loss.h"
#include "convert/convert_entry.h"
#include "support/date_picture.h"

namespace {

// The file's entries as the conversion reads them: zeros past its end.
RawEntry entries[EntryCount];

void LoadEntries(const std::uint8_t* bytes, std::uint64_t file_size) {
  const std::size_t kept =
      file_size < kPhoneFileSize ? static_cast<std::size_t>(file_size) : kPhoneFileSize;
  std::memset(entries, 0, sizeof entries);
  if (kept > 0) std::memcpy(entries, bytes, kept);
}

bool IsWholeNumberOfEntries(std::uint64_t file_size) {
  return file_size > 0 && file_size % EntrySize == 0;
}

// "holds 200 bytes", or for an input read only so far, "holds at least 67108864 bytes (it was
// read no further)".
std::string HoldsText(std::uint64_t file_size, bool size_is_least) {
  return size_is_least
             ? "holds at least " + std::to_string(file_size) + " bytes (it was read no further)"
             : "holds " + std::to_string(file_size) + " bytes";
}

std::string SizeNote(std::uint64_t file_size, bool size_is_least) {
  std::string note = HoldsText(file_size, size_is_least) + ", not " +
                     std::to_string(kPhoneFileSize) + "; it is read as fonconv reads it: ";
  if (file_size > kPhoneFileSize) return note + "the bytes past entry 200 are left out";
  if (file_size % EntrySize != 0) note += "its last entry is cut short and ";
  return note + "the entries past its end are all zero";
}

std::string AsOfNote() {
  std::string note = "; shown as fonconv would convert it in ";
  note += std::to_string(StartYear());
  note += StartMonth() < 10 ? "-0" : "-";
  note += std::to_string(StartMonth());
  return note + " (nothing is written)";
}

// "entry 2", "entries 2 and 5", "entries 2, 5, 7 and 9", "entries 2, 5, 7 and 49 more": a note
// names a few entries and counts the rest, so that it stays a line however many there are.
std::string EntriesText(const std::vector<std::size_t>& numbers) {
  constexpr std::size_t kNamedAtMost = 3;
  if (numbers.size() == 1) return "entry " + std::to_string(numbers[0]);
  const std::size_t named = numbers.size() <= kNamedAtMost + 1 ? numbers.size() - 1 : kNamedAtMost;
  std::string text = "entries ";
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(numbers[i]);
  }
  if (named + 1 == numbers.size()) return text + " and " + std::to_string(numbers.back());
  return text + " and " + std::to_string(numbers.size() - named) + " more";
}

// A 4.x date text whose length byte is above its 8 places shows no more than those 8, and
// looks like a date that would be read; fonconv does not read it. Names the shown entries
// that have one, or "" when none has.
std::string LongDateTextNote(const std::vector<ShownEntry>& shown) {
  std::vector<std::size_t> numbers;
  for (const ShownEntry& entry : shown) {
    if (DateLength70(As4x(entries[entry.number - 1])) > 8) numbers.push_back(entry.number);
  }
  if (numbers.empty()) return "";
  return "the date text is over 8 long in " + EntriesText(numbers) +
         ": the length byte of DateText70 is above its 8 places, which are shown; a date text "
         "of any length but 8 is not read: fonconv gives such an entry the first day of the "
         "month it runs in";
}

// In the preview, an entry whose date text is there but not 8 long shows the first day of the
// start month as its Date70, which its own text does not explain. Names the shown entries
// that have one, or "" when none has. An empty date text is left unnamed: it has no date to
// lose.
std::string UnreadDateTextNote(const std::vector<ShownEntry>& shown) {
  std::vector<std::size_t> numbers;
  for (const ShownEntry& entry : shown) {
    const std::uint8_t length = DateLength70(As4x(entries[entry.number - 1]));
    if (length != 0 && length != 8) numbers.push_back(entry.number);
  }
  if (numbers.empty()) return "";
  return "the date text is not 8 long in " + EntriesText(numbers) +
         ": a date text of any length but 8 is not read, so Date70 is the first day of the "
         "start month, as fonconv would give it today";
}

// "entries 5, 12, 19 and 25 more lose their date:" and, on a line of its own, indented, why:
// a note for each reason the shown entries give, in the order of their first entry, so that
// each line fits a terminal of 80 columns after fondump's prefix.
void AddLossNotes(const std::vector<ShownEntry>& shown, const char* what,
                  std::string (*reason_of)(const PhoneEntry4x&), std::vector<std::string>& notes) {
  std::vector<std::string> reasons;
  std::vector<std::vector<std::size_t>> numbers;
  for (const ShownEntry& entry : shown) {
    std::string reason = reason_of(As4x(entries[entry.number - 1]));
    if (reason.empty()) continue;
    std::size_t at = 0;
    while (at < reasons.size() && reasons[at] != reason) ++at;
    if (at == reasons.size()) {
      reasons.push_back(std::move(reason));
      numbers.emplace_back();
    }
    numbers[at].push_back(entry.number);
  }
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    notes.push_back(EntriesText(numbers[i]) + (numbers[i].size() == 1 ? " loses its " : " lose their ") +
                    what + ":\n  " + reasons[i]);
  }
}

// The columns a line of UTF-8 takes: one for each character (each byte but the continuation
// bytes 10xxxxxx).
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// Appends `words` to `out` as lines of at most kNoteColumns, the first one going on from
// column `column` and each further one starting with the indent. A word longer than a line
// stays whole.
void AppendWrapped(std::string_view words, std::size_t column, std::string& out) {
  constexpr std::string_view kIndent = "  ";
  bool line_has_word = false;
  while (!words.empty()) {
    const std::size_t end = words.find(' ');
    const std::string_view word = words.substr(0, end);
    words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
    if (word.empty()) continue;
    const std::size_t needed = Columns(word) + (line_has_word ? 1 : 0);
    if (line_has_word && column + needed > kNoteColumns) {
      out += '\n';
      out += kIndent;
      column = kIndent.size();
      line_has_word = false;
    }
    if (line_has_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += Columns(word);
    line_has_word = true;
  }
}

}  // namespace

std::string FitNote(std::string_view prefix, std::string_view note) {
  std::string out(prefix);
  const std::size_t first_column = Columns(prefix);
  std::size_t column = first_column;
  while (true) {
    const std::size_t end = note.find('\n');
    const std::string_view line = note.substr(0, end);
    if (column + Columns(line) <= kNoteColumns) {
      out += line;
    } else if (const std::size_t colon = line.find(": ");
               column == first_column && colon != std::string_view::npos &&
               column + Columns(line.substr(0, colon + 1)) <= kNoteColumns) {
      // What the note is about on the first line, why on the next ones.
      out += line.substr(0, colon + 1);
      out += "\n  ";
      AppendWrapped(line.substr(colon + 2), 2, out);
    } else {
      const std::size_t indent = line.find_first_not_of(' ');
      out += line.substr(0, indent == std::string_view::npos ? line.size() : indent);
      AppendWrapped(line.substr(indent == std::string_view::npos ? line.size() : indent),
                    column + (indent == std::string_view::npos ? 0 : indent), out);
    }
    if (end == std::string_view::npos) return out;
    out += '\n';
    note = note.substr(end + 1);
    column = 0;
  }
}

bool ParseLayoutChoice(std::string_view text, LayoutChoice& choice) {
  if (text == "auto") {
    choice = LayoutChoice::kAuto;
  } else if (text == "4x") {
    choice = LayoutChoice::k4x;
  } else if (text == "42") {
    choice = LayoutChoice::k42;
  } else {
    return false;
  }
  return true;
}

Listing BuildListing(const std::uint8_t* bytes, std::uint64_t file_size,
                     const ListingRequest& request) {
  Listing listing;
  listing.file = request.file;
  listing.converted = request.converted;
  if (request.layout == LayoutChoice::kAuto && !IsWholeNumberOfEntries(file_size)) {
    listing.status = ListingStatus::kNotAPhonebook;
    // An input read only so far is not known to end after a whole number of entries.
    listing.problem = HoldsText(file_size, request.size_is_least) +
                      (request.size_is_least ? std::string()
                       : file_size == 0      ? std::string(", it is empty")
                                        : ", not a whole number of " + std::to_string(EntrySize) +
                                              "-byte entries") +
                      ": it is not a phonebook";
    return listing;
  }
  if (file_size != kPhoneFileSize || request.size_is_least)
    listing.notes.push_back(SizeNote(file_size, request.size_is_least));
  LoadEntries(bytes, file_size);
  listing.raw.assign(entries, entries + EntryCount);

  if (request.layout == LayoutChoice::kAuto) {
    const LayoutGuess guess = GuessLayout(entries, EntryCount);
    listing.layout = guess.layout;
    listing.layout_note =
        std::string("looks like version ") + LayoutName(guess.layout) + ": " + guess.reason;
  } else {
    listing.layout = request.layout == LayoutChoice::k42 ? Layout::k42 : Layout::k4x;
    listing.layout_note =
        std::string("read as version ") + LayoutName(listing.layout) + ", as asked";
  }
  if (request.converted && listing.layout == Layout::k42) {
    listing.status = ListingStatus::kNotConvertible;
    listing.problem = listing.layout_note;
    return listing;
  }
  if (request.converted) listing.layout_note += AsOfNote();

  for (std::size_t i = 0; i < EntryCount; ++i) {
    std::vector<FieldValue> fields;
    if (listing.layout == Layout::k42) {
      fields = FieldsOf(As42(entries[i]));
    } else if (request.converted) {
      PhoneEntry42 converted{};
      ConvertEntry(As4x(entries[i]), converted);
      fields = FieldsOf(converted);
    } else {
      fields = FieldsOf(As4x(entries[i]));
    }
    if (request.all || !TextsAreEmpty(fields))
      listing.entries.push_back({i + 1, std::move(fields)});
  }
  if (listing.layout == Layout::k4x) {
    std::string note = request.converted ? UnreadDateTextNote(listing.entries)
                                         : LongDateTextNote(listing.entries);
    if (!note.empty()) listing.notes.push_back(std::move(note));
  }
  if (listing.layout == Layout::k4x && request.converted) {
    AddLossNotes(listing.entries, "date", DateLossReason, listing.losses);
    AddLossNotes(listing.entries, "letter", LetterLossReason, listing.losses);
  }
  return listing;
}
