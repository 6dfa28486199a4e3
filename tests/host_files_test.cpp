// The phonebook on a real host: other processes share the folder, names are in the locale's
// character set, another user may own the file, and a disk keeps only what was synced. The
// shipped fonconv where the real thing can be had, the test build (the same objects with the
// test plan of the system calls) where a race window must be held open.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "run_fonconv.h"

namespace {

const Files kPhone = {{"PHONE.FON", kOldFile}};
const Files kConverted = {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}};

RunOptions Faulty(const std::string& fault) {
  RunOptions options;
  options.binary = FONCONV_FAULTY_BINARY;
  options.fault = fault;
  return options;
}

std::string In(const ScratchFolder& folder, const std::string& name) {
  return folder.path() + "/" + name;
}

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

}  // namespace

// Where the file system has no hard links the old file is renamed to its backup name, and the
// name is free until the new file takes it; another process may take it first. The test build
// (told that links fail) stops there; the test puts something at the name and lets the run go
// on. The new file must not replace, empty or write through what it finds.
TEST(FreedName, WhatAppearsAtTheFreedNameIsNeitherEmptiedNorWrittenThrough) {
  struct Row {
    const char* what;
    std::function<void(const ScratchFolder&)> put;
    Files after;
  } rows[] = {
      {"a hard link to the backup",
       [](const ScratchFolder& f) {
         EXPECT_EQ(link(In(f, "PHONE.OLD").c_str(), In(f, "PHONE.FON").c_str()), 0);
       },
       {{"PHONE.FON", kOldFile}, {"PHONE.OLD", kOldFile}, {"victim.dat", "precious"}}},
      {"a symbolic link to the backup",
       [](const ScratchFolder& f) {
         EXPECT_EQ(symlink("PHONE.OLD", In(f, "PHONE.FON").c_str()), 0);
       },
       {{"PHONE.FON", "-> PHONE.OLD"}, {"PHONE.OLD", kOldFile}, {"victim.dat", "precious"}}},
      {"a symbolic link to another file",
       [](const ScratchFolder& f) {
         EXPECT_EQ(symlink("victim.dat", In(f, "PHONE.FON").c_str()), 0);
       },
       {{"PHONE.FON", "-> victim.dat"}, {"PHONE.OLD", kOldFile}, {"victim.dat", "precious"}}},
      {"another program's new file",
       [](const ScratchFolder& f) {
         f.Put({{"PHONE.FON", "theirs"}});
       },
       {{"PHONE.FON", "theirs"}, {"PHONE.OLD", kOldFile}, {"victim.dat", "precious"}}},
  };
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}, {"victim.dat", "precious"}});
    RunOptions options = Faulty("link:1:EPERM,rename:2:pause");
    options.on_stop = [&](pid_t) { row.put(folder); };
    RunResult run = RunFonconv(folder, {"phone"}, "y", options);
    EXPECT_EQ(run.output, Progress("PHONE.FON", "PHONE.OLD") + kWriteFailed) << row.what;
    EXPECT_EQ(run.status, 0) << row.what;
    EXPECT_EQ(folder.List(), row.after) << row.what;
  }
}

// The same race run for real: a watcher links the name to the backup as soon as the backup
// appears, against the shipped program. The name is never free where the backup is a link, so
// the watcher never wins; whatever happens, the backup is the old phonebook.
TEST(FreedName, AWatcherThatLinksAtOnceNeverEmptiesTheBackup) {
  constexpr int kRuns = 40;
  int watcher_won = 0, backup_held = 0;
  for (int i = 0; i < kRuns; ++i) {
    ScratchFolder folder;
    folder.Put(kPhone);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) GTEST_SKIP() << "no inotify here";
    ASSERT_GE(inotify_add_watch(watch, folder.path().c_str(), IN_MOVED_TO | IN_CREATE), 0);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
      alignas(inotify_event) char events[4096];
      while (!done) {
        ssize_t got = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          if (event->len > 0 && std::string(event->name) == "PHONE.OLD") {
            // The race is the run's to win or lose: a link that fails is a lost race.
            if (link(In(folder, "PHONE.OLD").c_str(), In(folder, "PHONE.FON").c_str()) != 0) {
            }
            return;
          }
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    });
    RunResult run = RunFonconv(folder, {"phone"}, "y");
    done = true;
    watcher.join();
    close(watch);
    const Files after = folder.List();
    EXPECT_EQ(after.at("PHONE.OLD"), kOldFile) << "run " << i;
    backup_held += after.at("PHONE.OLD") == kOldFile;
    if (run.output == Progress("PHONE.FON", "PHONE.OLD") + kWriteFailed) {
      ++watcher_won;
      EXPECT_EQ(after.at("PHONE.FON"), kOldFile) << "run " << i;
    } else {
      EXPECT_EQ(run.output, Complete("PHONE.FON", "PHONE.OLD")) << "run " << i;
      EXPECT_EQ(after, kConverted) << "run " << i;
    }
  }
  std::printf("the watcher took the freed name in %d of %d runs; the backup held in %d\n",
              watcher_won, kRuns, backup_held);
}

// The folder is opened once: a folder link swapped for another while the run goes on does not
// send the new file into the other folder.
TEST(FreedName, AFolderLinkSwappedDuringTheRunDoesNotMoveTheNewFile) {
  ScratchFolder folder;
  folder.Put({{"a", "<dir>"}, {"a/PHONE.FON", kOldFile}, {"b", "<dir>"}, {"comm", "-> a"}});
  RunOptions options = Faulty("create:1:pause");
  options.on_stop = [&](pid_t) {
    unlink(In(folder, "comm").c_str());
    ASSERT_EQ(symlink("b", In(folder, "comm").c_str()), 0);
  };
  RunResult run = RunFonconv(folder, {"comm/phone"}, "y", options);
  EXPECT_EQ(run.output, Complete("COMM/PHONE.FON", "COMM/PHONE.OLD"));
  EXPECT_EQ(folder.List(), (Files{{"a", "<dir>"},
                                  {"a/PHONE.FON", NewFile()},
                                  {"a/PHONE.OLD", kOldFile},
                                  {"b", "<dir>"},
                                  {"comm", "-> b"}}));
}

// What takes the phone file's place after the presence test is opened without waiting and
// refused unless it is a regular file: a pipe would hang the open, /dev/zero read as entries.
TEST(TheOpen, APipeOrADeviceInThePhoneFilesPlaceIsNotRead) {
  struct Row {
    const char* what;
    std::function<void(const std::string&)> put;
    std::string shows;
  } rows[] = {
      {"a pipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, "<special>"},
      {"a link to /dev/zero",
       [](const std::string& path) { EXPECT_EQ(symlink("/dev/zero", path.c_str()), 0); },
       "-> /dev/zero"},
  };
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Put(kPhone);
    RunOptions options = Faulty("open:1:pause");
    options.on_stop = [&](pid_t) {
      std::rename(In(folder, "PHONE.FON").c_str(), In(folder, "moved").c_str());
      row.put(In(folder, "PHONE.FON"));
    };
    RunResult run = RunFonconv(folder, {"phone"}, "y", options);
    EXPECT_EQ(run.output, Accepted("PHONE.FON") +
                              "   Starting Conversion\r\n"
                              "   Error reading PHONE.FON: Not a regular file\r\n"
                              "   The file has not been changed.\r\n")
        << row.what;
    EXPECT_EQ(run.status, 0) << row.what;
    EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", row.shows}, {"moved", kOldFile}})) << row.what;
  }
}

// The new file belongs to the old one's owner and group and has exactly its permission bits,
// whatever the umask and whoever runs the conversion.
TEST(NewFile, GetsTheOldFilesOwnerGroupAndPermissionBits) {
  const bool root = geteuid() == 0;
  const uid_t owner = root ? 65534 : geteuid();  // as root: a file of the user nobody
  const gid_t group = root ? 65534 : getegid();
  // Only the 0777 bits carry over: never set-user-ID, set-group-ID or sticky.
  struct Row {
    mode_t mode;
    int file_mask;
    mode_t made;
  } rows[] = {{0600, 022, 0600},  {0640, 0777, 0640}, {0604, 0, 0604},
              {0444, 0222, 0444}, {04755, 022, 0755}, {03770, 0, 0770}};
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Put(kPhone);
    const std::string phone = In(folder, "PHONE.FON");
    ASSERT_EQ(chown(phone.c_str(), owner, group), 0);
    ASSERT_EQ(chmod(phone.c_str(), row.mode), 0);
    RunOptions options;
    options.file_mask = row.file_mask;
    RunResult run = RunFonconv(folder, {"phone"}, "y", options);
    EXPECT_EQ(run.output, Complete("PHONE.FON", "PHONE.OLD")) << std::oct << row.mode;
    const struct stat made = StatusOf(phone);
    EXPECT_EQ(made.st_mode & 07777, row.made) << std::oct << row.mode << " umask " << row.file_mask;
    EXPECT_EQ(made.st_uid, owner) << std::oct << row.mode;
    EXPECT_EQ(made.st_gid, group) << std::oct << row.mode;
  }
  if (!root) GTEST_SKIP() << "modes checked; another user's file needs root";
}

// Between the read and the backup's link another program may put something else at the phone
// file's name, or change the file: the test build stops just before the link, and the test,
// a second process, does it. What the exchange displaces must then prove not to be the file
// that was read: it gets its name back, the new file and the backup name (a second name of it)
// are removed, and the run says so.
TEST(SwappedFile, WhatTakesThePhoneFilesPlaceAfterTheReadIsNotConverted) {
  struct Row {
    const char* what;
    std::function<void(const ScratchFolder&)> swap;
    Files after;
  } rows[] = {
      {"another file renamed onto it",
       [](const ScratchFolder& f) {
         EXPECT_EQ(link(In(f, "PHONE.FON").c_str(), In(f, "original").c_str()), 0);
         EXPECT_EQ(std::rename(In(f, "other").c_str(), In(f, "PHONE.FON").c_str()), 0);
       },
       {{"PHONE.FON", "other bytes"}, {"original", kOldFile}}},
      {"a symbolic link to another file",
       [](const ScratchFolder& f) {
         EXPECT_EQ(std::rename(In(f, "PHONE.FON").c_str(), In(f, "moved").c_str()), 0);
         EXPECT_EQ(symlink("other", In(f, "PHONE.FON").c_str()), 0);
       },
       {{"PHONE.FON", "-> other"}, {"moved", kOldFile}, {"other", "other bytes"}}},
      {"a folder",
       [](const ScratchFolder& f) {
         EXPECT_EQ(std::rename(In(f, "PHONE.FON").c_str(), In(f, "moved").c_str()), 0);
         EXPECT_EQ(mkdir(In(f, "PHONE.FON").c_str(), 0755), 0);
         std::remove(In(f, "other").c_str());
       },
       {{"PHONE.FON", "<dir>"}, {"moved", kOldFile}}},
      {"the file cut short in place",
       [](const ScratchFolder& f) {
         EXPECT_EQ(truncate(In(f, "PHONE.FON").c_str(), 118), 0);
         std::remove(In(f, "other").c_str());
       },
       {{"PHONE.FON", kOldFile.substr(0, 118)}}},
  };
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}, {"other", "other bytes"}});
    RunOptions options = Faulty("link:1:pause");
    options.on_stop = [&](pid_t) { row.swap(folder); };
    RunResult run = RunFonconv(folder, {"phone"}, "y", options);
    EXPECT_EQ(run.output, Progress("PHONE.FON", "PHONE.OLD") + Swapped("PHONE.FON", "PHONE.OLD"))
        << row.what;
    EXPECT_EQ(run.status, 0) << row.what;
    EXPECT_EQ(folder.List(), row.after) << row.what;
  }
}

// Another program's file put at the name after the backup name was made: it keeps the name, and
// the backup, now the only name of the file that was read, is kept and said to be.
TEST(SwappedFile, AFileThatTakesTheNameAfterTheBackupLeavesTheBackupAsTheFileRead) {
  ScratchFolder folder;
  folder.Put({{"PHONE.FON", kOldFile}, {"other", "other bytes"}});
  RunOptions options = Faulty("create:1:pause");
  options.on_stop = [&](pid_t) {
    EXPECT_EQ(std::rename(In(folder, "other").c_str(), In(folder, "PHONE.FON").c_str()), 0);
  };
  RunResult run = RunFonconv(folder, {"phone"}, "y", options);
  EXPECT_EQ(run.output,
            Progress("PHONE.FON", "PHONE.OLD") + SwappedKeptAsBackup("PHONE.FON", "PHONE.OLD"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", "other bytes"}, {"PHONE.OLD", kOldFile}}));
}

// The backup name is synced before anything is new, the new file before it takes the name, and
// the folder once it has: the calls of a complete run, in order, as the test build logs them.
TEST(Durability, TheFolderAndTheNewFileAreSyncedBeforeConversionComplete) {
  ScratchFolder folder;
  folder.Put(kPhone);
  const std::string log = folder.path() + ".calls";
  RunOptions options = Faulty("");
  options.environment = {{"FONCONV_CALL_LOG", log}};
  RunResult run = RunFonconv(folder, {"phone"}, "y", options);
  EXPECT_EQ(run.output, Complete("PHONE.FON", "PHONE.OLD"));
  std::istringstream calls(ReadFileBytes(log));
  std::remove(log.c_str());
  std::string from_link, call;
  bool linked = false;
  while (std::getline(calls, call)) {
    linked |= call == "link";
    if (linked && call != "write") from_link += call + " ";
  }
  EXPECT_EQ(from_link,
            "link sync folder create lock owner mode sync file exchange open status read close "
            "check check unlink sync folder close ");
}

// While it is written the new file bears a hidden temporary name, created readable and writable
// by its owner alone: the test build stops at the call that gives it its own mode.
TEST(NewFile, IsReadableByItsOwnerAloneUntilItsOwnModeIsSet) {
  ScratchFolder folder;
  folder.Put(kPhone);
  ASSERT_EQ(chmod(In(folder, "PHONE.FON").c_str(), 0644), 0);
  RunOptions options = Faulty("mode:1:pause");
  options.file_mask = 022;
  mode_t before = 0;
  options.on_stop = [&](pid_t) { before = StatusOf(In(folder, ".PHONE.FON.fonconv-new.tmp")).st_mode; };
  RunResult run = RunFonconv(folder, {"phone"}, "y", options);
  EXPECT_EQ(before & 07777, 0600u);
  EXPECT_EQ(run.output, Complete("PHONE.FON", "PHONE.OLD"));
  EXPECT_EQ(StatusOf(In(folder, "PHONE.FON")).st_mode & 07777, 0644u);
  EXPECT_EQ(folder.List(), kConverted);
}

// Between the backup's link and the exchange another program may change the file in place or
// put another at its name; each part of the identity, and the bytes, tell it. The test build
// stops just before the exchange, and the test does it.
TEST(SwappedFile, EachPartOfTheIdentityAndTheBytesTellAChangeBeforeTheExchange) {
  auto set_time = [](const std::string& path, const struct stat& from) {
    const struct timespec times[2] = {from.st_atim, from.st_mtim};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  std::string changed = kOldFile;
  changed[3] ^= 0x20;
  struct Row {
    const char* what;
    std::function<void(const ScratchFolder&)> change;
    Files after;
  } rows[] = {
      {"the time alone, the same bytes",
       [&](const ScratchFolder& f) {
         struct stat now = StatusOf(In(f, "PHONE.FON"));
         now.st_mtim.tv_sec -= 100;
         set_time(In(f, "PHONE.FON"), now);
       },
       {{"PHONE.FON", kOldFile}}},
      {"the size alone, the time put back",
       [&](const ScratchFolder& f) {
         const struct stat was = StatusOf(In(f, "PHONE.FON"));
         EXPECT_EQ(truncate(In(f, "PHONE.FON").c_str(), 118 * 199), 0);
         set_time(In(f, "PHONE.FON"), was);
       },
       {{"PHONE.FON", kOldFile.substr(0, 118 * 199)}}},
      {"the bytes alone, size and time put back (touch -r)",
       [&](const ScratchFolder& f) {
         const struct stat was = StatusOf(In(f, "PHONE.FON"));
         std::FILE* file = std::fopen(In(f, "PHONE.FON").c_str(), "r+b");
         ASSERT_NE(file, nullptr);
         std::fputc(changed[3], (std::fseek(file, 3, SEEK_SET), file));
         std::fclose(file);
         set_time(In(f, "PHONE.FON"), was);
       },
       {{"PHONE.FON", changed}}},
      {"another file of the same bytes, size and time renamed onto it",
       [&](const ScratchFolder& f) {
         const struct stat was = StatusOf(In(f, "PHONE.FON"));
         f.Put({{"copy", kOldFile}});
         set_time(In(f, "copy"), was);
         EXPECT_EQ(std::rename(In(f, "copy").c_str(), In(f, "PHONE.FON").c_str()), 0);
       },
       // The backup name is then the only name of the file that was read: it stays.
       {{"PHONE.FON", kOldFile}, {"PHONE.OLD", kOldFile}}},
  };
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Put(kPhone);
    RunOptions options = Faulty("exchange:1:pause");
    options.on_stop = [&](pid_t) { row.change(folder); };
    RunResult run = RunFonconv(folder, {"phone"}, "y", options);
    // Where the backup is left it is the only name of the file that was read, and is said so.
    const bool kept = row.after.count("PHONE.OLD") != 0;
    EXPECT_EQ(run.output, Progress("PHONE.FON", "PHONE.OLD") +
                              (kept ? SwappedKeptAsBackup("PHONE.FON", "PHONE.OLD")
                                    : Swapped("PHONE.FON", "PHONE.OLD")))
        << row.what;
    EXPECT_EQ(folder.List(), row.after) << row.what;
  }
}

// Where names cannot be exchanged the phone file moves to a private name, and the new file is
// linked into its name: a file another program renames onto the name at either step is never
// removed or replaced.
TEST(SwappedFile, WithoutTheExchangeAFileRenamedOntoTheNameIsNeverRemoved) {
  struct Row {
    const char* fault;
    std::string output;
  } rows[] = {
      // Before the move aside: the file moved is theirs, which is not proven and gets its name back.
      // The backup name is then the only name of the file that was read: it is kept, and said so.
      {"exchange:1:EINVAL,rename:1:pause",
       Progress("PHONE.FON", "PHONE.OLD") + SwappedKeptAsBackup("PHONE.FON", "PHONE.OLD")},
      // After it: the name is taken when the new file is linked there, which fails.
      {"exchange:1:EINVAL,link:2:pause", Progress("PHONE.FON", "PHONE.OLD") + kWriteFailed},
  };
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Put({{"PHONE.FON", kOldFile}, {"theirs", "their bytes"}});
    RunOptions options = Faulty(row.fault);
    options.on_stop = [&](pid_t) {
      EXPECT_EQ(std::rename(In(folder, "theirs").c_str(), In(folder, "PHONE.FON").c_str()), 0);
    };
    RunResult run = RunFonconv(folder, {"phone"}, "y", options);
    EXPECT_EQ(run.output, row.output) << row.fault;
    EXPECT_EQ(folder.List(), (Files{{"PHONE.FON", "their bytes"}, {"PHONE.OLD", kOldFile}}))
        << row.fault;
  }
}

// libfaketime fakes the times that fstat gives but not those of fstatat: both identities of the
// file that was read come from an open and its fstat, so a pinned date converts.
TEST(Identity, AConversionUnderLibfaketimeCompletes) {
  const std::string library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  if (access(library.c_str(), R_OK) != 0) GTEST_SKIP() << "no libfaketime at " << library;
  ScratchFolder folder;
  folder.Put(kPhone);
  RunOptions options;
  // A program built with AddressSanitizer (the sanitize preset) refuses to start when its
  // runtime is not the first library, as a preloaded one comes before it: told not to check.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options =
      (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
      "verify_asan_link_order=0";
  options.environment = {{"LD_PRELOAD", library},
                         {"FAKETIME", "@2026-03-01 12:00:00"},
                         {"ASAN_OPTIONS", asan_options}};
  RunResult run = RunFonconv(folder, {"phone"}, "y", options);
  EXPECT_EQ(run.output, Complete("PHONE.FON", "PHONE.OLD"));
  const Files after = folder.List();
  EXPECT_EQ(after.size(), 2u);
  EXPECT_EQ(after.at("PHONE.OLD"), kOldFile);
  EXPECT_EQ(after.at("PHONE.FON").size(), 23600u);
}

// Every failed file of a batch closes its descriptors: 40 files whose writes all fail (a
// file-size limit of 0) under a limit of 16 open descriptors each get the full-disk lines.
TEST(Descriptors, ABatchOfFailedWritesUnderALowDescriptorLimitNeverRunsOut) {
  ScratchFolder folder;
  std::string names;
  for (int i = 1; i <= 40; ++i) {
    folder.Put({{"F" + std::to_string(i) + ".FON", kOldFile}});
    names += " f" + std::to_string(i);
  }
  const std::string out = folder.path() + ".out";
  // The limits for fonconv alone: its output goes through a pipe to a reader without them.
  const std::string command = "cd '" + folder.path() + "' && (ulimit -n 16 && ulimit -f 0 && LC_ALL=C exec '" +
                              FONCONV_BINARY + "' -y" + names + " 2>&1) | cat > '" + out + "'";
  ASSERT_NE(std::system(command.c_str()), -1);
  const std::string output = ReadFileBytes(out);
  std::remove(out.c_str());
  std::size_t failed = 0;
  for (std::size_t at = 0; (at = output.find("Error trying to create the new FON", at)) != std::string::npos; ++at)
    ++failed;
  EXPECT_EQ(failed, 40u);
  EXPECT_EQ(output.find("Too many open files"), std::string::npos);
  EXPECT_NE(output.find("0 converted, 0 refused, 40 failed"), std::string::npos) << output.substr(output.size() > 300 ? output.size() - 300 : 0);
}

// The proof that the displaced file is the one read needs one descriptor more than the rest of
// the run (the folder, the new file, and the displaced file opened to be read). Under a limit of
// five descriptors that open fails: nothing is then known of the file, and no other program
// touched it, so the run says that the new file could not take the name, as a failed write, and
// leaves the old file under its name with the backup name a second name of it.
TEST(Descriptors, AProofThatRunsOutOfDescriptorsIsNoChangeByAnotherProgram) {
  ScratchFolder folder;
  folder.Put(kPhone);
  const std::string out = folder.path() + ".out";
  const pid_t child = fork();
  if (child == 0) {
    // Standard input, output and error alone, whatever the test was given, under the limit.
    const int input = open("/dev/null", O_RDONLY), output = open(out.c_str(), O_WRONLY | O_CREAT, 0600);
    if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0)
      _exit(126);
    for (int descriptor = 3; descriptor < 1024; ++descriptor) close(descriptor);
    const struct rlimit limit = {5, 5};
    if (chdir(folder.path().c_str()) != 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    setenv("LC_ALL", "C", 1);
    execl(FONCONV_BINARY, FONCONV_BINARY, "-y", "phone", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string output = ReadFileBytes(out);
  std::remove(out.c_str());
  EXPECT_EQ(output.find("another program"), std::string::npos) << output;
  EXPECT_NE(output.find(kWriteFailed), std::string::npos) << output;
  const Files after = folder.List();
  EXPECT_EQ(after.size(), 2u);
  EXPECT_TRUE(after.count("PHONE.FON") == 1 && after.at("PHONE.FON") == kOldFile);
  EXPECT_EQ(StatusOf(In(folder, "PHONE.FON")).st_ino, StatusOf(In(folder, "PHONE.OLD")).st_ino);
}

// Names in folders are decoded from the locale's character set before they are compared; a
// name that does not decode matches nothing but its exact bytes.
TEST(Names, FilesAreFoundByTheirNamesInTheLocalesCharacterSet) {
  const std::string utf8_o = "ph\xC3\xB3ne";  // phóne in UTF-8: ó upper-cases to O
  const std::string cp437_o =
      "ph\xA2"
      "ne";  // the same in code page 437 bytes
  struct Row {
    const char* what;
    const char* locale;
    Files before;
    std::string output;
    Files after;
  } rows[] = {
      {"UTF-8 name, UTF-8 locale",
       "C.UTF-8",
       {{utf8_o + ".fon", kOldFile}},
       Complete("PHONE.FON", "PHONE.OLD"),
       {{utf8_o + ".fon", NewFile()}, {utf8_o + ".old", kOldFile}}},
      {"code page 437 bytes do not decode in UTF-8",
       "C.UTF-8",
       {{cp437_o + ".fon", kOldFile}},
       Accepted("PHONE.FON") + MustExist("PHONE.FON"),
       {}},
      {"UTF-8 bytes in the C locale are other characters",
       "C",
       {{utf8_o + ".fon", kOldFile}},
       Accepted("PHONE.FON") + MustExist("PHONE.FON"),
       {}},
      {"in the C locale a byte from 0x80 up matches only itself",
       "C",
       {{cp437_o + ".fon", kOldFile}},
       Accepted("PHONE.FON") + MustExist("PHONE.FON"),
       {}},
  };
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Put(row.before);
    RunOptions options;
    options.environment = {{"LC_ALL", row.locale}};
    RunResult run = RunFonconv(folder, {"phone"}, "y", options);
    EXPECT_EQ(run.output, row.output) << row.what;
    EXPECT_EQ(folder.List(), row.after.empty() ? row.before : row.after) << row.what;
  }
}

TEST(Names, EachComponentIsLookedForAmongEntriesOfItsKind) {
  const std::string dotted = "my." + std::string(64, 'x');
  const std::string shown = "MY." + std::string(64, 'X') + "/PHONE";
  struct Row {
    const char* what;
    Files before;
    std::string arg, output;
    Files after;
  } rows[] = {
      {"a dot in a folder's name, far behind",
       {{dotted, "<dir>"}, {dotted + "/phone.fon", kOldFile}, {"MY.FON", "unrelated"}},
       dotted + "/phone",
       Complete(shown + ".FON", shown + ".OLD"),
       {{dotted, "<dir>"},
        {dotted + "/phone.fon", NewFile()},
        {dotted + "/phone.old", kOldFile},
        {"MY.FON", "unrelated"}}},
      {"a folder of the exact name hides no phone file",
       {{"PHONE.FON", "<dir>"}, {"phone.fon", kOldFile}},
       "phone",
       Complete("PHONE.FON", "PHONE.OLD"),
       {{"PHONE.FON", "<dir>"}, {"phone.fon", NewFile()}, {"phone.old", kOldFile}}},
      {"a folder of the exact name hides no backup",
       {{"PHONE.OLD", "<dir>"}, {"phone.fon", NewFile()}, {"phone.old", kOldFile}},
       "phone",
       Accepted("PHONE.FON") + BackupExists("PHONE.OLD"),
       {}},
      {"folders alike but for case",
       {{"x", "<dir>"}, {"X", "<dir>"}, {"x/phone.fon", kOldFile}},
       "x/phone",
       Accepted("X/PHONE.FON") + Ambiguous("X/PHONE.FON"),
       {}},
      {"a file named like the folder",
       {{"comm", "x"}, {"COMM", "<dir>"}, {"COMM/phone.fon", kOldFile}},
       "comm/phone",
       Complete("COMM/PHONE.FON", "COMM/PHONE.OLD"),
       {{"comm", "x"},
        {"COMM", "<dir>"},
        {"COMM/phone.fon", NewFile()},
        {"COMM/phone.old", kOldFile}}},
  };
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Put(row.before);
    RunResult run = RunFonconv(folder, {row.arg}, "y");
    EXPECT_EQ(run.output, row.output) << row.what;
    EXPECT_EQ(folder.List(), row.after.empty() ? row.before : row.after) << row.what;
  }
}

// A folder that may be passed through but not listed: the exact upper-case name is found there
// and converted, as it always was; another spelling cannot be found.
TEST(Names, AFolderThatCannotBeListedFindsTheExactNameAlone) {
  RunOptions as_user;
  as_user.run_as = geteuid() == 0 ? 65534 : 0;
  struct Row {
    const char* file;
    std::string output;
    Files after;
  } rows[] = {
      {"PHONE.FON",
       Complete("COMM/PHONE.FON", "COMM/PHONE.OLD"),
       {{"comm", "<dir>"}, {"comm/PHONE.FON", NewFile()}, {"comm/PHONE.OLD", kOldFile}}},
      {"phone.fon",
       Accepted("COMM/PHONE.FON") + MustExist("COMM/PHONE.FON"),
       {{"comm", "<dir>"}, {"comm/phone.fon", kOldFile}}},
  };
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Put({{"comm", "<dir>"}, {std::string("comm/") + row.file, kOldFile}});
    chmod(In(folder, "comm").c_str(), 0333);  // write and search, no reading, for anyone
    RunResult run = RunFonconv(folder, {"comm/phone"}, "y", as_user);
    chmod(In(folder, "comm").c_str(), 0755);
    EXPECT_EQ(run.output, row.output) << row.file;
    EXPECT_EQ(folder.List(), row.after) << row.file;
  }
}

// 255 characters with the extension is the longest name: it converts; one more is refused.
TEST(Names, TheLongestNameConvertsAndOneCharacterMoreIsRefused) {
  const std::string stem(251, 'p');
  ScratchFolder folder;
  folder.Put({{stem + ".fon", kOldFile}});
  RunResult longest = RunFonconv(folder, {stem}, "y");
  const std::string upper(251, 'P');
  EXPECT_EQ(longest.output, Complete(upper + ".FON", upper + ".OLD"));
  EXPECT_EQ(folder.List(), (Files{{stem + ".fon", NewFile()}, {stem + ".old", kOldFile}}));
  RunResult too_long = RunFonconv(folder, {stem + "p"}, "y");
  EXPECT_EQ(too_long.output,
            kBanner +
                "\r\nThe name of the phone file is too long: with its extension it must fit in\r\n"
                "255 characters. Run FONCONV from the file's folder, or use a shorter name.\r\n");
}
