// A kill that cannot be caught (SIGKILL: the out-of-memory killer, `timeout -s KILL`, a power
// loss for what the process does) at every system call of whole runs of the shipped programs:
// strace counts the calls of a run, then kills a fresh run at each of them in turn (the k-th
// call of its kind: strace counts injections per system call). After each, the folder must hold
// the old file under its name (its backup name, if any, a second name of it), or the whole new
// file with the old one as its backup, and at most a stale temporary file; a next run then
// converts (or builds) and leaves exactly the converted folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_fonconv.h"

namespace {

// Runs `argv` in `folder` with `input` on standard input and its output thrown away; the status
// as waitpid gives it.
int RunIn(const std::string& folder, const std::vector<std::string>& argv, const std::string& input) {
  int in[2];
  if (pipe(in) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    close(in[0]);
    close(in[1]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("LC_ALL", "C", 1);
    setenv("TZ", "UTC", 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
  }
  close(in[1]);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

std::vector<std::string> With(std::vector<std::string> front, const std::vector<std::string>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

// The calls of a whole run, in order, as (name, how many of that name so far).
std::vector<std::pair<std::string, int>> CallsOf(const std::string& folder,
                                                 const std::vector<std::string>& command,
                                                 const std::string& input) {
  const std::string trace = folder + ".trace";
  RunIn(folder, With({"strace", "-f", "-qq", "-o", trace, "-e", "trace=all"}, command), input);
  std::vector<std::pair<std::string, int>> calls;
  std::map<std::string, int> counts;
  std::ifstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = line.find_first_not_of("0123456789 ");
    if (at == std::string::npos || line.compare(at, 1, "<") == 0 || line.compare(at, 3, "---") == 0 ||
        line.compare(at, 3, "+++") == 0)
      continue;
    const std::size_t paren = line.find('(', at);
    if (paren == std::string::npos) continue;
    const std::string name = line.substr(at, paren - at);
    calls.push_back({name, ++counts[name]});
  }
  std::remove(trace.c_str());
  return calls;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

struct Phonebook {
  std::string stem;  // PHONE: PHONE.FON, PHONE.OLD and the temporary names
  std::string old_bytes, new_bytes;
};

// Takes the phonebook's names out of `files` and says what they hold: "old" (the old file under
// its name, the backup none or a second name of it), "new" (the conversion, with the old file
// as its backup), or what is wrong.
std::string StateOf(const std::string& folder, Files& files, const Phonebook& book) {
  const std::string fon = book.stem + ".FON", old = book.stem + ".OLD";
  const std::string temporary = "." + fon + ".fonconv-new.tmp", aside = "." + fon + ".fonconv-old.tmp";
  auto take = [&](const std::string& name, std::string& bytes) {
    auto found = files.find(name);
    if (found == files.end()) return false;
    bytes = found->second;
    files.erase(found);
    return true;
  };
  std::string at_name, at_backup, at_temporary, at_aside;
  const bool named = take(fon, at_name), backed = take(old, at_backup);
  const bool temp = take(temporary, at_temporary), aside_left = take(aside, at_aside);
  if (aside_left) return "a file under the private name " + aside;
  if (named && at_name == book.old_bytes) {
    if (backed && !SameFile(folder + "/" + fon, folder + "/" + old))
      return "a backup that is no second name of the old file";
    return "old";
  }
  if (named && at_name == book.new_bytes && backed && at_backup == book.old_bytes) {
    if (temp && at_temporary != book.old_bytes) return "a temporary file that is no backup";
    return "new";
  }
  return named ? (backed ? "a part of a conversion under the name" : "a conversion without backup")
               : "nothing under the name";
}

struct Sweep {
  std::vector<Phonebook> books;
  std::vector<std::string> names;  // the arguments that name them
  std::vector<std::string> options;
  std::string input;
};

// One killed run of fonconv and what it left; "" when it is sound and the next run recovers.
std::string KilledConversion(const Sweep& sweep, const std::pair<std::string, int>& call) {
  ScratchFolder scratch;
  const std::string& folder = scratch.path();
  for (const Phonebook& book : sweep.books)
    std::ofstream(folder + "/" + book.stem + ".FON", std::ios::binary) << book.old_bytes;
  const std::vector<std::string> command =
      With(With({FONCONV_BINARY}, sweep.options), sweep.names);
  RunIn(folder,
      With({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=all", "-e",
            "inject=" + call.first + ":signal=KILL:when=" + std::to_string(call.second)},
           command),
      sweep.input);
  Files files = scratch.List();
  std::vector<std::string> again;
  for (std::size_t i = 0; i < sweep.books.size(); ++i) {
    const std::string state = StateOf(folder, files, sweep.books[i]);
    if (state != "old" && state != "new") return sweep.books[i].stem + ": " + state;
    if (state == "old") {
      // The user deletes the backup, as the next run asks, and converts again.
      std::remove((folder + "/" + sweep.books[i].stem + ".OLD").c_str());
      again.push_back(sweep.names[i]);
    }
  }
  if (!files.empty()) return "a file of no phonebook: " + files.begin()->first;
  if (again.empty()) return "";
  RunIn(folder, With(With({FONCONV_BINARY}, sweep.options), again), sweep.input);
  Files after = scratch.List();
  for (const Phonebook& book : sweep.books) {
    if (after[book.stem + ".FON"] != book.new_bytes || after[book.stem + ".OLD"] != book.old_bytes)
      return book.stem + ": the next run did not convert it";
    after.erase(book.stem + ".FON");
    after.erase(book.stem + ".OLD");
    // A converted file that was not converted again keeps a stale temporary name that is a
    // second name of its backup (killed before its removal): the next conversion removes it.
    const std::string temporary = "." + book.stem + ".FON.fonconv-new.tmp";
    if (after.count(temporary) != 0 &&
        SameFile(folder + "/" + temporary, folder + "/" + book.stem + ".OLD"))
      after.erase(temporary);
  }
  if (!after.empty()) return "the next run left " + after.begin()->first;
  return "";
}

bool StraceRuns() {
  return std::system("strace -qq -o /dev/null -e inject=getpid:error=EIO true >/dev/null 2>&1") == 0;
}

std::string Made(const std::vector<std::string>& command, const std::string& file) {
  ScratchFolder scratch;
  RunIn(scratch.path(), command, "");
  return ReadFileBytes(scratch.path() + "/" + file);
}

// Kills a run at each of `calls` on parallel threads; the failures, one a line.
template <typename Killed>
std::string KillAtEach(const std::vector<std::pair<std::string, int>>& calls, Killed killed) {
  std::atomic<std::size_t> next{0};
  std::mutex found_lock;
  std::string found;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < calls.size();) {
        const std::string failure = killed(calls[i]);
        if (failure.empty()) continue;
        std::lock_guard<std::mutex> guard(found_lock);
        found += "killed at call " + std::to_string(i + 1) + " (" + calls[i].first + " " +
                 std::to_string(calls[i].second) + "): " + failure + "\n";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return found;
}

void SweepConversion(const Sweep& sweep) {
  ScratchFolder counted;
  for (const Phonebook& book : sweep.books)
    std::ofstream(counted.path() + "/" + book.stem + ".FON", std::ios::binary) << book.old_bytes;
  const auto calls = CallsOf(counted.path(), With(With({FONCONV_BINARY}, sweep.options), sweep.names),
                             sweep.input);
  ASSERT_GT(calls.size(), 100u);
  const std::string failures =
      KillAtEach(calls, [&](const auto& call) { return KilledConversion(sweep, call); });
  std::printf("%zu system calls, each killed in turn\n", calls.size());
  EXPECT_EQ(failures, "");
}

Phonebook Full(const std::string& stem) {
  Phonebook book{stem, Made({FONSAMPLE_BINARY, "--full", "P.FON"}, "P.FON"), ""};
  ScratchFolder scratch;
  std::ofstream(scratch.path() + "/P.FON", std::ios::binary) << book.old_bytes;
  RunIn(scratch.path(), {FONCONV_BINARY, "-y", "p"}, "");
  book.new_bytes = ReadFileBytes(scratch.path() + "/P.FON");
  return book;
}

}  // namespace

TEST(KillSweep, AKillAtEverySystemCallOfAConversionLeavesTheOldFileOrTheNew) {
  if (!StraceRuns()) GTEST_SKIP() << "strace cannot trace or inject here";
  SweepConversion({{Full("PHONE")}, {"phone"}, {}, "y"});
}

TEST(KillSweep, AKillAtEverySystemCallOfABatchOfThreeLeavesEachOldOrNew) {
  if (!StraceRuns()) GTEST_SKIP() << "strace cannot trace or inject here";
  const Phonebook full = Full("A");
  std::vector<Phonebook> books;
  for (const char* stem : {"A", "B", "C"}) books.push_back({stem, full.old_bytes, full.new_bytes});
  SweepConversion({books, {"a", "b", "c"}, {"-y"}, ""});
}

TEST(KillSweep, AKillAtEverySystemCallOfFonbuildForceLeavesTheOldOutputOrTheNew) {
  if (!StraceRuns()) GTEST_SKIP() << "strace cannot trace or inject here";
  ScratchFolder made_in;
  RunIn(made_in.path(), {"sh", "-c", std::string(FONSAMPLE_BINARY) + " --full s.fon && " +
                                       FONDUMP_BINARY + " -q --json s.fon > s.json && " +
                                       FONSAMPLE_BINARY + " old.fon"},
      "");
  const std::string json = ReadFileBytes(made_in.path() + "/s.json");
  const std::string made = ReadFileBytes(made_in.path() + "/s.fon");
  const std::string old = ReadFileBytes(made_in.path() + "/old.fon");
  ASSERT_EQ(made.size(), 23600u);
  ASSERT_NE(made, old);
  const std::vector<std::string> command = {FONBUILD_BINARY, "--force", "s.json", "-o", "out.fon"};
  auto prepare = [&](const ScratchFolder& folder) {
    std::ofstream(folder.path() + "/s.json", std::ios::binary) << json;
    std::ofstream(folder.path() + "/out.fon", std::ios::binary) << old;
  };
  ScratchFolder counted;
  prepare(counted);
  const auto calls = CallsOf(counted.path(), command, "");
  ASSERT_GT(calls.size(), 20u);
  const std::string failures = KillAtEach(calls, [&](const std::pair<std::string, int>& call) {
    ScratchFolder folder;
    prepare(folder);
    RunIn(folder.path(),
        With({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=all", "-e",
              "inject=" + call.first + ":signal=KILL:when=" + std::to_string(call.second)},
             command),
        "");
    Files files = folder.List();
    const std::string out = files["out.fon"];
    if (out != old && out != made) return std::string("a part of a phonebook at out.fon");
    files.erase("out.fon");
    files.erase("s.json");
    files.erase(".out.fon.fonconv-new.tmp");  // stale: the next run removes it
    if (!files.empty()) return "a file left: " + files.begin()->first;
    RunIn(folder.path(), command, "");
    const Files after = folder.List();
    if (after.size() != 2 || after.at("out.fon") != made)
      return std::string("the next run did not build it whole, alone");
    return std::string();
  });
  std::printf("%zu system calls, each killed in turn\n", calls.size());
  EXPECT_EQ(failures, "");
}
