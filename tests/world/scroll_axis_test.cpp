// The scroll axis: its window and the screen's own scrolling.

#include "world/scroll_axis.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

// An axis whose view is 640 long. The position is the view's near edge, so it may run from min to
// max - 640.
cScrollAxis Axis(double pos, int32_t min, int32_t max) {
  cScrollAxis axis;
  axis.m_nExtent = 640;
  axis.m_nMin = min;
  axis.m_nMax = max;
  axis.m_dPos = pos;
  return axis;
}

struct ClampCase {
  double pos;
  int32_t min;
  int32_t max;
  double clamped;
  int32_t atLimit;
};

class ScrollAxisClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ScrollAxisClampTest, TheViewStaysInsideItsWindow) {
  const ClampCase& c = GetParam();
  cScrollAxis axis = Axis(c.pos, c.min, c.max);
  axis.Clamp();
  EXPECT_EQ(axis.m_dPos, c.clamped);
  EXPECT_EQ(axis.m_bAtLimit, c.atLimit);
}

// With limits 320 and 2000 the highest position is 2000 - 640 = 1360, and standing exactly on it
// counts as being at the limit. In the last case 800 - 640 = 160 lies below the low limit, which
// wins.
INSTANTIATE_TEST_SUITE_P(Window, ScrollAxisClampTest,
                         ::testing::Values(ClampCase{100, 320, 2000, 320, 1},       // before the window
                                           ClampCase{500.5, 320, 2000, 500.5, 0},   // inside
                                           ClampCase{1360, 320, 2000, 1360, 1},     // the view touches its end
                                           ClampCase{1900, 320, 2000, 1360, 1},     // beyond it
                                           ClampCase{700, 320, 800, 320, 1}));      // a window narrower than the view

TEST(ScrollAxisTest, StepMovesByTheAutoScrollSpeedThenClamps) {
  cScrollAxis axis = Axis(1355, 320, 2000);
  axis.m_dAutoSpeed = 2.5;
  axis.Step();
  EXPECT_EQ(axis.m_dPos, 1357.5);
  EXPECT_EQ(axis.m_bAtLimit, 0);
  // The second step reaches 1360 exactly; the third would give 1362.5 and is held back.
  axis.Step();
  axis.Step();
  EXPECT_EQ(axis.m_dPos, 1360);
  EXPECT_EQ(axis.m_bAtLimit, 1);
}

TEST(ScrollAxisTest, LimitsComeFromBlocksOrTheStage) {
  cScrollAxis axis;
  axis.m_nBase = 320;
  axis.m_nStageEnd = 3520;
  // Blocks are 32 pixels and the high one is included: 320 + 2 * 32 = 384, and 320 + (9 + 1) * 32
  // = 640.
  axis.SetLimits(2, 9, 1, 1);
  EXPECT_EQ(axis.m_nMin, 384);
  EXPECT_EQ(axis.m_nMax, 640);
  // Low is 320 + 9 * 32 = 608, while high would be 320 + 3 * 32 = 416.
  axis.SetLimits(9, 2, 1, 1);
  EXPECT_EQ(axis.m_nMax, axis.m_nMin) << "a high limit below the low one is raised to it";
  axis.SetLimits(2, 9, 0, 0);
  EXPECT_EQ(axis.m_nMin, 320);
  EXPECT_EQ(axis.m_nMax, 3520);
  // Block numbers this large don't fit in 32 bits once turned into pixels, so the limits must stop
  // at the ends of the range instead of wrapping round.
  axis.SetLimits(INT_MIN, INT_MAX, 1, 1);  // from a damaged stage file
  EXPECT_EQ(axis.m_nMin, INT_MIN);
  EXPECT_EQ(axis.m_nMax, INT_MAX);
}

}  // namespace
