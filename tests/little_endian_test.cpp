/*
 * Pins the byte order of 16-bit and 32-bit loads and stores: each store is checked byte by byte,
 * then read back whole.
 */
#include "base/little_endian.h"

#include <gtest/gtest.h>

TEST(LittleEndian, LoadsAndStoresLowByteFirst) {
  std::uint8_t bytes[4] = {};
  StoreU32(bytes, 0x80FF0102u);
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0x80);
  EXPECT_EQ(LoadU32(bytes), 0x80FF0102u);
  EXPECT_EQ(LoadU16(bytes + 2), 0x80FF);
  StoreU16(bytes, 0xBEEF);
  EXPECT_EQ(bytes[0], 0xEF);
  EXPECT_EQ(bytes[1], 0xBE);
  EXPECT_EQ(LoadU16(bytes), 0xBEEF);
}
