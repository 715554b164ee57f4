// The time limit counted once a second, and the play time.

#include <gtest/gtest.h>

#include "world_test_util.h"

namespace {

struct TimeCase {
  const char* name;
  // The time before the count, in seconds.
  int32_t time;
  int32_t stopped;
  int32_t delta;
  int32_t timeAfter;
  // The expected return value: 1 whenever the time stands at zero after a running count, even if
  // it was zero before.
  int32_t ranOut;
};

class TimeLimitTest : public testutil::WorldTest, public ::testing::WithParamInterface<TimeCase> {};

// On a bare field every count is a second.
TEST_P(TimeLimitTest, ASecondCountsTheTimeWithinZeroTo999) {
  const TimeCase& c = GetParam();
  field_.m_nTime = c.time;
  field_.m_bTimeStopped = c.stopped;
  EXPECT_EQ(field_.CountTimeLimit(c.delta), c.ranOut);
  EXPECT_EQ(field_.m_nTime, c.timeAfter);
}

// The sums are clamped at both ends: 3 - 10 gives 0 and 998 + 5 gives 999. The names become part
// of the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Counts, TimeLimitTest,
                         ::testing::Values(TimeCase{"CountsDown", 5, 0, -1, 4, 0},
                                           TimeCase{"RunsOut", 1, 0, -1, 0, 1},
                                           TimeCase{"StaysOutAtZero", 0, 0, -1, 0, 1},
                                           TimeCase{"ABigStepStopsAtZero", 3, 0, -10, 0, 1},
                                           TimeCase{"AddedTimeStopsAt999", 998, 0, 5, 999, 0},
                                           TimeCase{"StoppedTimeStands", 1, 1, -1, 1, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// A field whose second passes on every third frame.
class ThirdFrameField : public testutil::TestField {
 public:
  // Counts how often it is asked as well, which shows whether a frame was counted at all.
  bool CountSecondFrame() override { return ++frames % 3 == 0; }
  int32_t frames = 0;
};

TEST(TimeLimitFrames, OnlyAFrameThatEndsASecondCountsAndStoppedTimeCountsNoFrames) {
  ThirdFrameField field;
  field.m_nTime = 10;
  // Six frames end two seconds, at the third and the sixth, so 10 becomes 8.
  for (int32_t frame = 0; frame < 6; ++frame) field.CountTimeLimit(-1);
  EXPECT_EQ(field.m_nTime, 8);
  field.m_bTimeStopped = 1;
  field.CountTimeLimit(-1);
  EXPECT_EQ(field.frames, 6);
}

TEST(PlayTime, ThePlayTimeCountsHundredthsAndStopsAt599999) {
  testutil::TestField field;
  for (int32_t frame = 0; frame < 60; ++frame) field.CountPlayTime();
  EXPECT_EQ(field.m_nPlayTime, 100);
  // Ten frames short of 360000, which at 60 frames to 100 hundredths would make 600000, so the
  // loop runs into the limit.
  field.m_nPlayFrames = 359990;
  for (int32_t frame = 0; frame < 100; ++frame) field.CountPlayTime();
  EXPECT_EQ(field.m_nPlayTime, 599999);
  // At the limit the frame count must stand still too.
  const int32_t frames = field.m_nPlayFrames;
  field.CountPlayTime();
  EXPECT_EQ(field.m_nPlayFrames, frames);
}

}  // namespace
