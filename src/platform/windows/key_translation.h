// What one console input event gives the run as keys: the code-page-437 byte of a key with a
// character, or a zero and the key's PC scan code for a key without one (an arrow, a function
// key, Alt and a letter), or nothing (a key release, Shift or Ctrl alone, a character that code
// page 437 lacks). Ctrl-C and Ctrl-Break that arrive as key events are the keyboard break.
#pragma once

#include <windows.h>

#include <cstdint>

struct ConsoleKeys {
  std::uint8_t bytes[2] = {};
  std::uint8_t count = 0;
  bool is_break = false;
};

ConsoleKeys TranslateKeyEvent(const KEY_EVENT_RECORD& event);
