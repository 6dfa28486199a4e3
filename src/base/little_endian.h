// Fixed-width little-endian loads and stores. Every multi-byte integer of a phone file goes
// through these, so the file layout never depends on the host's byte order or alignment.
//
// Each value is put together byte by byte, low byte first. The compilers make most of these one
// move; where GCC 12 does not (a value chosen by a branch just before its store), a run on a
// full phonebook costs some 3,200 instructions more (1.5 %) than copies in the host's byte
// order: too little for a second form to pay for itself.
#pragma once

#include <cstdint>

inline std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void StoreU16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreU32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value >> 16);
  p[3] = static_cast<std::uint8_t>(value >> 24);
}
