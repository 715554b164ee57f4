/*
 * Turns a stage's stored settings into numbers the running game works with. SetHitLevel keeps its
 * results in cStage, starting from the sub-step count; the free functions store nothing and
 * compute from their arguments alone. Map coordinates include the margin, so the stage begins 320
 * pixels in.
 */
#include "data/stage_settings.h"

#include <algorithm>
#include <bit>

#include "platform/screen_size.h"
#include "support/double_to_int.h"

namespace {

// Levels 11 to 19 keep the speed limit of level 10 with 1 to 9 sub-steps.
bool IsFastLevel(int32_t level) { return level >= 11 && level <= 19; }

constexpr double kSpeedLimitPerSubStep = 6.0;
constexpr int32_t kSubStepsPerTenthPerSubStep = 6;
constexpr int32_t kAirborneStepsPerSubStep = 8;

double MarginPixels(int32_t blocks) { return kBlockPixels * static_cast<double>(blocks); }

// Filled by position from int32_t values, so two swapped entries would still compile. Low means
// left or top, high means right or bottom.
struct AxisStage {
  int32_t screenExtent;
  int32_t blocks;
  int32_t pixelSize;
  int32_t scrollMode;
  int32_t autoScrollSpeed;
  int32_t lowLimitOn;
  int32_t lowLimit;
  int32_t highLimitOn;
  int32_t highLimit;
};

ScrollAxisSetup AxisFrom(const AxisStage& axis) {
  // Widened to 64 bits so that a huge block count cannot overflow here. 20 blocks give 960; -10 or
  // fewer give 0 after the clamp below.
  const int64_t upper = (int64_t{axis.blocks} + kMapMarginBlocks) * kBlockPixels;
  return {axis.screenExtent,
          kMapMarginBlocks,
          axis.blocks + 2 * kMapMarginBlocks,
          kMapMarginPixels,
          static_cast<int32_t>(std::max<int64_t>(upper, 0)),
          int64_t{axis.pixelSize} + 2 * kMapMarginPixels,
          axis.scrollMode,
          axis.autoScrollSpeed,
          axis.lowLimitOn,
          axis.lowLimit,
          axis.highLimitOn,
          axis.highLimit};
}

}  // namespace

int32_t SubStepsForLevel(int32_t level) {
  // Level 10 gives 10 sub-steps, 11 drops to 1, 19 gives 9 and 20 gives 20 again.
  if (IsFastLevel(level)) return level - 10;
  return std::clamp(level, 1, kMaxSubStepsPerFrame);
}

void cStage::SetHitLevel(int32_t level) {
  HitLevel = level;
  const int32_t subSteps = SubStepsForLevel(level);
  SubStepsPerFrame = subSteps;
  SubStepsPerFrameF = subSteps;
  SubStepsPerTenth = kSubStepsPerTenthPerSubStep * subSteps;
  SubStepsSquared = SubStepsPerFrameF * SubStepsPerFrameF;
  // Level 12 runs 2 sub-steps under a limit of 60, so 30 pixels per sub-step; ordinary levels
  // within the clamp get 6.
  SpeedLimit = kSpeedLimitPerSubStep * (IsFastLevel(level) ? 10.0 : SubStepsPerFrameF);
  MaxSpeedPerStep = SpeedLimit / SubStepsPerFrameF;
  AirborneSteps = kAirborneStepsPerSubStep * subSteps;
  // Gravity must be set before this call, because its per-step value is derived here.
  GravityPerStep = Gravity / SubStepsSquared;
}

int64_t BlockMapStride(int32_t width) {
  // Width 20 makes 40 with the margins and gives 64; width 44 makes exactly 64 and stays there.
  return static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(width) + 2 * kMapMarginBlocks));
}

std::vector<uint8_t> CollisionSchedule(int32_t subSteps, int32_t checksPerFrame) {
  const int32_t steps = std::max(subSteps, 1);
  const int32_t checks = std::clamp(checksPerFrame, 0, kMaxCollisionChecks);
  std::vector<uint8_t> flags(static_cast<size_t>(steps), checks == 0 ? 1 : 0);
  if (checks == 0) return flags;
  const double step = static_cast<double>(steps) / checks;
  int32_t marked = 0;
  // Counts visits, not distinct flags: 2 sub-steps with 5 checks advance by 0.4 and visit 0, 0, 0,
  // 1, 1.
  for (double at = 0.0; DoubleToInt(at) < steps; at += step, ++marked) flags[static_cast<size_t>(DoubleToInt(at))] = 1;
  if (marked < checks) flags.back() = 1;
  return flags;
}

bool IsBeyondRemovalRange(const cIntSet8& range, const ObjectBox& box, ScreenOrigin screen, const cStage& stage) {
  const int32_t left = DoubleToInt(screen.x - MarginPixels(range.LeftMargin));
  const int32_t right = DoubleToInt(screen.x + kScreenWidth + MarginPixels(range.RightMargin));
  const int32_t top = DoubleToInt(screen.y - MarginPixels(range.TopMargin));
  const int32_t bottom = DoubleToInt(screen.y + kScreenHeight + MarginPixels(range.BottomMargin));
  if ((range.LeftOn != 0 && box.x2 <= left) || (range.RightOn != 0 && box.x1 >= right) ||
      (range.BottomOn != 0 && box.y1 >= bottom) || (range.TopOn != 0 && box.y2 <= top))
    return true;
  const double mapRight = static_cast<double>(stage.PixelWidth) + 2 * kMapMarginPixels;
  const double mapBottom = static_cast<double>(stage.PixelHeight) + 2 * kMapMarginPixels;
  // This test ignores the range's side switches. A 640-pixel-wide stage has a 1280-pixel map, so
  // x2 of 1279, the last column, already counts.
  return box.x1 <= 0 || box.x2 >= mapRight - 1 || box.y1 <= 0 || box.y2 >= mapBottom - 1;
}

ScrollAxisSetup HorizontalScrollAxis(const cStage& stage) {
  return AxisFrom({kScreenWidth, stage.Width, stage.PixelWidth, stage.ScrollModeX, stage.AutoScrollSpeedX,
                   stage.ScrollLimitLeftOn, stage.ScrollLimitLeft, stage.ScrollLimitRightOn, stage.ScrollLimitRight});
}

ScrollAxisSetup VerticalScrollAxis(const cStage& stage) {
  return AxisFrom({kScreenHeight, stage.Height, stage.PixelHeight, stage.ScrollModeY, stage.AutoScrollSpeedY,
                   stage.ScrollLimitTopOn, stage.ScrollLimitTop, stage.ScrollLimitBottomOn, stage.ScrollLimitBottom});
}
