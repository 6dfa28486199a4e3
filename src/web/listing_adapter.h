// fondump's listing of the phonebook the page holds, as text: the one seam between the page's
// exports and fondump's listing code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/phone_entry_42.h"

enum class ListingFormat { kJson, kCsv };
enum class LayoutChoice { kAuto, k4x, k42 };

struct ListingRequest {
  ListingFormat format = ListingFormat::kJson;
  LayoutChoice layout = LayoutChoice::kAuto;
  bool all = false;        // also the entries without texts
  bool converted = false;  // as fonconv would convert it with the start date set
};

// What `fondump --csv` or `--json` (with --layout, --all and --converted as asked) writes on
// standard output for a file named `file` whose 200 entries are `entries`.
std::string ListingText(const char* file, const PhoneEntry42 (&entries)[EntryCount],
                        const ListingRequest& request);

// True when the entries look like version 4.2 already, as fondump tells it.
bool LooksLike42(const PhoneEntry42 (&entries)[EntryCount]);

// fondump's note on a file of another size than a phonebook's, or "" for a phonebook's size.
std::string SizeNote(const char* file, double file_size);
