// The test whether a name denotes an existing file.
#pragma once

#include "support/counted_string.h"

// True when an existing regular file bears `name`, letter case ignored (following symbolic
// links; directories, pipes, devices and sockets are no files). A file operation's error that
// is still pending when the query succeeds is used up: the answer is then false, and
// PendingIoError is 0 afterwards. The empty name is false without a query.
bool FilePresent(const Text255& name);
