// Code page 437 texts as UTF-8, by the code page's own table (base/cp437_unicode.h), the same
// on every host: the tests hold the table against the C library's converter and against
// Windows' own, for every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The UTF-8 form of `count` code-page-437 characters; every byte value has its character, the
// control characters 0x00 to 0x1F and 0x7F included, which stay themselves.
std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count);

