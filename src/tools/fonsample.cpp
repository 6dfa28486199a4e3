// fonsample [--full] FILE: writes a version 4.x phonebook of fictional entries, for trying
// fonconv without risking a real one; with --full all 200 entries are used, the samples over
// and over. The entries show the cases the conversion handles: texts with
// blanks around them and longer than their new field, dates with slashes, dashes and blanks,
// an empty date, a four-digit year, all three letter codes and one that maps to none.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "convert/phone_entry_4x.h"
#include "support/little_endian.h"

namespace {

struct Sample {
  const char* name;
  const char* number;
  std::uint16_t word50;
  std::uint8_t code;
  const char* text57;
  const char* date;
  std::int32_t long79;
  const char* place;
};

const Sample kSamples[] = {
    {"Alder Lane Reading Room", "555-0101", 2400, 0, "main", "12/25/89", 12, "  Riverton  "},
    {"  Birch Street Board  ", "555-0102", 9600, 1, "after six", "03-14-91", -1, "Lakeside"},
    {"Cedar Valley Computer Club of Riverton", "(555) 0103", 1200, 2, "weekends", " 7/ 4/90",
     2147483647, "Cedar Valley Township"},
    {"Dunmore Harbor Exchange", "555-0104", 65535, 0, "", "", 0, "Dunmore"},
    {"Elm Court Archive", " 555-0105 ", 300, 7, "slow line", "02/29/00", -2147483647 - 1,
     "Elmwood"},
    {"Fenwick Hobby Line", "555-0106", 14400, 1, "", "10/01/1990", 4096, "Fenwick"},
    {"Glenrock Town Hall", "555-0107", 2400, 0, "ask for Jo", "05 17 89", 77, "Glenrock"},
};

void PutText(std::uint8_t* entry, std::size_t offset, std::size_t room, const char* text) {
  std::size_t length = std::strlen(text);
  entry[offset] = static_cast<std::uint8_t>(length);
  std::memcpy(entry + offset + 1, text, length < room ? length : room);
}

}  // namespace

int main(int argc, char** argv) {
  const bool full = argc == 3 && std::strcmp(argv[1], "--full") == 0;
  if (argc != 2 && !full) {
    std::fprintf(stderr, "usage: fonsample [--full] FILE\n");
    return 2;
  }
  const char* file = argv[argc - 1];
  constexpr std::size_t kSampleCount = sizeof kSamples / sizeof kSamples[0];
  static PhoneEntry4x table[EntryCount];
  for (std::size_t i = 0; i < (full ? EntryCount : kSampleCount); ++i) {
    const Sample& s = kSamples[i % kSampleCount];
    std::uint8_t* e = table[i].bytes;
    PutText(e, 0, 29, s.name);  // a long name fills 28-29 too; the conversion reads only 1-27
    PutText(e, 30, 19, s.number);
    StoreU16(e + 50, s.word50);
    StoreU16(e + 52, static_cast<std::uint16_t>(i + 1));
    StoreU16(e + 54, 0x0100);
    e[56] = s.code;
    PutText(e, 57, 12, s.text57);
    PutText(e, 70, 8, s.date);
    StoreU32(e + 79, static_cast<std::uint32_t>(s.long79));
    e[85] = static_cast<std::uint8_t>(i);
    e[86] = 1;
    PutText(e, 87, 14, s.place);
    StoreU16(e + 107, 0x0101);
  }
  int fd = open(file, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "fonsample: %s: %s\n", file, std::strerror(errno));
    return 1;
  }
  if (write(fd, table, sizeof table) != static_cast<ssize_t>(sizeof table) || close(fd) != 0) {
    std::fprintf(stderr, "fonsample: %s: %s\n", file, std::strerror(errno));
    return 1;
  }
  return 0;
}
