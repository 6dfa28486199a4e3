// A text of at most N single-byte characters (code page 437): a length byte followed by N
// character bytes. Character positions count from 1, so At(1) is the first character.
//
// Everything this program builds keeps the bytes past the length at zero. Two texts with the
// same characters are then the same bytes, and a text stored into a phone file carries no
// stray data from an earlier, longer text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <std::size_t N>
struct CountedString {
  static_assert(N >= 1 && N <= 255, "the length byte holds at most 255");
  static constexpr std::size_t kCapacity = N;

  std::uint8_t bytes[N + 1] = {};

  std::uint8_t Length() const { return bytes[0]; }
  std::uint8_t At(std::size_t position) const { return bytes[position]; }
  const std::uint8_t* Chars() const { return bytes + 1; }

  // Adds one character at the end; a full text stays as it is.
  void Append(std::uint8_t c) {
    if (bytes[0] < N) bytes[++bytes[0]] = c;
  }

  bool operator==(const CountedString&) const = default;
};

// The texts that the support routines take and give.
using Text255 = CountedString<255>;

// Builds a text of capacity N from `count` bytes, keeping the first N.
template <std::size_t N>
CountedString<N> MakeCountedString(const std::uint8_t* chars, std::size_t count) {
  CountedString<N> text;
  if (count > N) count = N;
  text.bytes[0] = static_cast<std::uint8_t>(count);
  if (count > 0) std::memcpy(text.bytes + 1, chars, count);
  return text;
}

template <std::size_t N = 255>
CountedString<N> MakeCountedString(std::string_view chars) {
  return MakeCountedString<N>(reinterpret_cast<const std::uint8_t*>(chars.data()), chars.size());
}

inline Text255 MakeText(std::string_view chars) {
  return MakeCountedString<255>(chars);
}

template <std::size_t N>
std::string_view AsStringView(const CountedString<N>& text) {
  return {reinterpret_cast<const char*>(text.Chars()), text.Length()};
}
