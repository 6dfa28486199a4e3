// The names of a batch read from a list (fonconv --files-from), one a line or separated by
// NUL bytes, as tar, rsync and xargs take them. Each name is taken as an argument of the
// command line is (FindNextArgument): without the blanks and control characters at its ends,
// a line with none but those skipped, decoded from the locale's character set. The list is read
// in blocks into static storage: what it costs does not grow with its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/command_line.h"
#include "platform/list_input.h"

// Opens the list: the file `name`, or standard input when `name` is nullptr. False, with the
// system's error recorded in PendingIoError, when it cannot be opened.
bool OpenNameList(const Text255* name, char separator);

// The next name of the list, as FindNextArgument gives the next argument: kNone at the end of
// the list, and when a read fails (its error then recorded in PendingIoError). With kFound,
// `name` holds its characters, in static storage that the next call reuses.
ArgumentStatus NextListedName(std::string_view& name);

void CloseNameList();
