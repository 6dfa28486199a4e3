// What the companion programs (fondump, fonsample) ask of the host: their arguments, the
// terminal that standard output may go to, an input read whole, their output, and a new file.
// fonconv's own console and record files are console.h and record_file.h; these calls serve
// programs that read and write bytes and UTF-8 text as a filter does. One implementation per
// host, in linux/ and windows/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The program's arguments in the form that the calls below take for names and that messages
// show: on Linux as given; on Windows the UTF-16 command line's, in UTF-8, and `argc` their
// count (the names among them are opened by their own UTF-16).
char** ToolArguments(int& argc, char** argv);

// Whether standard output goes to a terminal (a console).
bool StandardOutputIsTerminal();

// The columns of the terminal that standard output goes to, as the terminal tells them; 0 when
// it goes elsewhere or the terminal does not tell.
std::size_t TerminalColumns();

// What ReadWholeInput found.
struct InputSize {
  std::uint64_t bytes = 0;  // the bytes read, at most `limit`
  bool endless = false;     // the input went on past `limit`, where the reading stopped
};

// Reads the file `name` (standard input when `name` is nullptr) to its end, or to `limit`
// bytes when it goes on (a pipe or a device may never end): its first `room` bytes into
// `into`, the rest only counted, so that a pipe or a device is measured like a file. False,
// with the system's reason in `reason`, when it cannot be opened or read.
bool ReadWholeInput(const char* name, std::uint8_t* into, std::size_t room, std::uint64_t limit,
                    InputSize& size, std::string& reason);

// For the hosts' ReadWholeInput: where the next read goes, after the `size.bytes` read so far:
// into `into` while its `room` lasts, then into `beyond`, whose bytes are only counted. Gives
// the count that read may take, at most `beyond_size`; 0, with `size.endless` set, once
// `limit` bytes have been read.
inline std::size_t NextInputRead(InputSize& size, std::uint8_t* into, std::size_t room,
                                 std::uint64_t limit, char* beyond, std::size_t beyond_size,
                                 char*& at) {
  if (size.bytes >= limit) {
    size.bytes = limit;
    size.endless = true;
    return 0;
  }
  if (size.bytes >= room) {
    at = beyond;
    return beyond_size;
  }
  at = reinterpret_cast<char*>(into) + size.bytes;
  const std::size_t left = room - static_cast<std::size_t>(size.bytes);
  return left < beyond_size ? left : beyond_size;
}

// Writes `bytes` to standard output, whole, continuing a write that stores part. False, with
// the system's reason, when it cannot: a full disk, a reader that went away (EPIPE: every
// program ignores SIGPIPE from the start, StartProcess, so this never ends the program), a
// standard output closed at start (EBADF); the bytes may then be written in part. A program
// whose output is its product then says "PROGRAM: writing standard output: REASON" and ends
// with status 1 (WriteOutput of tools/tool_command.h).
bool WriteStandardOutput(std::string_view bytes, std::string& reason);

// Writes `text`, a message, to standard error. A message that cannot be written is lost: there
// is nowhere else to say so.
void WriteStandardError(std::string_view text);

enum class NewFileResult {
  kWritten,
  kExists,  // something bears the name already, and is left as it is
  kFailed,  // with the system's reason
};

// Creates the file `name`, which must not exist yet (an existing file is never replaced), and
// writes `bytes` into it, synced. A file written in part is removed, on every failure (the
// write, the sync, the close), and a signal waits from the create until the file is whole or
// removed (HoldTermination), so no part is ever left under the name. kFailed, with the
// system's reason, when it cannot be created or written whole.
NewFileResult CreateWholeFile(const char* name, std::string_view bytes, std::string& reason);
