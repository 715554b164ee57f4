// The frame-timing routines on a clock of the test's own.

#include "scenes/frame_timing.h"

#include <vector>

#include <gtest/gtest.h>

#include "draw/dd_backend.h"
#include "draw/draw_test_util.h"
#include "scenes/scene_test_util.h"

namespace {

using testutil::FakeFrameHost;

// At 20 ms a frame, frames 0 to 49 make the first count of 50. Frame 50 closes that second and is
// counted in neither, so the next holds frames 51 to 99, which is 49.
TEST(FrameTimingTest, CountFpsLeavesTheClosingFrameOutOfBothSeconds) {
  FakeFrameHost host;
  std::vector<int32_t> counts;
  for (int frame = 0; frame <= 150; ++frame) {
    host.now = 1000 + 20 * static_cast<DWORD>(frame);
    const int32_t count = CountFps(1);
    // Frame 49 is sampled to show that the result stays 0 until a second has closed.
    if (frame == 49 || frame % 50 == 0) counts.push_back(count);
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 50, 49, 49}));
  host.now += 5000;
  EXPECT_EQ(CountFps(0), 49) << "without update nothing is counted or closed";
}

// The interval is 1000 / 60 cut to 16 ms. The refused call at 15 ms must not move the due time, or
// the one a millisecond later would fail as well.
TEST(FrameTimingTest, LimitFrameLetsAFrameStartEvery16MsAt60) {
  FakeFrameHost host;
  EXPECT_TRUE(LimitFrame(60));
  host.now += 15;
  EXPECT_FALSE(LimitFrame(60));
  host.now += 1;
  EXPECT_TRUE(LimitFrame(60));
  EXPECT_TRUE(LimitFrame(0));
  EXPECT_TRUE(LimitFrame(0));
}

TEST(FrameTimingTest, LimitFrameKeepsPacingAcrossTheClockWrap) {
  FakeFrameHost host;
  host.now = 0xFFFFFFF8u;
  EXPECT_TRUE(LimitFrame(60));  // the next frame is due at 8, after the wrap
  // Only 7 ms have passed, but a plain comparison of this clock value with the due time 8 would
  // let the frame through.
  host.now = 0xFFFFFFFFu;
  EXPECT_FALSE(LimitFrame(60));
  host.now = 7;
  EXPECT_FALSE(LimitFrame(60));
  host.now = 8;
  EXPECT_TRUE(LimitFrame(60));
}

// The first argument picks the action: 1 counts and returns 1 on every n-th call, 2 tells whether
// the counter is at 0 without counting, and 0 resets it. The calls share one counter, so their
// order matters.
TEST(FrameTimingTest, CountEveryNCountsResetsAndTells) {
  FakeFrameHost host;
  int ticks = 0;
  for (int call = 1; call <= 120; ++call) {
    const int32_t tick = CountEveryN(1, 60);
    ticks += tick;
    EXPECT_EQ(tick, call % 60 == 0 ? 1 : 0) << "call " << call;
  }
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(CountEveryN(2, 60), 1) << "right after a tick the counter is at 0";
  CountEveryN(1, 60);
  EXPECT_EQ(CountEveryN(2, 60), 0);
  EXPECT_EQ(CountEveryN(0, 60), 0);
  EXPECT_EQ(CountEveryN(2, 60), 1);
  // n is compared unsigned: a negative n never ticks.
  for (int call = 0; call < 100; ++call) EXPECT_EQ(CountEveryN(1, -1), 0);
}

TEST(FrameTimingTest, TheTimeProbeMeasuresAndKeepsTheLastDuration) {
  FakeFrameHost host;
  // Before anything is measured the kept duration is 1, not 0.
  EXPECT_EQ(StopTimeProbe(0), 1);
  StartTimeProbe();
  host.now += 7;
  EXPECT_EQ(StopTimeProbe(1), 7);
  host.now += 100;
  EXPECT_EQ(StopTimeProbe(0), 7);
}

TEST(FrameTimingTest, TheWorkTimeAverageChangesEachTimeItsRingFills) {
  FakeFrameHost host;
  for (int frame = 0; frame < 15; ++frame) EXPECT_EQ(AverageWorkTime(frame < 8 ? 10 : 20), 0);
  EXPECT_EQ(AverageWorkTime(20), 15);  // (8 x 10 + 8 x 20) >> 4
  // The average is taken per full ring of 16, not sliding: a sliding one would already move to
  // (240 - 10 + 100) >> 4 = 20 at the first of these calls.
  for (int frame = 0; frame < 15; ++frame) EXPECT_EQ(AverageWorkTime(100), 15);
  EXPECT_EQ(AverageWorkTime(100), 100);
}

// The pacing of the Direct3D present, which asks again after Sleep(1).
class FramePaceTest : public testutil::DrawTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start({"D3D32Window", true, 32, 1})); }

  // The clock times at which the next `frames` frames are let through,
  // asking every millisecond.
  std::vector<DWORD> PaceFrames(int frames, int32_t fps = 60) {
    std::vector<DWORD> times;
    // The clock stands still after a frame is let through, so frames already due share the same
    // time.
    for (int i = 0; i < frames; ++i) {
      while (!CheckFramePace(fps, 0, nullptr)) host_.now += 1;
      // The unsigned difference stays right when the clock wraps between start_ and now.
      times.push_back(host_.now - start_);
    }
    return times;
  }

  FakeFrameHost host_;
  // Members are initialised in the order they are declared, so host_ must stay above start_.
  DWORD start_ = host_.now;
};

TEST_F(FramePaceTest, FrameIOfASecondIsDueAtItsStartPlusIOver60Seconds) {
  // Each time is the first whole millisecond not before i x 1000 / 60: 16.67 gives 17 and 33.33
  // gives 34, while 50 stays 50. Counting from the start keeps the rounding from adding up.
  EXPECT_EQ(PaceFrames(5), (std::vector<DWORD>{0, 17, 34, 50, 67}));
}

TEST_F(FramePaceTest, TheSixtiethFrameStartsANewPacingSecond) {
  const std::vector<DWORD> times = PaceFrames(62);
  EXPECT_EQ(times[59], 984u);  // 59 x 16.67 = 983.3
  EXPECT_EQ(times[60], 984u) << "frame 0 of the new second is due at its start";
  EXPECT_EQ(times[61], 1001u);
}

TEST_F(FramePaceTest, FramesMissedInAStallAreLetThroughAtOnce) {
  PaceFrames(10);  // frame 10 is due at 166.7
  // Frame 9 passed at 150, so the clock now stands at 250. The stall does not shift the due times.
  host_.now += 100;
  // Frames 10..14 were due by 250 ms; they pass without waiting. Frame 15
  // is due at 1000.0 / 60 x 15, in doubles a hair above 250.
  const std::vector<DWORD> times = PaceFrames(7);
  EXPECT_EQ(times, (std::vector<DWORD>{250, 250, 250, 250, 250, 251, 267}));
}

TEST_F(FramePaceTest, PacingGoesOnAcrossTheClockWrap) {
  // The clock wraps 64 ms after this start, so the frames at 67 and 84 pass when it reads 3 and
  // 20. start_ has to move with it, as the times are measured from there.
  host_.now = start_ = 0xFFFFFFC0u;
  EXPECT_EQ(PaceFrames(6), (std::vector<DWORD>{0, 17, 34, 50, 67, 84}));
}

TEST_F(FramePaceTest, TheDirect3DPresentWaitsForTheFrameToBeDue) {
  InstallFramePacing();
  FrameHost.present = nullptr;
  ASSERT_NE(DDPresent(60, 0, 0), 0);
  ASSERT_NE(DDPresent(60, 0, 0), 0);
  // The test never moves the clock itself, so these 17 ms passed inside the second DDPresent.
  EXPECT_EQ(host_.now - start_, 17u);
}

// A frame's wait is one sleep of the time left, not a sleep per
// millisecond; the frames keep their due times.
TEST_F(FramePaceTest, TheDirect3DPresentSleepsOncePerFrameUntilItIsDue) {
  InstallFramePacing();
  FrameHost.present = nullptr;
  int sleeps = 0;
  FrameHost.sleep = [&](DWORD ms) {
    ++sleeps;
    // The fake sleep has to advance the clock, or the awaited due time would never come.
    host_.now += ms;
  };
  std::vector<DWORD> times;
  for (int frame = 0; frame < 61; ++frame) {
    ASSERT_NE(DDPresent(60, 0, 0), 0);
    times.push_back(host_.now - start_);
  }
  EXPECT_EQ(sleeps, 59) << "the first frame and the first of the next second wait for nothing";
  EXPECT_EQ(times[1], 17u);
  EXPECT_EQ(times[3], 50u);
  EXPECT_EQ(times[59], 984u);
  EXPECT_EQ(times[60], 984u);
}

TEST(FrameLimitTest, TheDirectDrawLimiterSleepsOnceForTheTimeLeft) {
  FakeFrameHost host;
  std::vector<DWORD> sleeps;
  FrameHost.sleep = [&](DWORD ms) {
    sleeps.push_back(ms);
    host.now += ms;
  };
  WaitFrameLimit(60);
  host.now += 5;
  // The first call passed without a sleep. The interval is 16 ms and 5 are gone, so 11 are left.
  WaitFrameLimit(60);
  EXPECT_EQ(sleeps, (std::vector<DWORD>{11}));
  EXPECT_EQ(LimitFrameDueIn(60), 16u);
  EXPECT_EQ(LimitFrameDueIn(0), 0u);
  WaitFrameLimit(0);
  EXPECT_EQ(sleeps.size(), 1u) << "no rate, no wait";
}

TEST_F(FramePaceTest, NoFrameRateMeansNoPacing) {
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(CheckFramePace(0, 0, nullptr));
}

// No Direct3D mode is started here, so even at a rate of 60 the frames pass while the clock stands
// still.
TEST(FramePaceWithoutDirect3DTest, EveryFrameMayBeShown) {
  FakeFrameHost host;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(CheckFramePace(60, 0, nullptr));
}

}  // namespace
