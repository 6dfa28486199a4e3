// The floor of a conversion's cost: the work that no conversion of a phonebook can avoid, and
// nothing else, built and linked like fonconv. It reads the local date (the C library sets up
// the time zone for it), writes the twelve lines of a conversion's transcript, reads the answer
// key, opens and reads the 23,600 bytes of the phonebook, and replaces it durably as every
// conversion must: it links the backup name to it and syncs the folder, creates a temporary file
// in the folder, writes 200 records of 118 bytes to it and syncs it, exchanges it with the
// phonebook's name, proves the displaced file is the one read (an open, its status, its bytes),
// removes its temporary name, syncs the folder and closes the new file.
// No entry is converted: the records written are those read.
// Usage: floor PHONE.FON PHONE.OLD   (run in the phonebook's folder, the key on standard input)
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kEntrySize = 118;
constexpr int kEntryCount = 200;
unsigned char table[kEntryCount][kEntrySize];
unsigned char displaced[kEntryCount * kEntrySize];
volatile int start_month;  // kept, so that the date is really read

bool Show(const char* line) {
  const size_t size = strlen(line);
  return write(STDOUT_FILENO, line, size) == static_cast<ssize_t>(size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return 1;
  start_month = local.tm_mon + 1;

  Show("\r\nValmora 4.x --> 4.2  Phone File Converter\r\n");
  Show("\r\nThis will convert PHONE.FON to the new 4.2 format.\r\n");
  Show("Continue ? (y/n) ");
  char key = 0;
  if (read(STDIN_FILENO, &key, 1) != 1) return 1;
  Show("Y\r\n");
  Show("\r\n");
  Show("   Starting Conversion\r\n");

  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int in = openat(folder, argv[1], O_RDONLY | O_CLOEXEC);
  struct stat read_status, displaced_status;
  if (folder < 0 || in < 0 || fstat(in, &read_status) != 0 ||
      read(in, table, sizeof table) != static_cast<ssize_t>(sizeof table))
    return 1;
  close(in);
  Show("   Renaming PHONE.FON\r\n");
  Show("         to PHONE.OLD\r\n");
  if (linkat(folder, argv[1], folder, argv[2], 0) != 0 || fsync(folder) != 0) return 1;
  const char* const temporary = ".floor-new.tmp";
  const int out = openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0600);
  if (out < 0 || fchmod(out, read_status.st_mode & 0777) != 0) return 1;
  for (auto& record : table)
    if (write(out, record, kEntrySize) != kEntrySize) return 1;
  if (fsync(out) != 0) return 1;
  if (renameat2(folder, temporary, folder, argv[1], RENAME_EXCHANGE) != 0) return 1;
  const int check = openat(folder, temporary, O_RDONLY | O_CLOEXEC);
  if (check < 0 || fstat(check, &displaced_status) != 0 ||
      read(check, displaced, sizeof displaced) != static_cast<ssize_t>(sizeof displaced) ||
      displaced_status.st_ino != read_status.st_ino || memcmp(displaced, table, sizeof table) != 0)
    return 1;
  close(check);
  if (unlinkat(folder, temporary, 0) != 0 || fsync(folder) != 0) return 1;
  close(folder);
  Show("   Writing  PHONE.FON\r\n");
  if (close(out) != 0) return 1;
  Show("   Conversion Complete\r\n");
  Show("\r\n");
  return 0;
}
