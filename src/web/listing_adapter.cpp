// Builds fondump's listing from the page's bytes with fondump's own routines. The listing is
// written to a memory stream by the same writers fondump uses for standard output.
#include "web/listing_adapter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convert/convert_entry.h"
#include "support/date_picture.h"
#include "tools/fondump/layout_detection.h"
#include "tools/fondump/output.h"

namespace {

// Turns the page's 200 raw entries into a CSV or JSON text held in memory. ListingText settles the
// layout first, as asked or through GuessLayout, because the note, the conversion and the way the
// fields are read all hang on it. It then gathers the fields entry by entry into a Listing and
// gives that to one writer. The entries arrive typed as 4.2 whatever they hold, so a 4.x reading
// goes through the byte copy made here.
PhoneEntry4x AsOldEntry(const PhoneEntry42& bytes) {
  PhoneEntry4x old_entry;
  std::memcpy(old_entry.bytes, bytes.bytes, EntrySize);
  return old_entry;
}

}  // namespace

bool LooksLike42(const PhoneEntry42 (&entries)[EntryCount]) {
  return GuessLayout(entries).layout == Layout::k42;
}

std::string ListingText(const char* file, const PhoneEntry42 (&entries)[EntryCount],
                        const ListingRequest& request) {
  Layout layout = request.layout == LayoutChoice::k42 ? Layout::k42 : Layout::k4x;
  std::string note;
  if (request.layout == LayoutChoice::kAuto) {
    LayoutGuess guess = GuessLayout(entries);
    layout = guess.layout;
    note = std::string("looks like version ") + (layout == Layout::k42 ? "4.2" : "4.x") + ": " +
           guess.reason;
  } else {
    note = std::string("read as version ") + (layout == Layout::k42 ? "4.2" : "4.x") + ", as asked";
  }
  // A conversion asked for takes effect on a 4.x reading alone: entries read as 4.2 are listed as
  // they stand, and the note says nothing of converting.
  const bool converted = request.converted && layout == Layout::k4x;
  if (converted) {
    char as_of[64];
    std::snprintf(as_of, sizeof as_of, "; shown as fonconv would convert it in %04u-%02u",
                  StartYear(), StartMonth());
    note += std::string(as_of) + " (nothing is written)";
  }
  Listing listing;
  listing.file = file;
  listing.layout = layout == Layout::k42 ? "4.2" : "4.x";
  listing.layout_note = note;
  listing.converted = converted;
  for (std::size_t i = 0; i < EntryCount; ++i) {
    std::vector<FieldValue> fields;
    if (layout == Layout::k42) {
      fields = FieldsOf(entries[i]);
    } else if (converted) {
      PhoneEntry42 new_entry{};
      ConvertEntry(AsOldEntry(entries[i]), new_entry);
      fields = FieldsOf(new_entry);
    } else {
      fields = FieldsOf(AsOldEntry(entries[i]));
    }
    // The number comes from the place in the phonebook, so skipped entries leave gaps: with texts
    // in entries 1 and 3 alone, the listing numbers them 1 and 3.
    if (request.all || !TextsAreEmpty(fields)) listing.entries.push_back({i + 1, std::move(fields)});
  }
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  if (out == nullptr) return "";
  if (request.format == ListingFormat::kCsv)
    WriteCsv(listing, out);
  else
    WriteJson(listing, out);
  // A memory stream settles `text` and `size` only on a flush or close, so the close must come
  // before the copy; the buffer is then ours to free.
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

std::string SizeNote(const char* file, double file_size) {
  if (file_size == static_cast<double>(PhoneFileSize)) return "";
  char note[400];
  std::snprintf(note, sizeof note,
                "%s holds %.0f bytes, not %zu; it is read as fonconv reads it: %s", file,
                file_size, PhoneFileSize,
                file_size < static_cast<double>(PhoneFileSize)
                    ? "the entries past its end are all zero"
                    : "the bytes past entry 200 are left out");
  return note;
}

// Until fondump's writers show control characters themselves, the same pictures as its
// cp437.cpp gives them.
std::string ShowControlCharacters(const std::string& utf8) {
  std::string shown;
  for (char c : utf8) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // Each picture takes three UTF-8 bytes: 0x1B becomes 0x241B, written E2 90 9B, and 0x7F
      // becomes E2 90 A1.
      const unsigned picture = byte == 0x7F ? 0x2421 : 0x2400 + byte;
      shown += static_cast<char>(0xE0 | (picture >> 12));
      shown += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
      shown += static_cast<char>(0x80 | (picture & 0x3F));
    } else {
      shown += c;
    }
  }
  return shown;
}
