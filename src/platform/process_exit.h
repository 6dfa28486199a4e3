// Ending the process.
#pragma once

// Acts on a request to end that was held (it then ends the process as that request ends it),
// puts a terminal in key mode back as it was found, then ends the process with `status`. Open
// files are closed by the system as the process ends.
[[noreturn]] void EndProcess(int status);
