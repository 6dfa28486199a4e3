// Code page 437 texts shown as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Opens the C library's converter from code page 437 to UTF-8. False when the system has none.
bool StartCp437Conversion();

// The UTF-8 form of `count` code-page-437 characters.
std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count);

// `utf8` with each control character (0x00 to 0x1F, 0x7F) replaced by its Unicode control
// picture (U+2400 to U+241F, U+2421), for output that must stay on one line and printable.
std::string ShowControlCharacters(const std::string& utf8);
