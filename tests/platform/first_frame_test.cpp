#include "platform/first_frame.h"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Long enough that a wait which ought to end at once and does not shows
// as a test that never ends, short of the test's own limit.
constexpr uint32_t kForeverMs = 600'000;

// True when WaitForFirstFrame(limitMs), run on a thread of its own, has
// returned within a minute (the waits here end at once or never; at once
// may take seconds on a busy machine).
bool EndsPromptly(uint32_t limitMs) {
  auto wait = std::async(std::launch::async, [limitMs] { WaitForFirstFrame(limitMs); });
  return wait.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

// A wait waits only while a window is to show its first frame: not before
// one is made, and not once it showed one, went, or the wait ran out.
TEST(FirstFrameTest, AWaitLastsWhileAWindowIsToShowItsFirstFrame) {
  EndFirstFrameWait();
  EXPECT_TRUE(EndsPromptly(kForeverMs)) << "no window is to show a frame";

  ExpectFirstFrame();
  std::atomic<bool> waited{false};
  std::thread loader([&] {
    WaitForFirstFrame(kForeverMs);
    waited = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(waited) << "the window has shown no frame yet";
  EndFirstFrameWait();
  loader.join();
  EXPECT_TRUE(waited);
  EXPECT_TRUE(EndsPromptly(kForeverMs)) << "the first frame was shown";

  ExpectFirstFrame();
  WaitForFirstFrame(1);
  EXPECT_TRUE(EndsPromptly(kForeverMs)) << "a wait ran out: later ones do not wait";
  EndFirstFrameWait();
}

}  // namespace
