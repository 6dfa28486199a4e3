// Runs the built fonconv in a scratch folder and reports what it printed, how it ended and
// which files it left there.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Name (relative to the scratch folder) to content; a directory shows as "<dir>" and a
// symbolic link as "-> target".
using Files = std::map<std::string, std::string>;

struct RunOptions {
  bool hold_input = false;    // keep standard input open after the keys, until the run ends
  bool no_input = false;      // standard input is /dev/null
  uid_t run_as = 0;           // when not 0 and we are root: the user the run has
  long file_size_limit = -1;  // RLIMIT_FSIZE, with SIGXFSZ ignored
  // Called with the child's pid once its output contains this text.
  std::string when_printed;
  std::function<void(pid_t)> then;
};

struct RunResult {
  std::string output;  // standard output
  std::string errors;  // standard error (fonconv writes none)
  int status = -1;     // the exit status, or 128 + the signal that ended it
};

// A folder of its own for one test, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::string& path() const { return path_; }
  void Put(const Files& files) const;
  Files List() const;

 private:
  std::string path_;
};

RunResult RunFonconv(const ScratchFolder& folder, const std::vector<std::string>& args,
                     const std::string& keys, const RunOptions& options = {});

// A run through a pseudo-terminal: the keys are typed one chunk at a time, each after the
// output so far contains the text given with it.
struct TypedKeys {
  std::string after_output;
  std::string keys;
  bool send_break = false;  // Ctrl-C typed on the terminal
};
struct TerminalRun {
  std::string screen;
  int status = -1;
  bool settings_restored = false;
};
TerminalRun RunFonconvOnTerminal(const ScratchFolder& folder, const std::vector<std::string>& args,
                                 const std::vector<TypedKeys>& typing);

std::string ReadFileBytes(const std::string& path);
