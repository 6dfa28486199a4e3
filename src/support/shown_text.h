// Text shown to a person on a terminal, by every companion program.
#pragma once

#include <string>

// `utf8` with each control character (0x00 to 0x1F, 0x7F) replaced by its Unicode control
// picture (U+2400 to U+241F, U+2421), for text a person reads on a terminal: a file name or a
// field that holds an escape or a line feed stays on its line and changes nothing on screen.
std::string ShowControlCharacters(const std::string& utf8);
