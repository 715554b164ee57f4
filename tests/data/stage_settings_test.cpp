/*
 * Checks the arithmetic that turns the settings of a stage into the values play works with:
 * sub-steps and speeds, collision schedules, block map rows, the removal of far objects and the
 * scroll bounds of both axes. The inputs are set by hand and no stage file is read. The same
 * scales recur in the expected numbers: a block is 32 pixels, the screen is 640 by 480, and the
 * map reaches 10 blocks beyond the stage on each side.
 */
#include "data/stage_settings.h"

#include <gtest/gtest.h>

namespace {

// Level 10 gives ten sub-steps with a speed of at most 6 in each. Level 19 keeps the limit of 60
// per frame but splits it over 19 - 10 = 9 sub-steps, and level 20 is back to one sub-step per
// level.
TEST(StageSettingsTest, HitLevelGivesTheSubStepValues) {
  const struct {
    int32_t level;
    int32_t subSteps;
    double speedLimit;
    double maxSpeedPerStep;
  } cases[] = {
      {1, 1, 6, 6},
      {10, 10, 60, 6},
      {11, 1, 60, 60},
      {19, 9, 60, 60.0 / 9},
      {20, 20, 120, 6},
      {0, 1, 6, 6},  // a damaged level: one sub-step, no division by zero
      {-5, 1, 6, 6},
      {1000000, kMaxSubStepsPerFrame, 6.0 * kMaxSubStepsPerFrame, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    cStage stage;
    stage.Gravity = 0.5;
    stage.SetHitLevel(c.level);
    EXPECT_EQ(stage.HitLevel, c.level);
    EXPECT_EQ(stage.SubStepsPerFrame, c.subSteps);
    EXPECT_EQ(stage.SubStepsPerFrameF, c.subSteps);
    EXPECT_EQ(stage.SubStepsSquared, static_cast<double>(c.subSteps) * c.subSteps);
    EXPECT_EQ(stage.SubStepsPerTenth, 6 * c.subSteps);
    EXPECT_EQ(stage.AirborneSteps, 8 * c.subSteps);
    EXPECT_EQ(stage.SpeedLimit, c.speedLimit);
    EXPECT_EQ(stage.MaxSpeedPerStep, c.maxSpeedPerStep);
    // Gravity is an acceleration, so n sub-steps divide it by n * n: with ten, 0.5 becomes 0.005.
    EXPECT_EQ(stage.GravityPerStep, 0.5 / (static_cast<double>(c.subSteps) * c.subSteps));
  }
}

TEST(StageSettingsTest, DefaultGravityAtLevelTenFallsByFourThousandthsPerSubStep) {
  cStage stage;
  stage.SetHitLevel(10);
  EXPECT_DOUBLE_EQ(stage.GravityPerStep, 0.004);
}

// The checks start at sub-step 0 and stand subSteps / checks apart, in whole numbers, until their
// count is used up. For 10 and 3 the gap is 3, which gives 0, 3 and 6 but not 9. A count of 0
// means a check on each sub-step.
TEST(StageSettingsTest, CollisionSchedulesSpreadTheChecksOverTheSubSteps) {
  const struct {
    int32_t subSteps;
    int32_t checks;
    std::vector<uint8_t> flags;
  } cases[] = {
      {10, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
      {10, 5, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
      {7, 3, {1, 0, 1, 0, 1, 0, 0}},
      {1, 5, {1}},
      {3, 2, {1, 1, 0}},
      {2, 5, {1, 1}},
      {4, 0, {1, 1, 1, 1}},
      {4, -3, {1, 1, 1, 1}},  // damaged counts are taken as the nearest of 0..5
      {10, 1000, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
      {0, 1, {1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CollisionSchedule(c.subSteps, c.checks), c.flags) << c.subSteps << " sub-steps, " << c.checks;
}

// A row holds the width plus 20 blocks, rounded up to a power of two and at least 32: 12 + 20 just
// fits 32, while 13 + 20 = 33 needs 64.
TEST(StageSettingsTest, BlockMapRowsArePaddedToAPowerOfTwo) {
  const struct {
    int32_t width;
    int64_t stride;
  } cases[] = {{0, 32}, {12, 32}, {13, 64}, {44, 64}, {45, 128}, {kMaxStageSide, int64_t{1} << 21}};
  for (const auto& c : cases) EXPECT_EQ(BlockMapStride(c.width), c.stride) << c.width;
}

// The screen at (1000, 500) on a map whose objects may reach
// (PixelWidth + 640, PixelHeight + 640) = (4640, 2640).
TEST(StageSettingsTest, ObjectsBeyondAnEnabledSideByMoreThanItsMarginAreRemoved) {
  cStage stage;
  stage.PixelWidth = 4000;
  stage.PixelHeight = 2000;
  const ScreenOrigin screen{1000.5, 500.5};
  cIntSet8 range;
  // The margins are in blocks: 2, 3, 4 and 5 become 64, 96, 128 and 160 pixels.
  range.Set(1, 1, 1, 1, 2, 3, 4, 5);
  cIntSet8 leftOnly;
  leftOnly.Set(1, 0, 0, 0, 2, 0, 0, 0);
  const struct {
    const char* what;
    const cIntSet8* range;
    ObjectBox box;
    bool removed;
  } cases[] = {
      {"on the screen", &range, {1100, 600, 1131, 631}, false},
      {"left edge at the margin (1000.5 - 64 truncated)", &range, {900, 600, 936, 631}, true},
      {"left edge a pixel inside", &range, {900, 600, 937, 631}, false},
      {"right side beyond 1000.5 + 640 + 96", &range, {1736, 600, 1767, 631}, true},
      {"right side a pixel inside", &range, {1735, 600, 1766, 631}, false},
      {"below 500.5 + 480 + 160", &range, {1100, 1140, 1131, 1171}, true},
      {"above 500.5 - 128", &range, {1100, 300, 1131, 372}, true},
      {"right side switched off", &leftOnly, {1736, 600, 1767, 631}, false},
      {"at the map's left edge", &leftOnly, {0, 600, 31, 631}, true},
      {"at the map's right edge", &leftOnly, {4600, 600, 4639, 631}, true},
      {"at the map's bottom edge", &leftOnly, {1100, 2600, 1131, 2639}, true},
      {"inside the map's corner", &leftOnly, {1, 1, 4638, 2638}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBeyondRemovalRange(*c.range, c.box, screen, stage), c.removed) << c.what;
}

TEST(StageSettingsTest, ScrollAxesComeFromTheStage) {
  cStage stage;
  stage.Width = 100;
  stage.Height = -12;
  stage.PixelWidth = 3200;
  stage.PixelHeight = 480;
  stage.ScrollModeX = 1;
  stage.AutoScrollSpeedX = -40;
  stage.ScrollLimitLeftOn = 1;
  stage.ScrollLimitLeft = 5;
  stage.ScrollLimitRightOn = 0;
  stage.ScrollLimitRight = 80;
  stage.ScrollLimitBottomOn = 1;
  stage.ScrollLimitBottom = 7;

  const ScrollAxisSetup x = HorizontalScrollAxis(stage);
  EXPECT_EQ(x.screenExtent, 640);
  EXPECT_EQ(x.marginBlocks, 10);
  EXPECT_EQ(x.mapBlocks, 120);
  EXPECT_EQ(x.lowerBound, 320);
  EXPECT_EQ(x.upperBound, 110 * 32);
  EXPECT_EQ(x.outerBound, 3840);
  EXPECT_EQ(x.scrollMode, 1);
  EXPECT_EQ(x.autoScrollSpeed, -40);
  EXPECT_EQ(x.lowLimitOn, 1);
  EXPECT_EQ(x.lowLimit, 5);
  EXPECT_EQ(x.highLimitOn, 0);
  EXPECT_EQ(x.highLimit, 80);

  // Height and PixelHeight do not match here, which shows the source of each bound: upperBound
  // comes from blocks, (-12 + 10) * 32 = -64 raised to 0, and outerBound from pixels, 480 + 640 =
  // 1120.
  const ScrollAxisSetup y = VerticalScrollAxis(stage);
  EXPECT_EQ(y.screenExtent, 480);
  EXPECT_EQ(y.mapBlocks, 8);
  EXPECT_EQ(y.upperBound, 0) << "a negative upper end counts as 0";
  EXPECT_EQ(y.outerBound, 1120);
  EXPECT_EQ(y.scrollMode, 0);
  EXPECT_EQ(y.highLimitOn, 1);
  EXPECT_EQ(y.highLimit, 7);
}

}  // namespace
