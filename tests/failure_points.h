// What the fault tests of every system share: the folder before and after a conversion, the
// names the console shows, and one failure point of a run as a row.
#pragma once

#include <string>
#include <vector>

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

// The two ways write k of the 200 can fail, with the system's error `error` and cut short to
// half an entry: the entries before it are converted, then what the system stored of entry k;
// the backup is whole, and a second run stops at it.
inline void AddWriteFailures(std::vector<FailurePoint>& points, int k, const std::string& error) {
  const std::string failed = Writing(kName, kBackup) + kWriteFailed;
  const std::string refusal = Accepted(kName) + BackupExists(kBackup);
  const std::size_t before = static_cast<std::size_t>(k - 1) * 118;
  points.push_back({"write:" + std::to_string(k) + ":" + error,
                    failed,
                    {{"PHONE.FON", NewFile().substr(0, before)}, {"PHONE.OLD", kOldFile}},
                    refusal});
  points.push_back({"write:" + std::to_string(k) + ":short",
                    failed,
                    {{"PHONE.FON", NewFile().substr(0, before + 59)}, {"PHONE.OLD", kOldFile}},
                    refusal});
}
