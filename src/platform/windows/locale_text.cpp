// Text at the program's edges on Windows. The system's names are UTF-16; the platform layer
// hands them to the rest of the program as UTF-8, which holds every one of them, so the
// "locale's character set" of a name on disk is UTF-8 here, whatever the code pages are. The
// console and the command line translate between code page 437 and UTF-16 themselves.
#include "platform/locale_text.h"

#include <windows.h>

#include "base/cp437_unicode.h"

namespace {

// The length of the UTF-8 sequence that `lead` begins; 0 for a byte that begins none.
std::size_t SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void StartLocaleText() {}

bool LocaleTextIsAscii() {
  return false;
}

bool DecodeLocaleText(std::string_view text, std::uint8_t* chars, std::size_t capacity,
                      std::size_t& count) {
  count = 0;
  if (text.empty()) return true;
  wchar_t wide[1024];
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                        static_cast<int>(text.size()), wide, 1024);
  if (units <= 0 || static_cast<std::size_t>(units) > capacity) return false;
  for (int i = 0; i < units; ++i)
    if (!Cp437OfUnicode(static_cast<char32_t>(wide[i]), chars[i])) return false;
  count = static_cast<std::size_t>(units);
  return true;
}

bool EncodeLocaleText(const std::uint8_t* chars, std::size_t count, char* bytes,
                      std::size_t capacity, std::size_t& length) {
  length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    char one[3];
    const std::size_t size = Utf8OfCodePoint(UnicodeOfCp437(chars[i]), one);
    if (size > capacity - length) return false;
    for (std::size_t k = 0; k < size; ++k) bytes[length++] = one[k];
  }
  return true;
}

// The console gives keys as UTF-16, whatever the terminal; `from_terminal` changes nothing.
KeyBytes DecodeKeyBytes(const std::uint8_t* bytes, std::size_t count, bool /*from_terminal*/,
                        std::uint8_t& key) {
  const std::size_t wanted = SequenceLength(bytes[0]);
  if (wanted == 0 || count > wanted) return KeyBytes::kUndecodable;
  if (count < wanted) return KeyBytes::kIncomplete;
  wchar_t wide[2];
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                          static_cast<int>(count), wide, 2);
  if (units <= 0) return KeyBytes::kUndecodable;
  if (units != 1) return KeyBytes::kNoCp437Form;
  return Cp437OfUnicode(static_cast<char32_t>(wide[0]), key) ? KeyBytes::kCharacter
                                                             : KeyBytes::kNoCp437Form;
}
