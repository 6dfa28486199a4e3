#include "platform/locale_text.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "support/cp437_unicode.h"

// The C library's wide characters are Unicode code points on this system, whatever the locale.
static_assert(sizeof(wchar_t) == 4);

namespace {

bool ascii = true;

// The locale that sets the character set, as the C library chooses it: LC_ALL, else LC_CTYPE,
// else LANG, the first that is set and not empty.
const char* CharacterSetLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

}  // namespace

void StartLocaleText() {
  // The C locale's set is ASCII: asking the C library to load it would read its locale files
  // for nothing.
  const char* locale = CharacterSetLocale();
  if (std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) {
    ascii = true;
    return;
  }
  // Only the character set is taken from the environment: messages, numbers and the rest stay
  // in the C locale.
  if (std::setlocale(LC_CTYPE, "") == nullptr) std::setlocale(LC_CTYPE, "C");
  const char* set = nl_langinfo(CODESET);
  ascii = std::strcmp(set, "ANSI_X3.4-1968") == 0 || std::strcmp(set, "ASCII") == 0 ||
          std::strcmp(set, "US-ASCII") == 0;
}

bool LocaleTextIsAscii() {
  return ascii;
}

bool DecodeLocaleText(std::string_view text, std::uint8_t* chars, std::size_t capacity,
                      std::size_t& count) {
  count = 0;
  std::mbstate_t state{};
  for (std::size_t at = 0; at < text.size();) {
    if (count == capacity) return false;
    if (ascii) {
      chars[count++] = static_cast<std::uint8_t>(text[at++]);
      continue;
    }
    wchar_t wide = 0;
    std::size_t used = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) return false;
    if (used == 0) used = 1;  // a zero byte inside the text
    if (!Cp437OfUnicode(static_cast<char32_t>(wide), chars[count])) return false;
    ++count;
    at += used;
  }
  return true;
}

bool EncodeLocaleText(const std::uint8_t* chars, std::size_t count, char* bytes,
                      std::size_t capacity, std::size_t& length) {
  length = 0;
  std::mbstate_t state{};
  for (std::size_t i = 0; i < count; ++i) {
    if (ascii) {
      if (length == capacity) return false;
      bytes[length++] = static_cast<char>(chars[i]);
      continue;
    }
    char one[MB_LEN_MAX];
    std::size_t size = std::wcrtomb(one, static_cast<wchar_t>(UnicodeOfCp437(chars[i])), &state);
    if (size == static_cast<std::size_t>(-1) || size > capacity - length) return false;
    std::memcpy(bytes + length, one, size);
    length += size;
  }
  return true;
}

KeyBytes DecodeKeyBytes(const std::uint8_t* bytes, std::size_t count, std::uint8_t& key) {
  if (ascii || (count == 1 && bytes[0] < 0x80)) {
    key = bytes[0];
    return KeyBytes::kCharacter;
  }
  std::mbstate_t state{};
  wchar_t wide = 0;
  std::size_t used = std::mbrtowc(&wide, reinterpret_cast<const char*>(bytes), count, &state);
  if (used == static_cast<std::size_t>(-2)) return KeyBytes::kIncomplete;
  if (used == static_cast<std::size_t>(-1) || used != count) return KeyBytes::kUndecodable;
  return Cp437OfUnicode(static_cast<char32_t>(wide), key) ? KeyBytes::kCharacter
                                                          : KeyBytes::kNoCp437Form;
}
