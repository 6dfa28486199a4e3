// The system's own words for an error code, as fonconv ends its line with them: without the
// line end and the full stop that close them.
#pragma once

#include <windows.h>

#include <string>

inline std::string SystemText(DWORD code) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof text, nullptr);
  while (length > 0 && std::string("\r\n .").find(text[length - 1]) != std::string::npos) --length;
  return std::string(text, length);
}
