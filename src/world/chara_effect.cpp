/*
 * Moves one value from its start towards its end by a fixed step per call, or only counts time
 * when the two are equal. Starting and restarting go through the shared run helpers, and Step
 * reports when the run is over.
 */
#include "data/effect_templates.h"
#include "world/effect_run.h"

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
  StartEffectRun(*this, CharaEffectFwd, CharaEffectRev, n, mode, repeatRun);
}

void cCharaEffect::Restart() { RestartEffectRun(*this, CharaEffectFwd, CharaEffectRev); }

int32_t cCharaEffect::Step() {
  if (startValue == endValue) {
    elapsed += step;
    if (elapsed <= duration) return 0;
  } else if (startValue > endValue) {
    current -= step;
    if (current >= endValue) return 0;
  } else {
    current += step;
    // Landing exactly on the end still counts as running: from 0 to 10 by 5, the third step makes
    // 15 and finishes.
    if (current <= endValue) return 0;
  }
  if (repeat != 0 || (playMode == EffectPlayRoundTrip && reversed == 0)) {
    Restart();
    return 0;
  }
  return 1;
}
