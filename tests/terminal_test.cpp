// The built fonconv on a pseudo-terminal: keys that terminals send as sequences, keys typed
// ahead, Ctrl-Z and continuing, and every signal that ends the process, each leaving the
// terminal as the program found it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "fixtures.h"
#include "run_fonconv.h"

namespace {

const Files kPhone = {{"PHONE.FON", kOldFile}};
const Files kConverted = {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}};

// What the screen shows from the prompt on.
std::string FromPrompt(const std::string& screen) {
  const std::size_t at = screen.find("Continue");
  return at == std::string::npos ? screen : screen.substr(at);
}

const std::string kAnsweredY =
    "Y\r\n\r\n   Starting Conversion\r\n   Renaming PHONE.FON\r\n         to PHONE.OLD\r\n"
    "   Writing  PHONE.FON\r\n   Conversion Complete\r\n\r\n";

}  // namespace

// Escape sequences and Alt keys that hold a y or an n, Ctrl-\, and characters that code page
// 437 lacks: none answers the question, none is echoed, and the run is not ended.
TEST(Terminal, KeysThatHoldAYOrAnNInTheirBytesAnswerNothing) {
  if (!LocaleAvailable("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
  const std::string keys =
      "\x1by"                             // Alt+Y
      "\x1bn"                             // Alt+N
      "\x1b\xC3\xBF"                      // Alt+ÿ
      "\x1b\x1b[A"                        // Alt+Up
      "\x1bOy\x1bOn"                      // keypad 9 and . in application mode
      "\x1b[0n"                           // a terminal's status report
      "\x1b[1;2;3;4;5;6;7;8;9;10;11;12y"  // a sequence longer than any key's
      "\x1b[99999999999~"                 // a number beyond any key's
      "\x1c"                              // Ctrl-\, the terminal's quit character
      "\xC3\x98\xD0\x98\xE2\x80\x98";     // Ø, И and ‘, whose last byte is ÿ in code page 437
  RunOptions options;
  options.environment = {{"LC_ALL", "C.UTF-8"}};
  ScratchFolder folder;
  folder.Put(kPhone);
  RunResult run =
      RunFonconvOnTerminal(folder, {"phone"}, {{"(y/n) ", keys}, {"(y/n) ", "n"}}, options);
  EXPECT_EQ(FromPrompt(run.output), "Continue ? (y/n) N\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.settings_restored);
  EXPECT_EQ(folder.List(), kPhone);
}

// A key is one keystroke. A character of several bytes typed on a terminal that sends UTF-8
// answers nothing, in the C locale too (as over ssh with no LANG), where its bytes one by one
// would be code page 437 characters (the last byte of Ø and of 😀 is ÿ, which upper-cases to
// Y); so does a part of one such character that comes alone.
TEST(Terminal, ACharacterOfSeveralBytesIsOneKeyInEveryLocale) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    if (!LocaleAvailable(locale)) continue;
    RunOptions options;
    options.environment = {{"LC_ALL", locale}};
    ScratchFolder folder;
    folder.Put(kPhone);
    RunResult run = RunFonconvOnTerminal(folder, {"phone"},
                                         {{"(y/n) ", "\xC3\x98"},          // Ø
                                          {"(y/n) ", "\xF0\x9F\x98\x80"},  // 😀
                                          {"(y/n) ", "\xF0\x9F\x98"},      // the start of 😀
                                          {"(y/n) ", "\x1b\xC3\x98"},      // Alt+Ø
                                          {"(y/n) ", "\x1b[1\xC3\x98"},    // cut short by Ø
                                          {"(y/n) ", "\x1bO\xC3\x98"},     // the same
                                          {"(y/n) ", "\xE0\x82\x98"},      // overlong
                                          {"(y/n) ", "\xF0\x9F\x98n"}},    // cut short by n
                                         options);
    EXPECT_EQ(FromPrompt(run.output), "Continue ? (y/n) N\r\n") << locale;
    EXPECT_EQ(run.status, 0) << locale;
    EXPECT_TRUE(run.settings_restored) << locale;
    EXPECT_EQ(folder.List(), kPhone) << locale;
  }
}

// A key is one keystroke however its bytes arrive: the bytes of Ø (C3 98), И (D0 98) and ‘ (E2 80
// 98) written to the terminal 100 ms apart, far past the gap an escape sequence may have, still
// make one character each, which answers nothing (alone, the 0x98 of each would be code page
// 437's ÿ, which answers Y). A lone 0x98 that no first byte comes before still answers Y.
TEST(Terminal, AKeyWhoseBytesArriveApartIsStillOneKey) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    if (!LocaleAvailable(locale)) continue;
    RunOptions options;
    options.environment = {{"LC_ALL", locale}};
    ScratchFolder folder;
    folder.Put(kPhone);
    // Each chunk is written 100 ms after the one before.
    RunResult run = RunFonconvOnTerminal(folder, {"phone"},
                                         {{"(y/n) ", "\xC3"},  // Ø, its two bytes apart
                                          {"(y/n) ", "\x98"},
                                          {"(y/n) ", "\xD0"},  // И
                                          {"(y/n) ", "\x98"},
                                          {"(y/n) ", "\xE2"},  // ‘, each of three bytes apart
                                          {"(y/n) ", "\x80"},
                                          {"(y/n) ", "\x98"},
                                          {"(y/n) ", "\xE2\x80"},  // two together, then one
                                          {"(y/n) ", "\x98"},
                                          {"(y/n) ", "n"}},
                                         options);
    EXPECT_EQ(FromPrompt(run.output), "Continue ? (y/n) N\r\n") << locale;
    EXPECT_EQ(run.status, 0) << locale;
    EXPECT_TRUE(run.settings_restored) << locale;
    EXPECT_TRUE(folder.List() == kPhone) << locale;

    ScratchFolder lone;
    lone.Put(kPhone);
    RunResult y = RunFonconvOnTerminal(lone, {"phone"}, {{"(y/n) ", "\x98"}}, options);
    EXPECT_EQ(FromPrompt(y.output), "Continue ? (y/n) " + kAnsweredY) << locale;
    EXPECT_TRUE(lone.List() == kConverted) << locale;
  }
}

// "yes" and Enter typed at once: the y answers, and the rest must not reach the shell.
TEST(Terminal, KeysTypedAheadAreDiscardedWithTheTerminalRestored) {
  RunOptions options;
  options.count_unread_input = true;
  ScratchFolder folder;
  folder.Put(kPhone);
  RunResult run = RunFonconvOnTerminal(folder, {"phone"}, {{"(y/n) ", "yes\r"}}, options);
  EXPECT_EQ(FromPrompt(run.output), "Continue ? (y/n) " + kAnsweredY);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.settings_restored);
  EXPECT_EQ(run.unread_input, 0);
  EXPECT_EQ(folder.List(), kConverted);
}

// Ctrl-Z at the prompt under a shell with job control: while stopped the terminal is as the
// program found it; continued, it is in key mode again, so a y typed with Enter answers at once
// and neither is echoed (in line mode the terminal would show "y" and a line end first).
// Continued in the background first (`bg`), the run leaves the terminal to the shell: it
// neither changes its settings nor stops again for them, and `fg` then brings back key mode.
TEST(Terminal, CtrlZStopsWithTheTerminalRestoredAndContinuingReturnsToKeyMode) {
  for (bool background_first : {false, true}) {
    RunOptions options;
    options.job_control = true;
    options.background_first = background_first;
    ScratchFolder folder;
    folder.Put(kPhone);
    const std::string suspend = "\x1a";  // the terminal's stop character (VSUSP) by default
    RunResult run = RunFonconvOnTerminal(folder, {"phone"},
                                         {{"(y/n) ", suspend}, {"[continued]", "y\r"}}, options);
    EXPECT_EQ(FromPrompt(run.output),
              "Continue ? (y/n) [stopped, terminal as found]\r\n" +
                  std::string(background_first ? "[in the background, terminal as found]\r\n"
                                               : "") +
                  "[continued]\r\n" + kAnsweredY)
        << (background_first ? "bg, then fg" : "fg");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.settings_restored);
    EXPECT_EQ(folder.List(), kConverted);
  }
}

// Each signal whose default action ends the process, sent at the prompt: the process ends as
// that signal ends it, with the terminal as it was found.
TEST(Terminal, EverySignalThatEndsTheRunRestoresTheTerminal) {
  const int signals[] = {SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                         SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT, SIGBUS,  SIGSEGV,
                         SIGFPE,  SIGILL,    SIGTRAP, SIGSYS,  SIGPWR,  SIGRTMIN + 1};
  for (int signal_number : signals) {
    ScratchFolder folder;
    folder.Put(kPhone);
    RunOptions options;
    options.when_printed = "(y/n) ";
    options.then = [signal_number](pid_t child) {
      usleep(100 * 1000);  // into the key read, with the terminal in key mode
      kill(child, signal_number);
    };
    RunResult run = RunFonconvOnTerminal(folder, {"phone"}, {}, options);
    EXPECT_EQ(run.status, 128 + signal_number) << strsignal(signal_number);
    EXPECT_TRUE(run.settings_restored) << strsignal(signal_number);
    EXPECT_EQ(folder.List(), kPhone) << strsignal(signal_number);
  }
}

// A request to end that comes between the rename and the close of the new file waits for the
// close: the conversion is whole, and then the process ends as the signal ends it, before the
// closing lines. The test build stops itself at the file operation (a seam: the window is
// a matter of milliseconds), the signal is sent, and the run is continued.
TEST(Terminal, RequestsToEndWaitWhileTheFilesAreBetweenTwoStates) {
  const struct {
    std::string pause;
    int signal_number;
  } rows[] = {
      {"link:1:pause", SIGTERM},
      {"create:1:pause", SIGUSR1},
      {"write:100:pause", SIGHUP},
      {"close:3:pause", SIGQUIT},
      {"write:150:pause", SIGRTMIN},
      {"create:1:pause", SIGRTMAX},
  };
  for (const auto& row : rows) {
    ScratchFolder folder;
    folder.Put(kPhone);
    RunOptions options;
    options.binary = FONCONV_FAULTY_BINARY;
    options.fault = row.pause;
    const int signal_number = row.signal_number;
    options.on_stop = [signal_number](pid_t child) { kill(child, signal_number); };
    RunResult run = RunFonconvOnTerminal(folder, {"phone"}, {{"(y/n) ", "y"}}, options);
    // The lines of the rename and the writing come once the files are in a state to stop in,
    // and the request to end comes before them.
    EXPECT_EQ(run.output, Progress("PHONE.FON", "PHONE.OLD")) << row.pause;
    EXPECT_EQ(run.status, 128 + signal_number) << row.pause;
    EXPECT_TRUE(run.settings_restored) << row.pause;
    EXPECT_EQ(folder.List(), kConverted) << row.pause;
  }
}

// SIGABRT, SIGSEGV and the other fault signals, sent by another process, are requests to end
// like TERM, and wait as it does; on a terminal and from a pipe (whose run has no handlers to
// put a terminal back).
TEST(Terminal, FaultSignalsSentByAnotherProcessWaitWhileTheFilesAreBetweenTwoStates) {
  const int faults[] = {SIGABRT, SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGSYS, SIGTRAP};
  for (int signal_number : faults) {
    for (bool terminal : {true, false}) {
      ScratchFolder folder;
      folder.Put(kPhone);
      RunOptions options;
      options.binary = FONCONV_FAULTY_BINARY;
      options.fault = terminal ? "link:1:pause" : "write:100:pause";
      options.on_stop = [signal_number](pid_t child) { kill(child, signal_number); };
      RunResult run = terminal ? RunFonconvOnTerminal(folder, {"phone"}, {{"(y/n) ", "y"}}, options)
                               : RunFonconv(folder, {"phone"}, "y", options);
      EXPECT_EQ(run.output, Progress("PHONE.FON", "PHONE.OLD")) << strsignal(signal_number);
      EXPECT_EQ(run.status, 128 + signal_number) << strsignal(signal_number);
      if (terminal) {
        EXPECT_TRUE(run.settings_restored) << strsignal(signal_number);
      }
      EXPECT_EQ(folder.List(), kConverted) << strsignal(signal_number) << " " << terminal;
    }
  }
}
