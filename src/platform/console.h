// The text console: output on standard output, keys from standard input, and the keyboard
// break (Ctrl-C).
//
// Text is in code page 437, as the run holds it; the console shows it in the locale's
// character set, and gives keys typed in that set as code-page-437 characters. Each write is
// on screen (or in the pipe) at once, before any key is awaited. While a file error is pending
// (PendingIoError not 0) written text is dropped. A break is only noted when it arrives; the
// console acts on it at its next output (after writing it) or key read: it shows "^C" and a
// line end, restores the terminal and ends the process with status 255.
#pragma once

#include <cstdint>
#include <string_view>

// Installs the break handler (CatchBreak); the handlers that put the terminal back come with
// key mode. Called once at start, before any output (after StartProcess, which has SIGPIPE
// and SIGXFSZ ignored).
void StartConsole();

void ConsoleWrite(std::string_view text);

// A carriage return and a line feed.
void ConsoleLineEnd();

// The line end of the host's own text: a line feed on Linux, where `$(fonconv --version)`
// must hold no carriage return; a carriage return and a line feed on Windows, as its console
// and text files have them.
void ConsoleHostLineEnd();

// True when standard output is a terminal (a console), where a line may be written over.
bool ConsoleIsTerminal();

// The system's error code (as SystemErrorText words it) of the first write to standard output
// that failed, or 0: a reader that went away gives EPIPE (never SIGPIPE), a full disk ENOSPC,
// a standard output closed at start EBADF. Such a write never stops a conversion; the version
// and the usage text report it ("fonconv: writing standard output: REASON", status 1).
std::uint16_t ConsoleWriteError();

// Writes ASCII text to standard error, as it stands: the note that standard output failed.
void ErrorWrite(std::string_view text);

// Waits for one key and gives its character, without echo. A key that produces no character
// (an arrow, a function key) gives a zero character, and its PC scan code comes with the next
// call; a key with Alt, and a character that code page 437 lacks, give nothing and are passed
// over. False at the end of the input.
bool ConsoleReadKey(std::uint8_t& key);
