// What the fault tests of every system share: the folder before and after a conversion, the
// names the console shows, and one failure point of a run as a row.
#pragma once

#include <string>

#include "fixtures.h"
#include "run_fonconv.h"

inline const Files kBefore = {{"PHONE.FON", kOldFile}};
inline const Files kConverted = {{"PHONE.FON", NewFile()}, {"PHONE.OLD", kOldFile}};
inline const std::string kName = "PHONE.FON", kBackup = "PHONE.OLD";

// An error line of the run that stops before the rename, and the line that follows it.
inline std::string Unchanged(const std::string& error_line) {
  return error_line + "\r\n   The file has not been changed.\r\n";
}

struct FailurePoint {
  std::string fault;          // FONCONV_FAULT: operation, call, error
  std::string output;         // the whole transcript
  Files after;                // the folder afterwards
  std::string second_output;  // a second run, without faults, answered Y
  Files before = kBefore;
};
