// A console close, log-off or shutdown reaches the console's handler on a thread of its own.
// While the files are between two states (HoldTermination) the handler waits until the run
// lets go (ReleaseTermination), so the system ends the process only then.
#include "platform/windows/held_termination.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/signals.h"

TEST(HeldTermination, AHandlerReturnsAtOnceWhenNothingIsHeld) {
  AwaitTerminationRelease();  // would wait for ever if it held
  SUCCEED();
}

TEST(HeldTermination, AHandlerWaitsUntilTheRunLetsGo) {
  HoldTermination();
  std::atomic<bool> returned{false};
  std::thread handler([&returned] {
    AwaitTerminationRelease();
    returned = true;
  });
  // The handler has had time to return, were it not held.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(returned);
  ReleaseTermination();
  handler.join();
  EXPECT_TRUE(returned);
}
