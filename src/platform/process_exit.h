// Ending the process.
#pragma once

// Restores the console, then ends the process with `status`. Open files are closed by the
// system as the process ends.
[[noreturn]] void EndProcess(int status);
