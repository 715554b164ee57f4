#include "data/effect_templates.h"

namespace {

// The template a run in play mode `mode` copies: the reversed one while
// the reversed half runs.
const cCheckedVector<cCharaEffect>& CharaTemplates(bool reversedHalf) {
  return reversedHalf ? CharaEffectRev : CharaEffectFwd;
}

}  // namespace

void cCharaEffect::CopyFrom(const cCharaEffect& from) {
  definition = from.definition;
  startValue = from.startValue;
  endValue = from.endValue;
  current = from.current;
  step = from.step;
  elapsed = from.elapsed;
  duration = from.duration;
  workA = from.workA;
  workB = from.workB;
}

void cCharaEffect::Start(int32_t n, int32_t mode, int32_t repeatRun) {
  const bool reversedHalf = mode == EffectPlayReverse;
  const cCheckedVector<cCharaEffect>& templates = CharaTemplates(reversedHalf);
  // Before the databases are loaded there is no template to run.
  if (templates.empty()) {
    *this = cCharaEffect{};
    return;
  }
  CopyFrom(templates[n]);
  reversed = reversedHalf ? 1 : 0;
  effectNumber = n;
  playMode = mode;
  startCounter = 0;
  repeat = repeatRun;
}

void cCharaEffect::Restart() {
  if (playMode == EffectPlayRoundTrip) reversed ^= 1;
  const cCheckedVector<cCharaEffect>& templates = CharaTemplates(reversed == 1);
  if (!templates.empty()) CopyFrom(templates[effectNumber]);
  startCounter = 0;
}

int32_t cCharaEffect::Step() {
  if (startValue == endValue) {
    elapsed += step;
    if (elapsed <= duration) return 0;
  } else if (startValue > endValue) {
    current -= step;
    if (current >= endValue) return 0;
  } else {
    current += step;
    if (current <= endValue) return 0;
  }
  if (repeat != 0 || (playMode == EffectPlayRoundTrip && reversed == 0)) {
    Restart();
    return 0;
  }
  return 1;
}
