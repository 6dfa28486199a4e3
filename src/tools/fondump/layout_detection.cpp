/*
 * Tells the layouts apart by elimination: entries are tested in order against what 4.2 allows, and
 * the first failed test settles on 4.x and supplies the reason.
 */
#include "tools/fondump/layout_detection.h"

#include <cstdio>

const char* LayoutName(Layout layout) {
  return layout == Layout::k42 ? "4.2" : "4.x";
}

LayoutGuess GuessLayout(const RawEntry* entries, std::size_t count) {
  char reason[200];
  for (std::size_t i = 0; i < count; ++i) {
    const PhoneEntry42 e = As42(entries[i]);
    for (std::uint8_t offset : AlwaysZeroOffsets42) {
      if (e.bytes[offset] != 0) {
        // Entries count from 1 in the message, as in the listing: i = 0 is reported as entry 1.
        std::snprintf(reason, sizeof reason,
                      "entry %zu has 0x%02X at byte %u, where every version 4.2 entry has 0", i + 1,
                      e.bytes[offset], offset);
        // LayoutGuess holds a std::string, so the text outlives the local buffer.
        return {Layout::k4x, reason};
      }
    }
    const std::uint8_t letter = Letter56(e);
    if (letter != 'N' && letter != 'E' && letter != 'O' && letter != 0) {
      std::snprintf(reason, sizeof reason,
                    "entry %zu has 0x%02X at byte 56, which is no Letter56 (N, E, O or 0)", i + 1,
                    letter);
      return {Layout::k4x, reason};
    }
    // NoDate needs its own test, or an undated entry would rule out 4.2.
    if (Date70(e) > kLastDayNumber && Date70(e) != NoDate) {
      std::snprintf(reason, sizeof reason,
                    "entry %zu has %u at bytes 70-71, which is neither a day number nor NoDate",
                    i + 1, Date70(e));
      return {Layout::k4x, reason};
    }
  }
  // Reached only when no entry failed a test.
  return {Layout::k42,
          "every entry has zero bytes in the 23 places version 4.2 keeps zero, a Letter56 of N, E, "
          "O or 0 and a Date70 that is a day number or NoDate"};
}
