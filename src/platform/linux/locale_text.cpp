#include "platform/locale_text.h"

#include <langinfo.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "base/cp437_unicode.h"
#include "base/utf8.h"

// The C library's wide characters are Unicode code points on this system, whatever the locale.
static_assert(sizeof(wchar_t) == 4);

namespace {

// ASCII passes bytes as code page 437. UTF-8, the set of nearly every locale, is decoded here:
// loading a locale through the C library reads its alias and locale files, which costs more
// than the whole conversion. Any other set goes through the C library's multibyte routines.
enum class CharacterSet { kAscii, kUtf8, kLibrary };
CharacterSet character_set = CharacterSet::kAscii;

// The locale that sets the character set, as the C library chooses it: LC_ALL, else LC_CTYPE,
// else LANG, the first that is set and not empty.
const char* CharacterSetLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

// True when the locale's name says its set is UTF-8, as in "C.UTF-8" or "de_DE.utf8@euro": the
// part after the first dot, up to an @, is UTF-8 or utf8. A name that says nothing of its set
// (en_US) leaves it to the C library.
bool NamesUtf8(std::string_view locale) {
  const auto dot = std::find(locale.begin(), locale.end(), '.');
  if (dot == locale.end()) return false;
  const std::string_view set(dot + 1, std::find(dot + 1, locale.end(), '@'));
  return set == "UTF-8" || set == "utf8";
}

using Decoded = Utf8Decoded;  // base/utf8.h's DecodeUtf8, the program's one UTF-8 decoder

Decoded DecodeWithLibrary(const std::uint8_t* bytes, std::size_t count, char32_t& code_point,
                          std::size_t& used) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  used = std::mbrtowc(&wide, reinterpret_cast<const char*>(bytes), count, &state);
  if (used == static_cast<std::size_t>(-2)) return Decoded::kIncomplete;
  if (used == static_cast<std::size_t>(-1)) return Decoded::kInvalid;
  if (used == 0) used = 1;  // the zero character
  code_point = static_cast<char32_t>(wide);
  return Decoded::kCharacter;
}

Decoded DecodeCharacter(const std::uint8_t* bytes, std::size_t count, char32_t& code_point,
                        std::size_t& used) {
  return character_set == CharacterSet::kUtf8 ? DecodeUtf8(bytes, count, code_point, used)
                                              : DecodeWithLibrary(bytes, count, code_point, used);
}

// The bytes of one code point in the locale's set; 0 when the set has no such character.
std::size_t EncodeCharacter(char32_t code_point, char (&out)[MB_LEN_MAX]) {
  if (character_set == CharacterSet::kLibrary) {
    std::mbstate_t state{};
    const std::size_t size = std::wcrtomb(out, static_cast<wchar_t>(code_point), &state);
    return size == static_cast<std::size_t>(-1) ? 0 : size;
  }
  // Code page 437 has no character past U+FFFF.
  char utf8[3];
  const std::size_t size = Utf8OfCodePoint(code_point, utf8);
  std::memcpy(out, utf8, size);
  return size;
}

}  // namespace

void StartLocaleText() {
  const std::string_view locale = CharacterSetLocale();
  if (locale == "C" || locale == "POSIX") {
    character_set = CharacterSet::kAscii;
  } else if (NamesUtf8(locale)) {
    character_set = CharacterSet::kUtf8;
  } else {
    // Only the character set is taken from the environment: messages, numbers and the rest
    // stay in the C locale. A locale the system lacks leaves the C locale, and ASCII.
    if (std::setlocale(LC_CTYPE, "") == nullptr) std::setlocale(LC_CTYPE, "C");
    const std::string_view set = nl_langinfo(CODESET);
    const bool ascii = set == "ANSI_X3.4-1968" || set == "ASCII" || set == "US-ASCII";
    character_set = ascii ? CharacterSet::kAscii : CharacterSet::kLibrary;
  }
}

bool LocaleTextIsAscii() {
  return character_set == CharacterSet::kAscii;
}

bool DecodeLocaleText(std::string_view text, std::uint8_t* chars, std::size_t capacity,
                      std::size_t& count) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  count = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (count == capacity) return false;
    // An ASCII character is the same byte in UTF-8 and in code page 437.
    if (character_set == CharacterSet::kAscii ||
        (character_set == CharacterSet::kUtf8 && bytes[at] < 0x80)) {
      chars[count++] = bytes[at++];
      continue;
    }
    char32_t code_point = 0;
    std::size_t used = 0;
    if (DecodeCharacter(bytes + at, text.size() - at, code_point, used) != Decoded::kCharacter)
      return false;
    if (!Cp437OfUnicode(code_point, chars[count])) return false;
    ++count;
    at += used;
  }
  return true;
}

bool EncodeLocaleText(const std::uint8_t* chars, std::size_t count, char* bytes,
                      std::size_t capacity, std::size_t& length) {
  length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (character_set == CharacterSet::kAscii ||
        (character_set == CharacterSet::kUtf8 && chars[i] < 0x80)) {
      if (length == capacity) return false;
      bytes[length++] = static_cast<char>(chars[i]);
      continue;
    }
    char one[MB_LEN_MAX];
    const std::size_t size = EncodeCharacter(UnicodeOfCp437(chars[i]), one);
    if (size == 0 || size > capacity - length) return false;
    std::memcpy(bytes + length, one, size);
    length += size;
  }
  return true;
}

KeyBytes DecodeKeyBytes(const std::uint8_t* bytes, std::size_t count, bool from_terminal,
                        std::uint8_t& key) {
  const bool ascii = character_set == CharacterSet::kAscii;
  if ((ascii && !from_terminal) || (count == 1 && bytes[0] < 0x80)) {
    key = bytes[0];
    return KeyBytes::kCharacter;
  }
  char32_t code_point = 0;
  std::size_t used = 0;
  const Decoded decoded = ascii ? DecodeUtf8(bytes, count, code_point, used)
                                : DecodeCharacter(bytes, count, code_point, used);
  if (ascii && decoded == Decoded::kCharacter) {
    if (used != count) return KeyBytes::kUndecodable;
    return KeyBytes::kNoCp437Form;  // a character of several bytes, which ASCII lacks
  }
  switch (decoded) {
    case Decoded::kIncomplete:
      return KeyBytes::kIncomplete;
    case Decoded::kInvalid:
      return KeyBytes::kUndecodable;
    case Decoded::kCharacter:
      break;
  }
  if (used != count) return KeyBytes::kUndecodable;
  return Cp437OfUnicode(code_point, key) ? KeyBytes::kCharacter : KeyBytes::kNoCp437Form;
}
