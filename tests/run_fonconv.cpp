#include "run_fonconv.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr auto kRunTimeout = std::chrono::seconds(30);

int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

void ListInto(const std::string& root, const std::string& prefix, Files& files) {
  DIR* dir = opendir((root + "/" + prefix).c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string relative = prefix.empty() ? name : prefix + "/" + name;
    std::string full = root + "/" + relative;
    struct stat status {};
    lstat(full.c_str(), &status);
    if (S_ISLNK(status.st_mode)) {
      char target[4096];
      ssize_t n = readlink(full.c_str(), target, sizeof target);
      files[relative] = "-> " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    } else if (S_ISDIR(status.st_mode)) {
      files[relative] = "<dir>";
      ListInto(root, relative, files);
    } else if (S_ISREG(status.st_mode)) {
      files[relative] = ReadFileBytes(full);
    } else {
      files[relative] = "<special>";
    }
  }
  closedir(dir);
}

// The signals, limits and descriptors the run starts with, whatever the test runner had.
void SetUpProcessEnvironment(const RunOptions& options) {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number != SIGKILL && signal_number != SIGSTOP) signal(signal_number, SIG_DFL);
  }
  for (int signal_number : options.ignored_signals) signal(signal_number, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  rlimit no_core{0, 0};  // the runs ended by SIGSEGV and the like leave no core file behind
  setrlimit(RLIMIT_CORE, &no_core);
  if (options.nonblocking_input)
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  for (int descriptor : options.closed_descriptors) close(descriptor);
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void Print(const std::string& text) {
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) {
  }
}

// A copy of the binary in memory, for a run as another user: that user may not reach the
// binary's folder (a clone inside a folder of mode 0700, as root's home or a mktemp -d folder
// is). Made while the child still has our rights; -1 when it cannot be made.
int CopyOfBinary(const std::string& binary) {
  const int from = open(binary.c_str(), O_RDONLY | O_CLOEXEC);
  const int copy = memfd_create("fonconv-under-test", MFD_CLOEXEC);
  bool copied = from >= 0 && copy >= 0 && fchmod(copy, 0755) == 0;
  char buffer[1 << 16];
  for (ssize_t n; copied && (n = read(from, buffer, sizeof buffer)) != 0;)
    copied = n > 0 && write(copy, buffer, static_cast<std::size_t>(n)) == n;
  if (from >= 0) close(from);
  return copied ? copy : -1;
}

// In the child: everything but the standard streams is set up here, then fonconv starts.
[[noreturn]] void ExecFonconv(const ScratchFolder& folder, const std::vector<std::string>& args,
                              const RunOptions& options) {
  if (chdir(folder.path().c_str()) != 0) _exit(126);
  if (options.fault.empty()) {
    unsetenv("FONCONV_FAULT");
  } else {
    setenv("FONCONV_FAULT", options.fault.c_str(), 1);
  }
  setenv("LC_ALL", "C", 1);
  for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
  if (options.file_mask >= 0) umask(static_cast<mode_t>(options.file_mask));
  if (options.file_size_limit >= 0) {
    rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                 static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  int binary_copy = -1;
  if (options.run_as != 0 && geteuid() == 0) {
    binary_copy = CopyOfBinary(options.binary);
    if (binary_copy < 0) _exit(124);
    if (setgid(options.run_as) != 0 || setuid(options.run_as) != 0) _exit(125);
  }
  SetUpProcessEnvironment(options);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(options.binary.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (binary_copy >= 0) {
    fexecve(binary_copy, argv.data(), environ);
  } else {
    execv(options.binary.c_str(), argv.data());
  }
  _exit(127);
}

// In the session leader on the terminal: runs fonconv as a job of its own and acts as a shell
// with job control does when it stops (see RunOptions::job_control). Ends as the job ends.
[[noreturn]] void RunAsJob(const ScratchFolder& folder, const std::vector<std::string>& args,
                           const RunOptions& options) {
  signal(SIGTTOU, SIG_IGN);  // so that this parent may take the terminal back from the job
  termios shell_settings{};
  tcgetattr(STDIN_FILENO, &shell_settings);
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    ExecFonconv(folder, args, options);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  bool background_next = options.background_first;
  for (;;) {
    int wait_status = 0;
    if (waitpid(job, &wait_status, WUNTRACED) < 0) _exit(124);
    if (!WIFSTOPPED(wait_status)) _exit(StatusOf(wait_status));
    tcsetpgrp(STDIN_FILENO, getpgrp());
    termios left{};
    tcgetattr(STDIN_FILENO, &left);
    Print(SameSettings(left, shell_settings) ? "[stopped, terminal as found]\r\n"
                                             : "[stopped, terminal changed]\r\n");
    tcsetattr(STDIN_FILENO, TCSANOW, &shell_settings);  // as a shell puts back its own
    usleep(100 * 1000);
    if (background_next) {
      background_next = false;
      kill(-job, SIGCONT);  // `bg`: running, but the terminal stays with the shell
      usleep(300 * 1000);
      const bool stopped_again = waitpid(job, &wait_status, WUNTRACED | WNOHANG) == job;
      if (stopped_again && !WIFSTOPPED(wait_status)) _exit(StatusOf(wait_status));
      tcgetattr(STDIN_FILENO, &left);
      Print(std::string(stopped_again ? "[stopped in the background, " : "[in the background, ") +
            (SameSettings(left, shell_settings) ? "terminal as found]\r\n"
                                                : "terminal changed]\r\n"));
      tcsetattr(STDIN_FILENO, TCSANOW, &shell_settings);
    }
    Print("[continued]\r\n");
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
}

// Follows a running child: collects what it prints on the given descriptors until they end,
// calls the options' hooks, continues it when it stops itself, and gives its status.
class ChildWatch {
 public:
  ChildWatch(pid_t child, const RunOptions& options) : child_(child), options_(options) {}

  // Follows the child until its streams end (a descriptor below 0 is none), or, with
  // `end_with_child`, until it has ended and printed nothing more; `output` grows meanwhile.
  // Once the output contains the options' `when_printed`, `then` runs, and `on_printed` after it.
  void Follow(int out_fd, int err_fd, RunResult& result,
              const std::function<void(const std::string&)>& on_output = nullptr,
              const std::function<void()>& on_printed = nullptr, bool end_with_child = false) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_streams = (out_fd >= 0) + (err_fd >= 0);
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    bool notified = options_.when_printed.empty();
    while (open_streams > 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child_, SIGKILL);
        break;
      }
      CheckChild();
      if (on_output) on_output(result.output);
      if (poll(fds, 2, 20) <= 0) {
        if (end_with_child && exited_) break;
        continue;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n <= 0) {
          fds[i].fd = -1;
          --open_streams;
          continue;
        }
        (i == 0 ? result.output : result.errors).append(buffer, static_cast<std::size_t>(n));
      }
      if (!notified && result.output.find(options_.when_printed) != std::string::npos) {
        notified = true;
        if (options_.then) options_.then(child_);
        if (on_printed) on_printed();
      }
    }
    while (!exited_) {
      int wait_status = 0;
      if (waitpid(child_, &wait_status, WUNTRACED) < 0) break;
      Handle(wait_status);
    }
    result.status = status_;
  }

 private:
  void CheckChild() {
    int wait_status = 0;
    if (!exited_ && waitpid(child_, &wait_status, WNOHANG | WUNTRACED) > 0) Handle(wait_status);
  }
  void Handle(int wait_status) {
    if (WIFSTOPPED(wait_status)) {
      if (options_.on_stop) options_.on_stop(child_);
      kill(child_, SIGCONT);
      return;
    }
    exited_ = true;
    status_ = StatusOf(wait_status);
  }

  pid_t child_;
  const RunOptions& options_;
  bool exited_ = false;
  int status_ = -1;
};

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool LocaleAvailable(const std::string& name) {
  locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{});
  if (locale == locale_t{}) return false;
  freelocale(locale);
  return true;
}

ScratchFolder::ScratchFolder() {
  char pattern[] = "/tmp/fonconv-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
  chmod(path_.c_str(), 0777);  // so that a run as another user can work in it
}

ScratchFolder::~ScratchFolder() {
  std::string command = "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
  if (std::system(command.c_str()) != 0) {
  }
}

void ScratchFolder::Put(const Files& files) const {
  for (const auto& [name, content] : files) {
    std::string full = path_ + "/" + name;
    if (content == "<dir>") {
      mkdir(full.c_str(), 0777);
    } else if (content.rfind("-> ", 0) == 0) {
      if (symlink(content.c_str() + 3, full.c_str()) != 0) throw std::runtime_error("symlink");
    } else {
      std::ofstream(full, std::ios::binary) << content;
    }
  }
}

Files ScratchFolder::List() const {
  Files files;
  ListInto(path_, "", files);
  return files;
}

RunResult RunFonconv(const ScratchFolder& folder, const std::vector<std::string>& args,
                     const std::string& keys, const RunOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      close(fd);
    ExecFonconv(folder, args, options);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (options.output_closed) {
    close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  signal(SIGPIPE, SIG_IGN);
  if (!keys.empty() && write(in_pipe[1], keys.data(), keys.size()) < 0) {
  }
  if (!options.hold_input) close(in_pipe[1]);
  auto type_late_keys = [&] {
    usleep(100 * 1000);  // let the program reach its key read after what it printed
    if (write(in_pipe[1], options.keys_when_printed.data(), options.keys_when_printed.size()) < 0) {
    }
  };

  RunResult result;
  ChildWatch(child, options)
      .Follow(out_pipe[0], err_pipe[0], result, nullptr,
              options.keys_when_printed.empty() ? nullptr : std::function<void()>(type_late_keys));
  if (options.hold_input) close(in_pipe[1]);
  if (out_pipe[0] >= 0) close(out_pipe[0]);
  close(err_pipe[0]);
  return result;
}

RunResult RunFonconvOnTerminal(const ScratchFolder& folder, const std::vector<std::string>& args,
                               const std::vector<TypedKeys>& typing, const RunOptions& options) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  termios before{};
  tcgetattr(slave, &before);  // the settings the program will find
  pid_t child = fork();
  if (child == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(126);
    if (options.job_control) RunAsJob(folder, args, options);
    ExecFonconv(folder, args, options);
  }
  // Kept open to count the unread input once the run has ended; the master side then never
  // reports the end of the output, so the run is followed until the child ends.
  if (!options.count_unread_input) close(slave);

  RunResult result;
  std::size_t next = 0;
  auto type_keys = [&](const std::string& screen) {
    while (next < typing.size() && screen.find(typing[next].after_output) != std::string::npos) {
      usleep(100 * 1000);  // let the program reach its key read after what it printed
      if (typing[next].send_break) {
        char interrupt = static_cast<char>(before.c_cc[VINTR]);
        if (write(master, &interrupt, 1) < 0) {
        }
      }
      if (!typing[next].keys.empty() &&
          write(master, typing[next].keys.data(), typing[next].keys.size()) < 0) {
      }
      ++next;
    }
  };
  ChildWatch(child, options)
      .Follow(master, -1, result, type_keys, nullptr, options.count_unread_input);
  // The master side still reports the terminal's settings once the program has ended.
  termios after{};
  tcgetattr(master, &after);
  result.settings_restored = SameSettings(before, after);
  if (options.count_unread_input) {
    // Without line mode every byte in the terminal's input queue counts, a partial line too.
    termios raw = after;
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    ioctl(slave, FIONREAD, &result.unread_input);
    close(slave);
  }
  close(master);
  // The terminal's own output processing (ONLCR) turns each line feed into CR LF, so the
  // program's CR LF reaches the screen as CR CR LF, which shows the same.
  for (std::size_t at; (at = result.output.find("\r\r\n")) != std::string::npos;)
    result.output.erase(at, 1);
  return result;
}
