// The floor of a batch: the durable file work of each phonebook of a batch and nothing else, in
// one process, as fonconv -y does it (read, a temporary file written and synced, the backup
// name linked, the folder synced, the new file exchanged into the name, the temporary name
// removed, the folder synced), with each file's transcript written at once. No entry is
// converted and no name is looked for: the files are named F0000001.FON, F0000002.FON...
// Usage: batch_floor make FOLDER COUNT SAMPLE   (COUNT copies of SAMPLE, and the list NAMES)
//        batch_floor run FOLDER COUNT           (the floor of converting them)
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr int kEntrySize = 118;
constexpr int kEntryCount = 200;
unsigned char table[kEntryCount][kEntrySize];

void Name(char* name, long number, const char* extension) {
  snprintf(name, 32, "F%07ld.%s", number, extension);
}

bool WriteAll(int descriptor, const void* data, size_t size) {
  return write(descriptor, data, size) == static_cast<ssize_t>(size);
}

int Make(int folder, long count, const char* sample) {
  const int in = open(sample, O_RDONLY | O_CLOEXEC);
  if (in < 0 || read(in, table, sizeof table) != static_cast<ssize_t>(sizeof table)) return 1;
  close(in);
  const int list = openat(folder, "NAMES", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (list < 0) return 1;
  for (long i = 1; i <= count; ++i) {
    char name[32];
    Name(name, i, "FON");
    const int out = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0 || !WriteAll(out, table, sizeof table) || close(out) != 0) return 1;
    const size_t length = strlen(name);
    name[length] = '\n';
    if (!WriteAll(list, name, length + 1)) return 1;
  }
  return close(list) == 0 && fsync(folder) == 0 ? 0 : 1;
}

int Run(int folder, long count) {
  char transcript[512];
  for (long i = 1; i <= count; ++i) {
    char name[32], backup[32], temporary[64];
    Name(name, i, "FON");
    Name(backup, i, "OLD");
    snprintf(temporary, sizeof temporary, ".%s.fonconv-new.tmp", name);
    const int in = openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (in < 0 || read(in, table, sizeof table) != static_cast<ssize_t>(sizeof table)) return 1;
    close(in);
    const int out =
        openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return 1;
    for (auto& record : table)
      if (!WriteAll(out, record, kEntrySize)) return 1;
    if (fsync(out) != 0) return 1;
    if (linkat(folder, name, folder, backup, 0) != 0 || fsync(folder) != 0) return 1;
    if (renameat2(folder, temporary, folder, name, RENAME_EXCHANGE) != 0) return 1;
    if (unlinkat(folder, temporary, 0) != 0 || fsync(folder) != 0 || close(out) != 0) return 1;
    const int length = snprintf(transcript, sizeof transcript,
                                "\r\nThis will convert %s to the new 4.2 format.\r\n\r\n"
                                "   Starting Conversion\r\n   Renaming %s\r\n         to %s\r\n"
                                "   Writing  %s\r\n   Conversion Complete\r\n\r\n",
                                name, name, backup, name);
    if (!WriteAll(STDOUT_FILENO, transcript, static_cast<size_t>(length))) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int folder = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const long count = atol(argv[3]);
  if (folder < 0 || count <= 0) return 2;
  if (strcmp(argv[1], "make") == 0 && argc == 5) return Make(folder, count, argv[4]);
  if (strcmp(argv[1], "run") == 0 && argc == 4) return Run(folder, count);
  return 2;
}
