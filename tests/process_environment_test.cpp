// The built fonconv started as other programs start it: with standard descriptors closed, with
// signals ignored, with a non-blocking input, with a reader that went away, and with names and
// keys in the locale's character set.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "run_fonconv.h"

namespace {

const Files kPhone = {{"PHONE.FON", kOldFile}};
const Files kConverted = {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}};
const std::string kComplete = Complete("PHONE.FON", "PHONE.OLD");
const std::string kUtf8 = "C.UTF-8";

// The two lines of each refusal of a name, after the banner.
const std::string kNotText = kBanner + kNameNotText;
const std::string kControl =
    kBanner +
    "\r\nThe name of the phone file holds a control character, which no file name\r\n"
    "given to FONCONV may hold. Use a name of visible characters only.\r\n";
const std::string kTooLong =
    kBanner +
    "\r\nThe name of the phone file is too long: with its extension it must fit in\r\n"
    "255 characters. Run FONCONV from the file's folder, or use a shorter name.\r\n";

std::string Times(int count, const std::string& text) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

struct Outcome {
  RunResult result;
  Files after;
};

Outcome RunIn(const Files& before, const std::vector<std::string>& args, const std::string& keys,
              const RunOptions& options) {
  ScratchFolder folder;
  folder.Put(before);
  Outcome run{RunFonconv(folder, args, keys, options), {}};
  run.after = folder.List();
  return run;
}

}  // namespace

// With standard output closed, the new file would be given descriptor 1 and receive the
// console lines; each closed standard descriptor gets a stand-in first.
TEST(ProcessEnvironment, ClosedStandardDescriptorsGetAStandIn) {
  const struct {
    std::vector<int> closed;
    std::string keys, output;
    Files after;
  } rows[] = {
      {{1}, "y", "", kConverted},
      {{1, 2}, "y", "", kConverted},
      {{2}, "y", kComplete, kConverted},
      {{0}, "y", Prompt("PHONE.FON") + "N\r\n", kPhone},  // no input: the end of it answers N
      {{0, 1, 2}, "y", "", kPhone},
  };
  for (const auto& row : rows) {
    RunOptions options;
    options.closed_descriptors = row.closed;
    Outcome run = RunIn(kPhone, {"phone"}, row.keys, options);
    const std::string which = "closed: " + testing::PrintToString(row.closed);
    EXPECT_EQ(run.result.output, row.output) << which;
    EXPECT_EQ(run.result.status, 0) << which;
    EXPECT_EQ(run.after, row.after) << which;
  }
}

// SIGPIPE keeps its default action in the run: the first console line meets a pipe without a
// reader, and the conversion must still be made whole.
TEST(ProcessEnvironment, AReaderOfTheOutputThatIsGoneDoesNotStopTheConversion) {
  RunOptions options;
  options.output_closed = true;
  Outcome run = RunIn(kPhone, {"phone"}, "y", options);
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.after, kConverted);
}

TEST(ProcessEnvironment, ANonBlockingInputWaitsForTheKey) {
  RunOptions options;
  options.nonblocking_input = true;
  options.hold_input = true;
  options.when_printed = "(y/n) ";
  options.keys_when_printed = "y";
  Outcome run = RunIn(kPhone, {"phone"}, "", options);
  EXPECT_EQ(run.result.output, kComplete);
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.after, kConverted);
}

// As under nohup, or in a shell's background job: a signal the run starts with ignored, sent
// at the prompt, changes nothing, and the run goes on to the answer.
TEST(ProcessEnvironment, SignalsIgnoredAtStartStayIgnored) {
  for (int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
    RunOptions options;
    options.ignored_signals = {signal_number};
    options.hold_input = true;
    options.when_printed = "(y/n) ";
    options.then = [signal_number](pid_t child) {
      usleep(100 * 1000);  // into the key read
      kill(child, signal_number);
    };
    options.keys_when_printed = "y";
    Outcome run = RunIn(kPhone, {"phone"}, "", options);
    EXPECT_EQ(run.result.output, kComplete) << strsignal(signal_number);
    EXPECT_EQ(run.result.status, 0) << strsignal(signal_number);
    EXPECT_EQ(run.after, kConverted) << strsignal(signal_number);
  }
}

// The argument is text in the locale's character set, turned into code page 437 for the run
// and back for the screen. In the C locale its bytes are code page 437, as they always were.
TEST(ProcessEnvironment, TheArgumentIsTextInTheLocalesCharacterSet) {
  if (!LocaleAvailable(kUtf8)) GTEST_SKIP() << "no " << kUtf8 << " locale on this machine";
  const struct {
    const char* what;
    std::string locale, argument, output;
  } rows[] = {
      {"UTF-8 ä upper-cased", kUtf8, "b\xC3\xA4r", Prompt("B\xC3\x84R.FON") + "N\r\n"},
      {"UTF-8 É", kUtf8, "\xC3\x89", Prompt("\xC3\x89.FON") + "N\r\n"},
      {"UTF-8 ÿ upper-cases to Y", kUtf8, "\xC3\xBF", Prompt("Y.FON") + "N\r\n"},
      {"UTF-8 box drawing", kUtf8, "\xE2\x95\x94", Prompt("\xE2\x95\x94.FON") + "N\r\n"},
      {"UTF-8 Ø lacks in code page 437", kUtf8, "\xC3\x98", kNotText},
      {"UTF-8 И", kUtf8, "ph\xD0\x98one", kNotText},
      {"UTF-8 a lone 0x98", kUtf8, "ph\x98one", kNotText},
      {"UTF-8 a character cut short", kUtf8, "phone\xC3", kNotText},
      {"C: code page 437 bytes", "C", "b\xA4r", Prompt("B\xA5R.FON") + "N\r\n"},
      // 0x80 to 0x9F are letters in code page 437, but C1 controls to a terminal in 8-bit
      // mode (0x9B begins a control sequence): shown as question marks.
      {"C: C1 bytes are shown safely", "C", "p\x9b" "2Jx\x84\x9f",
       Prompt("P?2JX??.FON") + "N\r\n"},
      {"DEL", kUtf8, "ph\x7Fone", kControl},
      {"C: DEL", "C", "ph\x7Fone", kControl},
      {"C: 0x98", "C", "\x98", Prompt("Y.FON") + "N\r\n"},
      {"line feed", kUtf8, "ph\none", kControl},
      {"C: line feed", "C", "ph\none", kControl},
      {"escape sequence inside", kUtf8, "ph\x1b[2Jone", kControl},
      {"tab inside", "C", "my\tphone", kControl},
      {"blanks and tabs at the ends are trimmed", kUtf8, " \tphone\t ",
       Prompt("PHONE.FON") + "N\r\n"},
      {"UTF-8 251 characters fit", kUtf8, Times(251, "\xC3\xA4"),
       Prompt(Times(251, "\xC3\x84") + ".FON") + "N\r\n"},
      {"UTF-8 252 characters do not", kUtf8, Times(252, "\xC3\xA4"), kTooLong},
      {"C: 251 characters fit", "C", std::string(251, 'p'),
       Prompt(std::string(251, 'P') + ".FON") + "N\r\n"},
      {"C: 252 characters do not", "C", std::string(252, 'p'), kTooLong},
      {"far too long", kUtf8, std::string(5000, 'p'), kTooLong},
  };
  for (const auto& row : rows) {
    RunOptions options;
    options.environment = {{"LC_ALL", row.locale}};
    Outcome run = RunIn(kPhone, {row.argument}, "n", options);
    EXPECT_EQ(run.result.output, row.output) << row.what;
    EXPECT_EQ(run.result.status, 0) << row.what;
    EXPECT_EQ(run.after, kPhone) << row.what;
  }
}

// A key is one character of the locale's set: ÿ answers yes (code page 437 upper-cases it to
// Y), and characters that code page 437 lacks answer nothing, whatever bytes they are made of.
// A byte that begins no character is taken as its code-page-437 character.
TEST(ProcessEnvironment, KeysAreCharactersOfTheLocalesCharacterSet) {
  if (!LocaleAvailable(kUtf8)) GTEST_SKIP() << "no " << kUtf8 << " locale on this machine";
  const struct {
    const char* what;
    std::string locale, keys, output;
    Files after;
  } rows[] = {
      {"ÿ", kUtf8, "\xC3\xBF", kComplete, kConverted},
      {"Ø, И and ‘ end in 0x98, then n", kUtf8, "\xC3\x98\xD0\x98\xE2\x80\x98n",
       Prompt("PHONE.FON") + "N\r\n", kPhone},
      {"a lone 0x98", kUtf8, "\x98", kComplete, kConverted},
      {"a character cut short by n", kUtf8, "\xC3n", Prompt("PHONE.FON") + "N\r\n", kPhone},
      {"a character cut short by the end", kUtf8, "\xE2\x80", Prompt("PHONE.FON") + "N\r\n",
       kPhone},
      {"C: Ø is two code page 437 bytes, and 0x98 is ÿ", "C", "\xC3\x98", kComplete, kConverted},
  };
  for (const auto& row : rows) {
    RunOptions options;
    options.environment = {{"LC_ALL", row.locale}};
    Outcome run = RunIn(kPhone, {"phone"}, row.keys, options);
    EXPECT_EQ(run.result.output, row.output) << row.what;
    EXPECT_EQ(run.result.status, 0) << row.what;
    EXPECT_EQ(run.after, row.after) << row.what;
  }
}
