// Linked into every executable of the Windows build: the C runtime opens files and the standard
// streams in binary mode, so that the companions write their bytes as they are instead of
// putting a carriage return before each line feed (and reading stops at no Ctrl-Z).
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

struct BinaryMode {
  BinaryMode() {
    _fmode = _O_BINARY;
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }
};
const BinaryMode binary_mode;

}  // namespace
