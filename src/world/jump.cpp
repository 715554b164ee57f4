// Jumps: the upward speed that reaches a height when gravity is added
// before every sub-step, and how long the rise lasts. Speeds are negative
// (y grows downward). A stage without gravity (0 or less, which a damaged
// file may hold) has no jump arc: the speed is 0 and the rise lasts no
// step, so no square root of a negative number and no division by zero
// ever reach a position.

#include <algorithm>
#include <cmath>

#include "data/stage.h"
#include "support/double_to_int.h"
#include "support/frame_rate.h"
#include "world/game_obj.h"
#include "world/units.h"

// The hero jumps a little lower than asked, more so the stronger the
// stage's gravity per frame. A negative height gives no jump.
double cGameObj::JumpSpeed(double height) const {
  const double gravity = Stage.GravityPerStep;
  if (!(gravity > 0)) return 0;
  const double radicand = (8 * height + gravity) * gravity;
  if (radicand < 0) return 0;
  const double speed = (-gravity - std::sqrt(radicand)) / 2;
  if (m_nKind != kKindHero) return speed;
  return speed * (0.99 - Stage.Gravity * 0.025);
}

double cGameObj::JumpSpeedHbl(int8_t halfBlocks) const { return JumpSpeed(HblToDot(halfBlocks)); }

int32_t cGameObj::JumpApexTime(double speed) const {
  const double gravity = Stage.GravityPerStep;
  const double steps = Stage.SubStepsPerFrameF;
  if (!(gravity > 0)) return DoubleToInt(steps);
  return DoubleToInt(steps - speed / gravity);
}

// Integer divisions; a stage whose sub-steps are not derived yet counts
// one.
int32_t cGameObj::JumpFrames(int8_t halfBlocks) const {
  const int32_t steps = std::max(Stage.SubStepsPerFrame, 1);
  return JumpApexTime(JumpSpeedHbl(halfBlocks)) / steps / kFramesPerTenth + 1;
}
