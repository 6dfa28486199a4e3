// The one seam of the file layer that code above the platform layer uses: the attribute query
// of FilePresent. Windows builds this header in place of the POSIX one.
#pragma once

// True when the test build's fault plan makes this query fail; false in the shipped program.
bool SeamAttributeQueryFails();
