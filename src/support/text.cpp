#include "support/text.h"

// Small letters with a capital of their own in code page 437 map to it; accented small vowels
// without one map to the plain capital; capitals and currency signs map to themselves.
const std::uint8_t UpperCaseTable[UpperCaseTableSize] = {
    0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45,  // 0x81-0x88: ü é â ä à å ç ê
    0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90,  // 0x89-0x90: ë è ï î ì Ä Å É
    0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59,  // 0x91-0x98: æ Æ ô ö ò û ù ÿ
    0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41,  // 0x99-0xA0: Ö Ü ¢ £ ¥ ₧ ƒ á
    0x49, 0x4F, 0x55, 0xA5, 0xA5, 0x41, 0x4F,        // 0xA1-0xA7: í ó ú ñ Ñ ª º
};

namespace {

bool IsBlank(std::uint8_t c) {
  return c <= 0x20;
}

}  // namespace

Text255 StripBlanks(const Text255& text) {
  std::size_t last = text.Length();
  while (last > 0 && IsBlank(text.At(last))) --last;
  std::size_t first = 1;
  while (first <= last && IsBlank(text.At(first))) ++first;
  return MakeCountedString<255>(text.Chars() + first - 1, last - first + 1);
}

std::uint8_t UpperChar(std::uint8_t c) {
  if (c >= 0x61 && c <= 0x7A) return static_cast<std::uint8_t>(c - 0x20);
  if (c >= 0x81 && c <= 0xA7) return UpperCaseTable[c - 0x81];
  return c;
}

Text255 UpperText(const Text255& text) {
  Text255 upper;
  upper.bytes[0] = text.Length();
  for (std::size_t i = 1; i <= text.Length(); ++i) upper.bytes[i] = UpperChar(text.At(i));
  return upper;
}
