// Runs the built fonconv in a scratch folder and reports what it printed, how it ended and
// which files it left there.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Name (relative to the scratch folder) to content; a directory shows as "<dir>" and a
// symbolic link as "-> target".
using Files = std::map<std::string, std::string>;

struct RunOptions {
  std::string binary = FONCONV_BINARY;
  std::string fault;          // FONCONV_FAULT for the test build with the fault seam
  bool hold_input = false;    // keep standard input open after the keys, until the run ends
  uid_t run_as = 0;           // when not 0 and we are root: the user the run has
  long file_size_limit = -1;  // RLIMIT_FSIZE; SIGXFSZ keeps its default action
  // Called with the child's pid once its output contains `when_printed`.
  std::string when_printed;
  std::function<void(pid_t)> then;
  // Called when the child has stopped itself (a "pause" of the fault seam); it is continued
  // right after.
  std::function<void(pid_t)> on_stop;
  // Files and names: the run's umask (-1 leaves it as it is), and variables set in its
  // environment (LC_ALL is C unless set here, so that names are code page 437 bytes).
  int file_mask = -1;
  std::vector<std::pair<std::string, std::string>> environment;

  // The process environment the run starts in. Every signal has its default action and none
  // is blocked, but those listed here are ignored (as nohup or a shell leaves them).
  std::vector<int> ignored_signals;
  std::vector<int> closed_descriptors;  // of 0, 1 and 2: closed, as `>&-` leaves them
  bool nonblocking_input = false;       // standard input with O_NONBLOCK set
  // Pipes: keys written once the output contains `when_printed` (with `hold_input`), and a
  // reader of the output that is gone before the run starts.
  std::string keys_when_printed;
  bool output_closed = false;
  // Terminal: a parent that does what a shell with job control does (the run is a job in a
  // process group of its own): when the run stops it takes the terminal back, prints
  // "[stopped, terminal as found]" (or "[stopped, terminal changed]"), puts back its own
  // settings, then prints "[continued]" and continues the run in the foreground, as `fg` does.
  bool job_control = false;
  // With job_control: the first time the run stops, it is continued in the background first,
  // as `bg` does; after a while the parent prints "[in the background, terminal as found]"
  // (or "[stopped in the background, ...]" when it stopped again, or "terminal changed"), then
  // goes on as `fg` does.
  bool background_first = false;
  // Terminal: count the input that the run left unread (RunResult::unread_input).
  bool count_unread_input = false;
};

struct RunResult {
  std::string output;              // standard output (on a terminal: the screen)
  std::string errors;              // standard error (fonconv writes none)
  int status = -1;                 // the exit status, or 128 + the signal that ended it
  bool settings_restored = false;  // on a terminal: its settings are as the program found them
  int unread_input = -1;           // with count_unread_input: bytes typed but never read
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

// A run on a pseudo-terminal: each chunk of keys is typed once the screen shows the text
// given with it (Ctrl-C typed first when `send_break`).
struct TypedKeys {
  std::string after_output;
  std::string keys;
  bool send_break = false;
};
RunResult RunFonconvOnTerminal(const ScratchFolder& folder, const std::vector<std::string>& args,
                               const std::vector<TypedKeys>& typing,
                               const RunOptions& options = {});

std::string ReadFileBytes(const std::string& path);

// True when the machine has the locale `name` (for LC_ALL in RunOptions::environment).
bool LocaleAvailable(const std::string& name);
