// Code page 437 texts as UTF-8. Each host supplies its own implementation of this one
// conversion: on Linux the C library's converter (cp437_iconv.cpp); elsewhere a table or the
// system's own routine. Everything else in fondump is the same on every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The UTF-8 form of `count` code-page-437 characters; every byte value has its character, the
// control characters 0x00 to 0x1F and 0x7F included, which stay themselves.
std::string Cp437ToUtf8(const std::uint8_t* chars, std::size_t count);

// False when this host cannot do the conversion (a C library without a code-page-437
// converter), so a program can say so before it shows anything. Implementations that carry
// their own table always return true.
bool Cp437ToUtf8Works();
