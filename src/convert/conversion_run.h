// The conversion run: from the command line to the end of the process.
#pragma once

// Converts the phone file named by the first argument, talking to the user on the console.
// Gives the exit status: 0 on every way out. (A keyboard break ends the process from the
// console, with 255.)
int RunConversion(int argc, char** argv);
