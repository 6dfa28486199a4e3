// Console key events, as ReadConsoleInputW gives them, translated to the run's keys: a worked
// table of the PC keyboard's codes, independent of the translation.
#include "platform/windows/key_translation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds hand-made key events to TranslateKeyEvent and compares the bytes that come back with a
// table. Event fills one record, Keys flattens the translation into a string, and the loop under
// the table checks every row, so characters, two-byte scan codes, breaks and keys that give
// nothing all go through one comparison.
KEY_EVENT_RECORD Event(bool down, WORD virtual_key, WORD scan_code, wchar_t unit, DWORD state = 0) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = down;
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = virtual_key;
  event.wVirtualScanCode = scan_code;
  event.uChar.UnicodeChar = unit;
  event.dwControlKeyState = state;
  return event;
}

// The bytes are taken by count because a two-byte key starts with zero: Up is 00 48, which would
// read as empty if taken up to a terminator.
std::string Keys(const ConsoleKeys& keys) {
  if (keys.is_break) return "break";
  return std::string(reinterpret_cast<const char*>(keys.bytes), keys.count);
}

}  // namespace

TEST(KeyTranslation, KeyEventsGiveCharactersScanCodesOrNothing) {
  // AltGr is right Alt with left Ctrl held, so its rows check that the pair still gives the
  // character, as in AltGr+2, and not the zero and scan code that Alt+Y gives.
  const DWORD kShift = SHIFT_PRESSED, kCtrl = LEFT_CTRL_PRESSED, kAlt = LEFT_ALT_PRESSED,
              kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, kExtended = ENHANCED_KEY;
  // A released key gives nothing, except Alt when its release carries the character typed on the
  // keypad. Two-byte rows hold zero and the event's scan code, but F11 and F12 turn 0x57 and 0x58
  // into 0x85 and 0x86.
  struct Case {
    const char* what;
    KEY_EVENT_RECORD event;
    // Rows with a zero byte give their length, as the literal alone would end at that zero and
    // expect nothing.
    std::string keys;
  } cases[] = {
      {"y", Event(true, 'Y', 0x15, L'y'), "y"},
      {"Shift+N", Event(true, 'N', 0x31, L'N', kShift), "N"},
      {"y released", Event(false, 'Y', 0x15, L'y'), ""},
      {"Enter", Event(true, VK_RETURN, 0x1C, L'\r'), "\r"},
      {"Escape", Event(true, VK_ESCAPE, 0x01, 0x1B), "\x1b"},
      {"Ctrl+A", Event(true, 'A', 0x1E, 0x01, kCtrl), "\x01"},
      {"\u00FF (0x98)", Event(true, 0, 0x1A, L'\u00FF'), "\x98"},
      {"\u00E4 (0x84)", Event(true, 0xDE, 0x28, L'\u00E4'), "\x84"},
      {"AltGr+E gives \u20AC, which code page 437 lacks", Event(true, 'E', 0x12, L'\u20AC', kAltGr),
       ""},
      {"AltGr+2 gives \u00B2 (0xFD)", Event(true, '2', 0x03, L'\u00B2', kAltGr), "\xFD"},
      {"Up", Event(true, VK_UP, 0x48, 0, kExtended), std::string("\0\x48", 2)},
      {"Down on the keypad", Event(true, VK_DOWN, 0x50, 0), std::string("\0\x50", 2)},
      {"Home", Event(true, VK_HOME, 0x47, 0, kExtended), std::string("\0\x47", 2)},
      {"Delete", Event(true, VK_DELETE, 0x53, 0, kExtended), std::string("\0\x53", 2)},
      {"F1", Event(true, VK_F1, 0x3B, 0), std::string("\0\x3B", 2)},
      {"Shift+F10", Event(true, VK_F10, 0x44, 0, kShift), std::string("\0\x44", 2)},
      {"F11", Event(true, VK_F11, 0x57, 0), std::string("\0\x85", 2)},
      {"F12", Event(true, VK_F12, 0x58, 0), std::string("\0\x86", 2)},
      {"Alt+Y", Event(true, 'Y', 0x15, L'y', kAlt), std::string("\0\x15", 2)},
      {"Alt+N", Event(true, 'N', 0x31, L'n', kAlt), std::string("\0\x31", 2)},
      {"Shift alone", Event(true, VK_SHIFT, 0x2A, 0, kShift), ""},
      {"Ctrl alone", Event(true, VK_CONTROL, 0x1D, 0, kCtrl), ""},
      {"Alt alone", Event(true, VK_MENU, 0x38, 0, kAlt), ""},
      {"Caps Lock", Event(true, VK_CAPITAL, 0x3A, 0), ""},
      {"Windows key", Event(true, VK_LWIN, 0x5B, 0, kExtended), ""},
      {"Alt+0152 on the keypad, as Alt is let go", Event(false, VK_MENU, 0x38, L'\u00FF'), "\x98"},
      {"a key with neither character nor scan code", Event(true, 0, 0, 0), ""},
      {"a surrogate half", Event(true, 0, 0, 0xD83D), ""},
      {"Ctrl+C", Event(true, 'C', 0x2E, 0x03, kCtrl), "break"},
      {"Ctrl+Break", Event(true, VK_CANCEL, 0x46, 0x03, kCtrl | kExtended), "break"},
  };
  for (const Case& c : cases) EXPECT_EQ(Keys(TranslateKeyEvent(c.event)), c.keys) << c.what;
}
