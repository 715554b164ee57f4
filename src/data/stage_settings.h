#pragma once
// What a stage's settings mean to the game world: the hit level and the
// per-sub-step values derived from it, the collision schedule of a frame,
// the off-screen removal test and the numbers of the two scroll axes. The
// other settings are plain fields of cStage that their users read.
//
// Units: a frame runs SubStepsPerFrame sub-steps; a block is 32 pixels; the
// screen is 640 x 480 pixels; speeds per frame become speed /
// SubStepsPerFrameF per sub-step, accelerations a / SubStepsSquared.
//
// The hit level L gives b sub-steps per frame: b = L - 10 for L from 11 to
// 19 (the speed limit of level 10 with fewer sub-steps), else b = L; a
// level of 0 or below gives 1 sub-step and b is at most
// kMaxSubStepsPerFrame, so a damaged file can neither divide by zero nor
// make a frame endless. The speed limit is 60 pixels per frame for levels
// 11 to 19, else 6 b.

#include <cstdint>
#include <vector>

#include "data/stage.h"

constexpr int32_t kBlockPixels = 32;
// Blocks of margin the block map adds around the stage on every side.
constexpr int32_t kMapMarginBlocks = 10;
constexpr int32_t kMapMarginPixels = kMapMarginBlocks * kBlockPixels;
constexpr int32_t kMaxSubStepsPerFrame = 100;
// The most sub-steps per frame in which shots are tested against characters.
constexpr int32_t kMaxCollisionChecks = 5;

// The sub-steps per frame of hit level `level`.
int32_t SubStepsForLevel(int32_t level);

// The row stride of the block map of a stage `width` blocks wide (0 to
// kMaxStageSide): the smallest power of two not below the width with both
// margins.
int64_t BlockMapStride(int32_t width);

// One flag per sub-step of a frame, 1 where shots are tested against
// characters. `checksPerFrame` 0 marks every sub-step; 1 to 5 mark that
// many, spread evenly from the first (when there are fewer sub-steps, the
// same ones more than once). A count outside 0..5 is taken as the nearest
// of them; fewer than 1 sub-step as 1.
std::vector<uint8_t> CollisionSchedule(int32_t subSteps, int32_t checksPerFrame);

// An object's box in map pixels, both corners included.
struct ObjectBox {
  double x1;
  double y1;
  double x2;
  double y2;
};

// Whether two boxes share a pixel; boxes whose edges touch do.
inline bool BoxesOverlap(const ObjectBox& a, const ObjectBox& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// The screen's top-left corner in map pixels (the scroll position).
struct ScreenOrigin {
  double x;
  double y;
};

// True when an object with `box` has left play: it lies more than the
// margin beyond an enabled side of the screen (the screen-side values
// truncated to whole pixels), or it touches the edge of the map (0 and
// PixelWidth or PixelHeight with both margins). Whether the test runs for an object at
// all (its kind, whether it is on the screen) is the caller's rule.
bool IsBeyondRemovalRange(const cIntSet8& range, const ObjectBox& box, ScreenOrigin screen, const cStage& stage);

// The numbers a scroll axis is set up from at stage start.
struct ScrollAxisSetup {
  int32_t screenExtent;  // pixels of the screen along the axis
  int32_t marginBlocks;
  int32_t mapBlocks;   // the stage with both margins
  int32_t lowerBound;  // the screen shows nothing before this pixel
  int32_t upperBound;  // nor after this one; 0 for a negative stage size
  int64_t outerBound;  // objects may move up to this pixel
  int32_t scrollMode;  // 0 follows the hero, 1 auto-scroll
  int32_t autoScrollSpeed;  // tenths of a pixel per frame
  int32_t lowLimitOn;       // scroll limits in blocks of the stage
  int32_t lowLimit;
  int32_t highLimitOn;
  int32_t highLimit;
};

ScrollAxisSetup HorizontalScrollAxis(const cStage& stage);
ScrollAxisSetup VerticalScrollAxis(const cStage& stage);
