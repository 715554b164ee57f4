#include <cmath>

#include "data/effect_templates.h"
#include "world/effect_run.h"

void cScreenEffect::CopyFrom(const cScreenEffect& from) {
  definition = from.definition;
  current = from.current;
  shakeOffset = from.shakeOffset;
  step = from.step;
  workA = from.workA;
  workB = from.workB;
  timeMode = from.timeMode;
  elapsed = from.elapsed;
  duration = from.duration;
}

void cScreenEffect::Start(int32_t n, int32_t mode, int32_t repeatRun) {
  StartEffectRun(*this, ScrEffectFwd, ScrEffectRev, n, mode, repeatRun);
}

void cScreenEffect::Restart() { RestartEffectRun(*this, ScrEffectFwd, ScrEffectRev); }

int32_t cScreenEffect::Step(int32_t start, int32_t end, double change) {
  // The value is compared truncated toward zero. Truncating as a double
  // keeps an infinite value (a duration of 0) infinite, so such a run ends
  // on its first step instead of reading as INT_MIN and running for ever.
  if (timeMode != 0) {
    elapsed += step;
    if (elapsed <= duration) return 0;
  } else if (end < start) {
    current -= change;
    if (std::trunc(current) >= end) return 0;
  } else {
    current += change;
    if (std::trunc(current) <= end) return 0;
  }
  if (repeat != 0 || (playMode == EffectPlayRoundTrip && reversed == 0)) {
    Restart();
    return 0;
  }
  return 1;
}
