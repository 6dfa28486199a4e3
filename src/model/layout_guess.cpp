/*
 * Comes to the same verdict as CertainlyLayout42, but also words the grounds for it. One pass
 * tests each entry as version 4.2 and returns at the first break; the mark of a conversion decides
 * only once every entry has passed.
 */
#include "model/layout_guess.h"

#include <cstdio>

#include "model/layout_42.h"

LayoutGuess GuessLayout(const RawEntry* entries, std::size_t count) {
  char reason[200];
  bool marked = false;
  for (std::size_t i = 0; i < count; ++i) {
    const PhoneEntry42 e = As42(entries[i]);
    const LayoutBreak42 broken = FirstLayoutBreak42(e);
    switch (broken.kind) {
      case LayoutBreak42::Kind::kNone:
        // This `continue` goes on to the next entry, while the `break` of the other cases only
        // leaves the switch and so reaches the return below it.
        marked = marked || HoldsConversionMark(e);
        continue;
      case LayoutBreak42::Kind::kNonZeroByte:
        std::snprintf(reason, sizeof reason,
                      "entry %zu has 0x%02X at byte %u, where every version 4.2 entry has 0", i + 1,
                      broken.value, broken.offset);
        break;
      case LayoutBreak42::Kind::kLetter:
        std::snprintf(reason, sizeof reason,
                      "entry %zu has 0x%02X at byte 56, which is no Letter56 (N, E, O or 0)", i + 1,
                      broken.value);
        break;
      case LayoutBreak42::Kind::kDate:
        std::snprintf(reason, sizeof reason,
                      "entry %zu has %u at bytes 70-71, which is neither a day number nor NoDate",
                      i + 1, broken.value);
        break;
    }
    return {Layout::k4x, reason};
  }
  // A `count` of 0 ends here too, as 4.x, since no entry set `marked`.
  if (!marked)
    return {Layout::k4x,
            "every entry fits both layouts, and none has the Letter56 of N, E or O with a "
            "Date70 other than 0 that a conversion writes"};
  return {Layout::k42,
          "every entry has zero bytes in the 23 places version 4.2 keeps zero, a Letter56 of N, E, "
          "O or 0 and a Date70 that is a day number or NoDate"};
}
