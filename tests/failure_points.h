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
// half an entry; the backup is whole, and a second run stops at it. Where the new file is
// written under a temporary name (`in_place` false) it is removed, and the old file keeps its
// name and bears the backup name too; written in place, the entries before k are converted,
// then what the system stored of entry k.
inline void AddWriteFailures(std::vector<FailurePoint>& points, int k, const std::string& error,
                             bool in_place = false) {
  const std::string failed = Writing(kName, kBackup) + kWriteFailed;
  const std::string refusal = Accepted(kName) + BackupExists(kBackup);
  const std::size_t before = static_cast<std::size_t>(k - 1) * 118;
  auto after = [&](std::size_t stored) {
    return in_place ? Files{{"PHONE.FON", NewFile().substr(0, stored)}, {"PHONE.OLD", kOldFile}}
                    : Files{{"PHONE.FON", kOldFile}, {"PHONE.OLD", kOldFile}};
  };
  points.push_back({"write:" + std::to_string(k) + ":" + error, failed, after(before), refusal});
  points.push_back({"write:" + std::to_string(k) + ":short", failed, after(before + 59), refusal});
}
