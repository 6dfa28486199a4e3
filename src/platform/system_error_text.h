// The system's own wording of an error code that a file operation recorded in PendingIoError.
#pragma once

#include <cstdint>

// Records the error that the system's last call left (errno, or GetLastError on Windows) in
// PendingIoError.
void RecordSystemError();

// The reason `code` stands for, as the system words it ("Permission denied"), in code page 437.
// The text lasts until the next call.
const char* SystemErrorText(std::uint16_t code);

// True when `code` says that the folder or the file system refuses the change to this user
// (no permission, a read-only medium), rather than that a resource ran out.
bool IsRefusal(std::uint16_t code);
