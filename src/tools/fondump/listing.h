// What fondump shows of a phonebook, built from the file's bytes alone: the layout and why, the
// entries with their fields, and notes on the file's size. Nothing here touches the host, so
// every front end (the command line, a web page) lists a file alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/fondump/entry_fields.h"
#include "model/layout_guess.h"

enum class LayoutChoice { kAuto, k4x, k42 };

// "auto", "4x" or "42"; false for anything else.
bool ParseLayoutChoice(std::string_view text, LayoutChoice& choice);

// The width a note of fondump keeps within: a terminal's 80 columns.
constexpr std::size_t kNoteColumns = 80;

// `prefix` (the tool's and the file's names) and `note` after it, laid out in lines of at
// most kNoteColumns columns: a line too long is broken after
// its first ": " when what comes before fits, the rest on lines indented by two spaces, and
// at spaces otherwise. A line of the note that already fits is kept as it is, and so is a
// word longer than a line.
std::string FitNote(std::string_view prefix, std::string_view note);

struct ListingRequest {
  std::string file;  // the file's name as given ("-" for standard input)
  LayoutChoice layout = LayoutChoice::kAuto;
  bool all = false;            // also the entries whose texts are all empty
  bool converted = false;      // a 4.x file as the conversion would write it, as of the start date
                               // (CaptureStartDate or SetStartDate)
  bool size_is_least = false;  // the input went on past the size given, which was not read to
                               // its end (an endless pipe or device)
};

struct ShownEntry {
  std::size_t number;  // 1 to 200, its place in the file
  std::vector<FieldValue> fields;
};

enum class ListingStatus {
  kListed,
  kNotAPhonebook,   // empty, or not a whole number of entries, and no layout was chosen
  kNotConvertible,  // --converted, and the file looks like version 4.2
};

struct Listing {
  ListingStatus status = ListingStatus::kListed;
  std::string file;
  Layout layout = Layout::k4x;     // the layout the entries are read in
  std::string layout_note;         // how the layout was chosen, in a sentence
  bool converted = false;          // the entries are shown as the conversion would write them
  std::vector<std::string> notes;  // on the file's size, a sentence each
  // With `converted`: the entries shown that the conversion leaves without their date or their
  // letter, a note for each reason, the reason on a second line of its own, indented.
  std::vector<std::string> losses;
  std::string problem;  // when not listed: why, in a sentence that follows the file's name
  std::vector<ShownEntry> entries;
  std::vector<RawEntry> raw;  // the 200 entries as read, whose bytes no field shows go to JSON
};

// The listing of a phonebook of `file_size` bytes, whose first min(file_size, kPhoneFileSize)
// bytes are at `bytes`. The file is read as the conversion reads it: entries past its end are
// zero and bytes past entry 200 are left out, and a note says so.
Listing BuildListing(const std::uint8_t* bytes, std::uint64_t file_size,
                     const ListingRequest& request);
