// The one POSIX type that the runner's interface names (the user a run has, which the Windows
// runner does not offer); put before every source of the Windows test programs.
#pragma once

using uid_t = unsigned;
