// The floor of a conversion's cost: exactly the file work that fonconv does for a phonebook,
// and nothing else. It opens and reads the 200 records of 118 bytes, closes the file, renames
// it to the backup, creates the new file, writes 200 records of 118 bytes and closes it.
// Usage: floor PHONE.FON PHONE.OLD
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

constexpr int kEntrySize = 118;
constexpr int kEntryCount = 200;
unsigned char table[kEntryCount][kEntrySize];

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) return 1;
  for (auto& record : table)
    if (read(in, record, kEntrySize) < 0) return 1;
  close(in);
  if (renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_NOREPLACE) != 0) return 1;
  int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return 1;
  for (auto& record : table)
    if (write(out, record, kEntrySize) != kEntrySize) return 1;
  return close(out) == 0 ? 0 : 1;
}
