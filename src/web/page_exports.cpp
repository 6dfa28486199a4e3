// The functions the page calls in the WebAssembly module. The page puts a phonebook's bytes in
// the module's buffer and hands it today's year and month; the module gives back fondump's
// listing of it, the converted phonebook as fonconv writes it, and the backup's name. Nothing
// here touches a file, the clock or the console: the page does all input and output.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "convert/convert_entry.h"
#include "support/date_picture.h"
#include "support/file_name.h"
#include "web/listing_adapter.h"

namespace {

PhoneEntry42 phonebook[EntryCount];  // the file's first 23,600 bytes, zeros past its end
PhoneEntry42 converted[EntryCount];  // the phonebook as fonconv writes it
std::string file_name;               // the file's own name, as the page was given it
double file_size = 0;                // its size in bytes
std::string text_out;                // the last text handed to the page

const char* Hand(std::string text) {
  text_out = std::move(text);
  return text_out.c_str();
}

}  // namespace

extern "C" {

// Starts on a new file: clears the buffer and keeps the name and size. The page then copies
// at most 23,600 bytes of the file into the returned buffer.
EMSCRIPTEN_KEEPALIVE std::uint8_t* StartPhonebook(const char* name, double size) {
  std::memset(phonebook, 0, sizeof phonebook);
  file_name = name;
  file_size = size;
  return phonebook[0].bytes;
}

// Today's year and month on the user's machine, which stand in for an entry's missing date.
EMSCRIPTEN_KEEPALIVE void UseStartDate(int year, int month) {
  SetStartDate(static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month));
}

// The date an entry without a date text of eight characters gets, as yyyy-mm-dd, or "" when
// the start year lies outside the calendar (such entries then get no date).
EMSCRIPTEN_KEEPALIVE const char* DefaultDateText() {
  const DayNumber day_number = DayNumberFromText(DatePicture('/'), PictureText{});
  std::int16_t day = 0, month = 0, year = 0;
  if (!DateOfDayNumber(day_number, day, month, year)) return Hand("");
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
  return Hand(iso);
}

// fondump's listing of the file: format 0 is JSON, 1 CSV; layout 0 tells it from the file,
// 1 reads it as 4.x, 2 as 4.2; `all` keeps entries without texts; `as_converted` shows a 4.x
// file as fonconv would convert it.
EMSCRIPTEN_KEEPALIVE const char* Listing(int format, int layout, int all, int as_converted) {
  ListingRequest request;
  request.format = format == 1 ? ListingFormat::kCsv : ListingFormat::kJson;
  request.layout = layout == 1 ? LayoutChoice::k4x : layout == 2 ? LayoutChoice::k42
                                                                 : LayoutChoice::kAuto;
  request.all = all != 0;
  request.converted = as_converted != 0;
  return Hand(ListingText(file_name.c_str(), phonebook, request));
}

EMSCRIPTEN_KEEPALIVE int LooksLikeVersion42() {
  return LooksLike42(phonebook) ? 1 : 0;
}

// What fondump says of a file that is not 23,600 bytes long, or "".
EMSCRIPTEN_KEEPALIVE const char* FileSizeNote() {
  return Hand(SizeNote(file_name.c_str(), file_size));
}

// The converted phonebook, 23,600 bytes, as fonconv writes it: each entry cleared, then
// converted from the file's entry of the same place.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* ConvertPhonebook() {
  for (std::size_t i = 0; i < EntryCount; ++i) {
    PhoneEntry4x old_entry;
    std::memcpy(old_entry.bytes, phonebook[i].bytes, EntrySize);
    std::memset(converted[i].bytes, 0, EntrySize);
    ConvertEntry(old_entry, converted[i]);
  }
  return converted[0].bytes;
}

// The name fonconv gives the backup of the file: phone.fon becomes phone.old, PHONE.FON (or
// Phone.Fon) PHONE.OLD (Phone.OLD), any other name the extension OLD.
EMSCRIPTEN_KEEPALIVE const char* BackupFileName() {
  const Text255 name = MakeText(file_name);
  if (file_name.size() > 255 || ReplacedExtensionLength(name, MakeText("OLD")) > 255)
    return Hand("");
  std::uint16_t dot = 0;
  FindExtensionDot(name, dot);
  const bool lower_case = dot != 0 && file_name.compare(dot, std::string::npos, "fon") == 0;
  return Hand(std::string(AsStringView(ReplaceExtension(name, MakeText(lower_case ? "old" : "OLD")))));
}

}  // extern "C"
