/*
 * Hands the code to strerror, which gives unknown numbers a text too.
 */
#include "platform/system_error_text.h"

#include <cstring>

const char* SystemErrorText(std::uint16_t code) {
  return std::strerror(code);
}
