#include "platform/windows/key_translation.h"

#include "base/cp437_unicode.h"

namespace {

// Keys that only change what other keys give, or that the PC keyboard of the phonebooks'
// console did not have.
bool IsModifierKey(WORD virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

// F11 and F12 came after the scan codes of the first PC keyboard; its BIOS gives them 0x85 and
// 0x86, as the terminal keys of the Linux console do.
std::uint8_t PcScanCode(WORD scan_code) {
  if (scan_code == 0x57) return 0x85;
  if (scan_code == 0x58) return 0x86;
  return static_cast<std::uint8_t>(scan_code);
}

ConsoleKeys Character(WCHAR unit) {
  ConsoleKeys keys;
  if (Cp437OfUnicode(static_cast<char32_t>(unit), keys.bytes[0])) keys.count = 1;
  return keys;
}

}  // namespace

ConsoleKeys TranslateKeyEvent(const KEY_EVENT_RECORD& event) {
  const WCHAR unit = event.uChar.UnicodeChar;
  const DWORD state = event.dwControlKeyState;
  // A character typed as Alt and its number on the keypad arrives as Alt is let go.
  if (!event.bKeyDown)
    return event.wVirtualKeyCode == VK_MENU && unit != 0 ? Character(unit) : ConsoleKeys{};
  ConsoleKeys keys;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  if (event.wVirtualKeyCode == VK_CANCEL || (unit == 0x03 && ctrl)) {
    keys.is_break = true;
    return keys;
  }
  if (IsModifierKey(event.wVirtualKeyCode)) return keys;
  // Alt and a key gives no character; AltGr, which is Ctrl and the right Alt, gives the
  // characters of the keyboard's third level.
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  if (unit != 0 && !(alt && !ctrl)) return Character(unit);
  if (event.wVirtualScanCode == 0) return keys;
  keys.bytes[0] = 0;
  keys.bytes[1] = PcScanCode(event.wVirtualScanCode);
  keys.count = 2;
  return keys;
}
