// Standard output as the program found it at start (StartProcess), for the units that write it.
#pragma once

// True when standard output was closed at start (`>&-`). StartProcess has given it /dev/null
// as a stand-in, so that no file takes its number; a write to it still fails, as the write to
// the closed descriptor would (EBADF), for the programs to report.
bool StandardOutputClosedAtStart();
