// The two POSIX terminal notions that fondump's command line uses, on the Windows console:
// the width of the console window (TIOCGWINSZ), and O_CLOEXEC, whose Windows form is
// _O_NOINHERIT. Only fondump's Windows build sees this header.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif

struct winsize {
  unsigned short ws_row;
  unsigned short ws_col;
  unsigned short ws_xpixel;
  unsigned short ws_ypixel;
};

#define TIOCGWINSZ 0x5413

// The window of the console that `descriptor` writes to; -1 when it writes elsewhere.
inline int ioctl(int descriptor, unsigned long request, winsize* size) {
  CONSOLE_SCREEN_BUFFER_INFO console{};
  if (request != TIOCGWINSZ ||
      !GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), &console))
    return -1;
  size->ws_col = static_cast<unsigned short>(console.srWindow.Right - console.srWindow.Left + 1);
  size->ws_row = static_cast<unsigned short>(console.srWindow.Bottom - console.srWindow.Top + 1);
  size->ws_xpixel = size->ws_ypixel = 0;
  return 0;
}
