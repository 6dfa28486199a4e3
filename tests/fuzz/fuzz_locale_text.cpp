// Any bytes as a name, in the C locale, in UTF-8 (decoded here) and in UTF-8 through the C
// library: a name that decodes into code page 437 encodes back to its very bytes, or it is
// refused; in UTF-8 it decodes exactly when the C library's own converter (iconv, UTF-8 to
// CP437) takes it, to the same characters; in the C locale every name decodes to its bytes.
// The first byte chooses the locale.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/locale_text.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

const char* const kLocales[] = {"C", "C.UTF-8", "C.Utf-8"};
int locale_in_use = -1;

void UseLocale(int which) {
  if (which == locale_in_use) return;
  setenv("LC_ALL", kLocales[which], 1);
  StartLocaleText();
  locale_in_use = which;
}

// The name in code page 437 as the C library converts it from UTF-8; false when it cannot.
bool LibraryCp437(const std::uint8_t* bytes, std::size_t size, std::string& cp437) {
  static iconv_t converter = iconv_open("CP437", "UTF-8");
  Require(converter != reinterpret_cast<iconv_t>(-1));
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  cp437.assign(size, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  std::size_t in_left = size, out_left = size;
  char* out = cp437.data();
  if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1))
    return false;
  cp437.resize(size - out_left);
  return in_left == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1024) return 0;
  UseLocale(data[0] % 3);
  const std::uint8_t* name = data + 1;
  const std::size_t length = size - 1;
  const std::string_view text(reinterpret_cast<const char*>(name), length);

  static std::uint8_t chars[1024];
  std::size_t count = 0;
  const bool decoded = DecodeLocaleText(text, chars, sizeof chars, count);
  if (LocaleTextIsAscii()) {
    Require(decoded && count == length && std::memcmp(chars, name, length) == 0);
  } else {
    std::string library;
    const bool library_decoded = LibraryCp437(name, length, library);
    Require(decoded == library_decoded);
    if (decoded) Require(std::string(reinterpret_cast<const char*>(chars), count) == library);
  }
  if (decoded) {
    static char bytes[1024 * 4];
    std::size_t back = 0;
    Require(EncodeLocaleText(chars, count, bytes, sizeof bytes, back));
    Require(back == length && std::memcmp(bytes, name, length) == 0);
  }
  // Too little room is refused, never overrun.
  if (decoded && count > 0) Require(!DecodeLocaleText(text, chars, count - 1, count));
  return 0;
}
