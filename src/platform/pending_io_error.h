// PendingIoError: the one outcome that all file operations share. A failing operation stores
// its error code (the system's error number, or one of the codes below); a succeeding one
// leaves the code as it is. Asking for it gives it back and resets it to 0. While it is not 0,
// text written to the console is dropped.
#pragma once

#include <cstdint>

// A record read that met the end of the file before the record was whole.
inline constexpr std::uint16_t kEndOfFileError = 0xFFFF;
// A record write that stored fewer bytes than the record holds.
inline constexpr std::uint16_t kShortWriteError = 0xFFFE;
// An open that found a pipe, a device or a socket where a regular file was expected.
inline constexpr std::uint16_t kNotRegularFileError = 0xFFFD;

// The private name a replace moves the old file to (.NAME.fonconv-old.tmp) bears a file left by
// an earlier run that may be the only name of a file: it is left as it is, for a person to look at.
inline constexpr std::uint16_t kLeftAsideError = 0xFFFC;

void RecordIoError(std::uint16_t code);

// Asks for the outcome: gives the pending code and resets it to 0.
std::uint16_t TakePendingIoError();

// Looks at the pending code without resetting it.
bool IoErrorIsPending();

// The reason a code stands for, as the system words it ("Permission denied").
const char* IoErrorText(std::uint16_t code);
