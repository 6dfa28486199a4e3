// Code page 437, the character set of the phonebooks and of the run, and Unicode.
//
// Bytes 0x00 to 0x7F are ASCII (the control characters and 0x7F stay control characters, as the
// C library's CP437 converter has them); bytes 0x80 to 0xFF are the accented letters, Greek
// letters, line-drawing and other signs of the code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The Unicode code point of a code-page-437 byte.
char32_t UnicodeOfCp437(std::uint8_t byte);

// The code-page-437 byte of a code point; false when the code page has no such character.
bool Cp437OfUnicode(char32_t code_point, std::uint8_t& byte);

// The UTF-8 form of a code point of the Basic Multilingual Plane (U+0000 to U+FFFF, where every
// character of the code page lies): one to three bytes in `out`, their count given back.
std::size_t Utf8OfCodePoint(char32_t code_point, char (&out)[3]);

// The UTF-8 form of `count` code-page-437 characters; every byte value has its character, the
// control characters 0x00 to 0x1F and 0x7F included, which stay themselves. The same on every
// host: the tests hold the table against the C library's converter and against Windows' own,
// for every byte.
std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count);
