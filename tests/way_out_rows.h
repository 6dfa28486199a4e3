// One run of the built program on a folder of files, as a row of a table: the arguments and
// keys it is given, the whole transcript it must show and the files it must leave.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_fonconv.h"

struct Row {
  const char* what;
  Files before;
  std::vector<std::string> args;
  std::string keys;
  std::string output;
  Files after = {};  // empty: the same as before
};

inline void Check(const Row& row, const RunOptions& options = {}) {
  ScratchFolder folder;
  folder.Put(row.before);
  RunResult result = RunFonconv(folder, row.args, row.keys, options);
  EXPECT_EQ(result.output, row.output) << row.what;
  EXPECT_EQ(result.errors, "") << row.what;
  EXPECT_EQ(result.status, 0) << row.what;
  Files after = folder.List();
  EXPECT_EQ(after, row.after.empty() ? row.before : row.after) << row.what;
}
