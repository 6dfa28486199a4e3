// Text at the program's edges and code page 437.
//
// The run works in code page 437, the character set of the phonebooks and of the names users
// typed on the console the program comes from. Here the argument, the keys, the console and
// the names in folders are in the locale's character set (LC_CTYPE, as the environment sets
// it). These routines translate at those edges. Where the locale's set is ASCII (the C
// locale), bytes 0x80 to 0xFF are taken as code page 437 both ways, as they always were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Takes the character set from the environment's locale. Called once at start, before any
// other routine here; until then the set is ASCII.
void StartLocaleText();

// True when the locale's set is ASCII and bytes pass unchanged.
bool LocaleTextIsAscii();

// Decodes a whole text into at most `capacity` code-page-437 characters. False when its bytes
// do not decode, when one of its characters has no code-page-437 form, or when it needs more
// room; `count` is then meaningless.
bool DecodeLocaleText(std::string_view text, std::uint8_t* chars, std::size_t capacity,
                      std::size_t& count);

// Encodes `count` code-page-437 characters into at most `capacity` bytes of the locale's set.
// False when a character has no form there, or when it needs more room.
bool EncodeLocaleText(const std::uint8_t* chars, std::size_t count, char* bytes,
                      std::size_t capacity, std::size_t& length);

// The bytes of one key as they arrive, one at a time.
enum class KeyBytes {
  kCharacter,    // the bytes are one whole character, and `key` is its code-page-437 byte
  kIncomplete,   // the bytes begin a character; more must come
  kNoCp437Form,  // the bytes are one whole character that code page 437 lacks
  kUndecodable,  // the bytes begin no character of the locale's set
};
// `from_terminal`: the bytes come from a terminal. Where the locale's set is ASCII (the C
// locale, as over ssh with no LANG) the terminal itself may still send UTF-8: there a byte
// from 0x80 up that begins a UTF-8 character of several bytes begins one key, and the whole
// character is a character that code page 437 lacks (its bytes, taken one by one, could answer:
// the last byte of Ø is code page 437's ÿ). From a pipe, in the C locale, each byte is a key.
KeyBytes DecodeKeyBytes(const std::uint8_t* bytes, std::size_t count, bool from_terminal,
                        std::uint8_t& key);
