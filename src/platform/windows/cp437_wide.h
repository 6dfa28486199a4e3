// Code page 437 and the UTF-16 of the Windows calls. Every code-page-437 character is one
// UTF-16 unit; the table is the one the rest of the program uses (base/cp437_unicode.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Widens `count` characters into `wide`, which has room for `capacity` units; the characters
// past that room are left out. Gives the number of units written.
std::size_t WidenCp437(const std::uint8_t* chars, std::size_t count, wchar_t* wide,
                       std::size_t capacity);

// Narrows `count` UTF-16 units into code page 437. False when one of them is no code-page-437
// character (a surrogate half included) or the room of `capacity` bytes is short.
bool NarrowToCp437(const wchar_t* wide, std::size_t count, std::uint8_t* chars,
                   std::size_t capacity, std::size_t& length);
