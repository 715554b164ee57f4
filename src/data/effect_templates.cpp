#include "data/effect_templates.h"

#include <cmath>
#include <utility>

#include "data/database.h"

namespace {

// Runs are stepped once per frame; time is counted in tenths of a second.
constexpr double kTenthsPerFrame = 1.0 / 6.0;

// The change per frame that takes a value from `from` to `to` in `tenths`
// tenths of a second. A duration of 0 gives an infinite step: the run ends
// on its first step.
double StepPerFrame(int32_t from, int32_t to, int32_t tenths) {
  return std::fabs(static_cast<double>(to) - from) / (static_cast<double>(tenths) * 6.0);
}

template <typename Run>
void BuildRuns(cCheckedVector<Run>& forward, cCheckedVector<Run>& reversedRuns, size_t count) {
  forward.assign(count, Run{});
  reversedRuns.assign(count, Run{});
  for (int n = 0; n < static_cast<int>(count); ++n) {
    forward[n].Prepare(n, false);
    reversedRuns[n].Prepare(n, true);
  }
}

}  // namespace

void cCharaEffect::Prepare(int n, bool reversedForm) {
  effectNumber = n;
  cCharaEffectDef& def = reversedForm ? Database.CharaEffectWork[n] : Database.CharaEffectList[n];
  definition = &def;
  int32_t* p = def.params;
  if (def.kind <= 0 || def.kind >= kCharaEffectKindCount) return;
  if (def.kind == 6 || def.kind == 14) {  // 点滅 and 半透明 count time
    startValue = 0;
    endValue = p[0];
    current = 0;
    duration = p[0];
    step = kTenthsPerFrame;
    workA = 0;
    workB = 0;
  } else {
    duration = p[0];
    if (reversedForm) std::swap(p[1], p[2]);
    startValue = p[1];
    endValue = p[2];
    current = p[1];
    step = StepPerFrame(p[1], p[2], p[0]);
    if (def.kind == 4 || def.kind == 5) workA = 0;
  }
  if (startValue == endValue) {
    step = kTenthsPerFrame;
    elapsed = 0;
  }
}

void cScreenEffect::Prepare(int n, bool reversedForm) {
  effectNumber = n;
  timeMode = 0;
  cScrEffectDef& def = reversedForm ? Database.ScrEffectWork[n] : Database.ScrEffectList[n];
  definition = &def;
  int32_t* p = def.params;
  switch (def.kind) {
    case 1:  // 移動: from (p1, p2) to (p3, p4)
      if (reversedForm) {
        std::swap(p[1], p[3]);
        std::swap(p[2], p[4]);
      }
      current = 0;
      step = kTenthsPerFrame;
      workA = p[1];
      workB = p[2];
      break;
    case 2:  // 振動
    case 3:
      current = 0;
      shakeOffset = 0;
      step = kTenthsPerFrame;
      workA = 0;
      break;
    case 8:  // 点滅
      current = 0;
      step = kTenthsPerFrame;
      workA = 0;
      workB = 0;
      break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:  // value kinds: from p1 to p2
      if (reversedForm) std::swap(p[1], p[2]);
      current = p[1];
      step = StepPerFrame(p[1], p[2], p[0]);
      if (def.kind == 6 || def.kind == 7) workA = 0;
      if (p[1] == p[2]) {
        timeMode = 1;
        step = kTenthsPerFrame;
        elapsed = 0;
        duration = p[0];
      }
      break;
    default:
      break;
  }
}

void BuildCharaEffectRuns(cCheckedVector<cCharaEffect>& forward, cCheckedVector<cCharaEffect>& reversedRuns) {
  BuildRuns(forward, reversedRuns, Database.CharaEffectList.size());
}

void BuildScrEffectRuns(cCheckedVector<cScreenEffect>& forward, cCheckedVector<cScreenEffect>& reversedRuns) {
  BuildRuns(forward, reversedRuns, Database.ScrEffectList.size());
}
