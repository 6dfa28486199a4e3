// The conversion run: from the command line to the end of the process.
#pragma once

// Converts the phone file named by the first argument, talking to the user on the console,
// and ends the process: status 0 on every way out but a keyboard break (255).
[[noreturn]] void RunConversion(int argc, char** argv);
