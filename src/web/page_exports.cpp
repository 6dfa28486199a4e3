// The functions the page calls in the WebAssembly module. The page puts a phonebook's bytes in
// the module's buffer and hands it the start month; the module gives back fondump's listing of
// it, the converted phonebook as fonconv writes it, and the names of both files. Fields are
// edited, and phonebooks built from fondump's CSV or JSON, by fonbuild's core with its checks.
// Nothing here touches a file, the clock or the console: the page does all input and output.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "convert/conversion_loss.h"
#include "convert/convert_entry.h"
#include "model/field_table.h"
#include "model/layout_guess.h"
#include "support/date_picture.h"
#include "support/file_name.h"
#include "tools/fondump/listing.h"
#include "tools/fondump/output.h"
#include "tools/fonbuild/build_phonebook.h"

namespace {

RawEntry phonebook[EntryCount];      // the file's first 23,600 bytes, zeros past its end
PhoneEntry42 converted[EntryCount];  // the phonebook as fonconv writes it
std::string file_name;               // the file's own name, as the page was given it
std::uint64_t file_size = 0;         // its size in bytes
Listing last_listing;                // the listing last asked for, for its status and notes
std::string text_out;                // the last text handed to the page

const char* Hand(std::string text) {
  text_out = std::move(text);
  return text_out.c_str();
}

}  // namespace

extern "C" {

// The phonebook's model as JSON, for the page, which keeps no list of fields of its own:
//   {"entrySize": 118, "entryCount": 200,
//    "layouts": {"4x": [FIELD, ...], "42": [FIELD, ...]}}
// where a FIELD is {"name": "Text0", "type": "text", "offset": 0, "width": 28, "capacity": 27},
// in the order fondump shows the fields, and a 4.2 field that the conversion makes from a 4.x
// field of another name says which: "from": "Word50".
EMSCRIPTEN_KEEPALIVE const char* PhonebookModel() {
  std::string json = "{\"entrySize\": " + std::to_string(EntrySize) +
                     ", \"entryCount\": " + std::to_string(EntryCount) + ", \"layouts\": {";
  for (const Layout layout : {Layout::k4x, Layout::k42}) {
    json += layout == Layout::k4x ? "\"4x\": [" : "], \"42\": [";
    bool first = true;
    for (const FieldPlace& field : FieldPlacesOf(layout)) {
      json += first ? "" : ", ";
      first = false;
      json += std::string("{\"name\": \"") + field.name + "\", \"type\": \"" +
              FieldTypeName(field.type) + "\", \"offset\": " + std::to_string(field.offset) +
              ", \"width\": " + std::to_string(FieldWidth(field)) +
              ", \"capacity\": " + std::to_string(field.capacity);
      for (const RenamedField& renamed : kRenamedFields)
        if (layout == Layout::k42 && std::string_view(renamed.field42) == field.name)
          json += std::string(", \"from\": \"") + renamed.from4x + "\"";
      json += "}";
    }
  }
  return Hand(json + "]}}");
}

// Starts on a new file: clears the buffer and keeps the name and size. The page then copies
// at most 23,600 bytes of the file into the returned buffer.
EMSCRIPTEN_KEEPALIVE std::uint8_t* StartPhonebook(const char* name, double size) {
  std::memset(phonebook, 0, sizeof phonebook);
  file_name = name != nullptr ? name : "";
  file_size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
  return phonebook[0].bytes;
}

// The year and month that stand in for an entry's missing date: today's on the user's
// machine, or the month the user chose.
// A year outside the calendar is held as fonconv holds a clock's (a year of 50 is no 1950).
EMSCRIPTEN_KEEPALIVE void UseStartDate(int year, int month) {
  SetStartDate(StartYearOfClock(year), static_cast<std::uint8_t>(month));
}

// The date an entry without a date text of eight characters gets, as yyyy-mm-dd, or "" when
// the start year lies outside the calendar (such entries then get no date).
EMSCRIPTEN_KEEPALIVE const char* DefaultDateText() {
  const std::optional<CivilDate> date = DateOfDayNumber(StartMonthDayNumber());
  if (!date) return Hand("");
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", date->year, date->month, date->day);
  return Hand(iso);
}

// What `fondump --json` (format 0) or `fondump --csv` (format 1) writes for the file: layout 0
// tells it from the file, 1 reads it as 4.x, 2 as 4.2 (--layout); `all` keeps entries without
// texts (--all); `as_converted` shows a 4.x file as fonconv would convert it (--converted).
// "" when fondump would refuse: ListingStatus and ListingProblem tell why.
EMSCRIPTEN_KEEPALIVE const char* ListingOf(int format, int layout, int all, int as_converted) {
  ListingRequest request;
  request.file = file_name;
  request.layout = layout == 1   ? LayoutChoice::k4x
                   : layout == 2 ? LayoutChoice::k42
                                 : LayoutChoice::kAuto;
  request.all = all != 0;
  request.converted = as_converted != 0;
  last_listing = BuildListing(phonebook[0].bytes, file_size, request);
  if (last_listing.status != ListingStatus::kListed) return Hand("");
  return Hand(format == 1 ? CsvText(last_listing) : JsonText(last_listing));
}

// 0 when the last listing was made, 1 for a file fondump takes for no phonebook without a
// chosen layout (empty, or not whole entries), 2 for a conversion of a file that looks 4.2.
EMSCRIPTEN_KEEPALIVE int ListingStatusCode() {
  switch (last_listing.status) {
    case ListingStatus::kListed:
      return 0;
    case ListingStatus::kNotAPhonebook:
      return 1;
    case ListingStatus::kNotConvertible:
      return 2;
  }
  return 0;
}

// Why the last listing was refused, a sentence that follows the file's name.
EMSCRIPTEN_KEEPALIVE const char* ListingProblem() {
  return Hand(last_listing.problem);
}

// fondump's notes on the last listing (the file's size), a line each.
EMSCRIPTEN_KEEPALIVE const char* ListingNotes() {
  std::string notes;
  for (const std::string& note : last_listing.notes) notes += note + "\n";
  return Hand(notes);
}

// Why the file looks like version 4.2 already, as fondump tells it ("" when it does not): the
// entries as the conversion reads them, zeros past the file's end. Asked for whatever the size,
// so that a 4.2 file cut short is still told apart.
EMSCRIPTEN_KEEPALIVE const char* Version42Reason() {
  LayoutGuess guess = GuessLayout(phonebook, EntryCount);
  return Hand(guess.layout == Layout::k42 ? std::move(guess.reason) : std::string());
}

// The converted phonebook, 23,600 bytes, as fonconv writes it: each entry cleared, then
// converted from the file's entry in the same place.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* ConvertPhonebook() {
  for (std::size_t i = 0; i < EntryCount; ++i) {
    std::memset(converted[i].bytes, 0, EntrySize);
    ConvertEntry(As4x(phonebook[i]), converted[i]);
  }
  return converted[0].bytes;
}

// What the conversion does to each of the 200 entries' date and letter, read as 4.x: a line an
// entry, "fate<TAB>date reason<TAB>letter reason", the fate "read" (the date text is read),
// "start-month" (no date text of 8 characters: day 1 of the start month) or "lost", and each
// reason "" unless the date or the letter is lost, in the words fondump's preview notes give.
EMSCRIPTEN_KEEPALIVE const char* ConversionLosses() {
  std::string lines;
  for (std::size_t i = 0; i < EntryCount; ++i) {
    const PhoneEntry4x& entry = As4x(phonebook[i]);
    const DateFate fate = DateFateOf(entry);
    lines += fate == DateFate::kRead ? "read" : fate == DateFate::kStartMonth ? "start-month" : "lost";
    lines += '\t' + DateLossReason(entry) + '\t' + LetterLossReason(entry) + '\n';
  }
  return Hand(std::move(lines));
}

// The name the converted file takes, as fonconv leaves it for a file of this name: the name
// itself when its extension is FON in any letter case, as fonconv finds the file; any other
// name (a backup PHONE.OLD opened again, a name with no extension or another one) takes the
// extension FON, in lower case for a name without capitals. "" for a name that would not fit
// in 255 characters, which fonconv refuses.
EMSCRIPTEN_KEEPALIVE const char* PhoneFileNameOf() {
  const Text255 name = MakeText(file_name);
  std::uint16_t dot = 0;
  const bool has_extension = FindExtensionDot(name, dot);
  const std::string_view extension =
      has_extension ? std::string_view(file_name).substr(dot) : std::string_view();
  const bool is_fon = extension.size() == 3 && (extension[0] | 0x20) == 'f' &&
                      (extension[1] | 0x20) == 'o' && (extension[2] | 0x20) == 'n';
  if (file_name.size() > 255) return Hand("");
  if (is_fon) return Hand(file_name);
  const bool has_capitals =
      std::any_of(file_name.begin(), file_name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const Text255 fon_extension = MakeText(has_capitals ? "FON" : "fon");
  if (ReplacedExtensionLength(name, fon_extension) > 255) return Hand("");
  return Hand(std::string(AsStringView(ReplaceExtension(name, fon_extension))));
}

// The name fonconv gives the converted file's backup: phone.fon becomes phone.old, PHONE.FON
// (or Phone.Fon) PHONE.OLD (Phone.OLD), and any other name takes the extension OLD. "" for a
// name that would not fit in 255 characters, which fonconv refuses.
EMSCRIPTEN_KEEPALIVE const char* BackupFileName() {
  const std::string phone = PhoneFileNameOf();
  if (phone.empty()) return Hand("");
  const Text255 old_extension = MakeText("OLD");
  const Text255 name = MakeText(phone);
  if (ReplacedExtensionLength(name, old_extension) > 255) return Hand("");
  const Text255 backup = ReplaceExtension(name, MakeText(BackupExtension(phone)));
  return Hand(std::string(AsStringView(backup)));
}

// Sets the field `field` of entry `number` (1 to 200) of the phonebook, read in `layout` (1 for
// 4.x, 2 for 4.2), to `value` as fondump's CSV writes it (a number in digits, no value as
// empty), with fonbuild's checks. "" when it is set; otherwise fonbuild's message on it, after
// the file's name, and the entry is as it was.
EMSCRIPTEN_KEEPALIVE const char* SetEntryField(int number, const char* field, const char* value,
                                               int layout) {
  const bool in_book = number >= 1 && number <= static_cast<int>(EntryCount);
  std::uint8_t scratch[EntrySize] = {};  // for a number outside the phonebook, which is refused
  return Hand(EditEntryField(layout == 2 ? Layout::k42 : Layout::k4x,
                             static_cast<std::size_t>(number > 0 ? number : 0), field, value,
                             file_name, in_book ? phonebook[number - 1].bytes : scratch));
}

namespace {
BuildResult built;  // the last phonebook built from a CSV or JSON text
}  // namespace

// Builds a phonebook from fondump's CSV or JSON as fonbuild does (form 0 tells the two apart,
// 1 is CSV, 2 JSON): the `size` bytes at `input`, whatever they hold (a NUL byte included, which
// fonbuild refuses as it does). When it builds, the phonebook replaces the one held, named after
// the input as PhoneFileNameOf names a file (book.csv gives book.fon), and the result is "";
// otherwise the result is fonbuild's messages on `input_name`, a line each, and the phonebook
// held is unchanged.
EMSCRIPTEN_KEEPALIVE const char* BuildFromText(const std::uint8_t* input, double size, int form,
                                               const char* input_name) {
  built = BuildResult{};
  const std::string_view text(reinterpret_cast<const char*>(input),
                              size > 0 ? static_cast<std::size_t>(size) : 0);
  BuildPhonebook(text,
                 form == 1   ? InputForm::kCsv
                 : form == 2 ? InputForm::kJson
                             : InputForm::kAuto,
                 BuildRequest{}, built);
  if (!built.Good()) return Hand(ProblemLines(input_name, built));
  std::memcpy(phonebook, built.bytes, sizeof phonebook);
  file_name = input_name;
  file_name = PhoneFileNameOf();
  file_size = kPhoneFileSize;
  return Hand("");
}

// The layout of the phonebook last built: 1 for 4.x, 2 for 4.2.
EMSCRIPTEN_KEEPALIVE int BuiltLayout() {
  return built.layout == Layout::k42 ? 2 : 1;
}

// The phonebook held, with its edits: 23,600 bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* PhonebookBytes() {
  return phonebook[0].bytes;
}

}  // extern "C"
