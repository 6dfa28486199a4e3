// random_phonebook [SEED] FILE: writes a version 4.x phonebook of 200 adversarial entries, the
// same for the same seed: texts of random length bytes (past their field as well) full of
// random bytes and blanks, date texts of every shape (dates with any separator, field letters
// among them; blanks, signs, hexadecimal, random bytes; lengths other than 8), random codes and
// numbers. The conversion of such a phonebook takes every path the entry conversion has.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr std::size_t kEntrySize = 118;
constexpr std::size_t kEntryCount = 200;

std::mt19937 random_bits;

unsigned Below(unsigned n) {
  return static_cast<unsigned>(random_bits() % n);
}

std::uint8_t AnyByte() {
  return static_cast<std::uint8_t>(random_bits());
}

// A character of a text: mostly letters, often blanks and control bytes, sometimes anything.
std::uint8_t TextByte() {
  switch (Below(4)) {
    case 0:
      return static_cast<std::uint8_t>(Below(0x21));  // a blank: 0x00 to 0x20
    case 1:
      return AnyByte();
    default:
      return static_cast<std::uint8_t>('a' + Below(26));
  }
}

void PutText(std::uint8_t* entry, std::size_t offset, std::size_t room) {
  const unsigned length = Below(3) == 0 ? Below(256) : Below(static_cast<unsigned>(room) + 3);
  entry[offset] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 1; i <= room; ++i) entry[offset + i] = TextByte();
}

// A character of a date's field: mostly a digit, sometimes a blank, a sign, a dollar sign, a
// hexadecimal letter or any byte.
std::uint8_t DateByte() {
  static const char kOdd[] = " +-$AaFfx";
  switch (Below(8)) {
    case 0:
      return static_cast<std::uint8_t>(kOdd[Below(sizeof kOdd - 1)]);
    case 1:
      return AnyByte();
    default:
      return static_cast<std::uint8_t>('0' + Below(10));
  }
}

// The separator: mostly / - or a blank, often one of the picture's letters m, d, y in either
// case, sometimes any byte.
std::uint8_t Separator() {
  static const char kUsual[] = "/- ", kLetters[] = "mdyMDY";
  switch (Below(4)) {
    case 0:
      return static_cast<std::uint8_t>(kLetters[Below(6)]);
    case 1:
      return AnyByte();
    default:
      return static_cast<std::uint8_t>(kUsual[Below(3)]);
  }
}

void PutDateText(std::uint8_t* entry) {
  std::uint8_t* const text = entry + 70;
  const std::uint8_t separator = Separator();
  for (int i = 1; i <= 8; ++i) text[i] = (i == 3 || i == 6) ? separator : DateByte();
  text[0] = 8;
  if (Below(5) == 0) text[0] = static_cast<std::uint8_t>(Below(4) == 0 ? AnyByte() : Below(11));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: random_phonebook [SEED] FILE\n");
    return 2;
  }
  random_bits.seed(argc == 3 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1989);
  static std::uint8_t table[kEntryCount][kEntrySize];
  for (auto& entry : table) {
    for (auto& byte : entry) byte = AnyByte();  // the bytes no field owns included
    PutText(entry, 0, 29);
    PutText(entry, 30, 19);
    entry[56] = static_cast<std::uint8_t>(Below(2) == 0 ? Below(3) : AnyByte());
    PutText(entry, 57, 12);
    PutDateText(entry);
    PutText(entry, 87, 19);
  }
  const char* file = argv[argc - 1];
  const int fd = open(file, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0 || write(fd, table, sizeof table) != static_cast<ssize_t>(sizeof table) ||
      close(fd) != 0) {
    std::fprintf(stderr, "random_phonebook: %s: %s\n", file, std::strerror(errno));
    return 1;
  }
  return 0;
}
