#include <cmath>

#include "data/effect_templates.h"

namespace {

const cCheckedVector<cScreenEffect>& ScreenTemplates(bool reversedHalf) {
  return reversedHalf ? ScrEffectRev : ScrEffectFwd;
}

}  // namespace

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
  const bool reversedHalf = mode == EffectPlayReverse;
  const cCheckedVector<cScreenEffect>& templates = ScreenTemplates(reversedHalf);
  // Before the databases are loaded there is no template to run.
  if (templates.empty()) {
    *this = cScreenEffect{};
    return;
  }
  CopyFrom(templates[n]);
  reversed = reversedHalf ? 1 : 0;
  effectNumber = n;
  playMode = mode;
  startCounter = 0;
  repeat = repeatRun;
}

void cScreenEffect::Restart() {
  if (playMode == EffectPlayRoundTrip) reversed ^= 1;
  const cCheckedVector<cScreenEffect>& templates = ScreenTemplates(reversed == 1);
  if (!templates.empty()) CopyFrom(templates[effectNumber]);
  startCounter = 0;
}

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
