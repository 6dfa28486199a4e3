// Any bytes a terminal can send, read as keys by the console's own key read: escape sequences,
// characters of several bytes, parts of them and stray bytes, in the C locale and in UTF-8.
// The bytes come at once through a pipe that then ends, while the console takes its input for
// a terminal (it did find one: a pseudo-terminal, at the first key). Every input ends in the
// end of the input, and:
//   - no more keys come than bytes, and without a NUL byte in the input each zero key is
//     followed by the scan code of a known key;
//   - a key is a character the input holds: its byte, or in UTF-8 its encoding;
//   - Y answers no more often than the input holds a y, a Y, a ÿ (C3 BF in UTF-8), or a 0x98
//     that is no part of a whole UTF-8 character of several bytes (as the C library's converter
//     tells them); N no more often than it holds an n or an N. The bytes of a character of
//     several bytes never answer, in either locale.
// The first byte chooses the locale.
#include <fcntl.h>
#include <iconv.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/cp437_unicode.h"
#include "platform/console.h"
#include "platform/locale_text.h"
#include "platform/signals.h"
#include "support/text.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

// PC scan codes of the keys a terminal sends as escape sequences.
bool IsKnownScanCode(std::uint8_t code) {
  return (code >= 0x3B && code <= 0x44) || (code >= 0x47 && code <= 0x53 && code != 0x4A &&
                                            code != 0x4C && code != 0x4E) ||
         code == 0x85 || code == 0x86;
}

void StartOnATerminal() {
  static bool started = false;
  if (started) return;
  started = true;
  int master = -1, slave = -1;
  Require(openpty(&master, &slave, nullptr, nullptr, nullptr) == 0);
  Require(dup2(slave, STDIN_FILENO) == STDIN_FILENO);
  // The console's handlers (a request to end, a fault) would end the fuzzer's process in
  // silence: the fuzzer's own and the sanitizers' are put back.
  static struct sigaction saved[NSIG];
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    sigaction(signal_number, nullptr, &saved[signal_number]);
  StartConsole();
  Require(EnterGuardedKeyMode());
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    sigaction(signal_number, &saved[signal_number], nullptr);
}

const char* const kLocales[] = {"C", "C.UTF-8"};

// The length of a whole, valid UTF-8 character of several bytes at `at`, as the C library's
// converter takes it; 0 when none begins there.
std::size_t WholeUtf8Character(const std::uint8_t* bytes, std::size_t size, std::size_t at) {
  static iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
  Require(converter != reinterpret_cast<iconv_t>(-1));
  const std::uint8_t lead = bytes[at];
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > size) return 0;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes + at));
  char out[8];
  char* out_at = out;
  std::size_t in_left = length, out_left = sizeof out;
  const bool whole = iconv(converter, &in, &in_left, &out_at, &out_left) == 0 && in_left == 0;
  return whole && out_left == sizeof out - 4 ? length : 0;
}

bool Holds(const std::uint8_t* bytes, std::size_t size, const std::string& part) {
  return std::search(bytes, bytes + size, part.begin(), part.end(), [](std::uint8_t a, char b) {
           return a == static_cast<std::uint8_t>(b);
         }) != bytes + size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  StartOnATerminal();
  const bool utf8 = data[0] % 2 == 1;
  setenv("LC_ALL", kLocales[utf8 ? 1 : 0], 1);
  StartLocaleText();
  const std::uint8_t* bytes = data + 1;
  const std::size_t count = size - 1;

  int pipe_ends[2];
  Require(pipe(pipe_ends) == 0);
  Require(write(pipe_ends[1], bytes, count) == static_cast<ssize_t>(count));
  close(pipe_ends[1]);
  Require(dup2(pipe_ends[0], STDIN_FILENO) == STDIN_FILENO);
  close(pipe_ends[0]);

  std::vector<std::uint8_t> keys;
  for (std::uint8_t key = 0; ConsoleReadKey(key);) {
    keys.push_back(key);
    Require(keys.size() <= count);
  }

  std::size_t y_sources = 0, n_sources = 0;
  for (std::size_t at = 0; at < count;) {
    if (const std::size_t length = WholeUtf8Character(bytes, count, at)) {
      y_sources += utf8 && bytes[at] == 0xC3 && bytes[at + 1] == 0xBF;
      at += length;
      continue;
    }
    y_sources += bytes[at] == 'y' || bytes[at] == 'Y' || bytes[at] == 0x98;
    n_sources += bytes[at] == 'n' || bytes[at] == 'N';
    ++at;
  }
  const bool holds_nul = std::find(bytes, bytes + count, 0) != bytes + count;
  std::size_t y_answers = 0, n_answers = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::uint8_t key = keys[i];
    y_answers += UpperChar(key) == 'Y';
    n_answers += UpperChar(key) == 'N';
    if (key == 0) {
      // A key without a character: its scan code follows. (With a NUL byte in the input a
      // zero may also be that character, so the pairs cannot be told apart.)
      if (!holds_nul) {
        Require(i + 1 < keys.size() && IsKnownScanCode(keys[i + 1]));
        ++i;
      }
      continue;
    }
    if (holds_nul && i > 0 && keys[i - 1] == 0 && IsKnownScanCode(key)) continue;
    char encoded[3];
    const std::size_t length = Utf8OfCodePoint(UnicodeOfCp437(key), encoded);
    Require(Holds(bytes, count, std::string(1, static_cast<char>(key))) ||
            (utf8 && Holds(bytes, count, std::string(encoded, length))));
  }
  Require(y_answers <= y_sources);
  Require(n_answers <= n_sources);
  return 0;
}
