// The guides of the distance conditions: the lines or the circle that show
// how far a character's range reaches, in one of eight colours cycling
// through four shades.

#include <algorithm>

#include "data/condition.h"
#include "support/process_state.h"
#include "data/system_data.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_state.h"
#include "support/screen_size.h"
#include "world/chara_conditions.h"
#include "world/chara_draw.h"
#include "world/game_obj.h"
#include "world/picture_choice.h"
#include "world/play_field.h"

namespace {

constexpr int32_t kGuideColours[8] = {208, 212, 216, 220, 224, 228, 232, 236};
constexpr int32_t kCounterEnd = 32;
// Drawn by DirectDraw, a circle this large or larger is a circle of radius
// 64 drawn into the work sheet and stretched.
constexpr int32_t kLargeCircle = 65;
constexpr int32_t kWorkCircle = 64;
// Lines and circles farther out than this are off the view in any case.
constexpr int64_t kFarthest = 1 << 20;

enum : int8_t { kGuideHidden = 0, kGuideShown = 1, kGuideEditorOnly = 2 };
constexpr int8_t kShapeCircle = 6;

// While the 8-bit palette cycles its own colours, the guides take the
// palette's shades instead of the counter's.
bool PaletteCycles() { return lpDDCon != nullptr && DDColorBits == 8 && SystemData.bColourCycle != 0; }

bool GuideShown(int8_t mode) {
  return mode == kGuideShown || (mode == kGuideEditorOnly && bFromEditor != 0);
}

int32_t Clip(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -kFarthest, kFarthest)); }

// The living characters on screen, in group order.
template <typename Visit>
void ForEachGuidedChara(Visit visit) {
  for (cCheckedList<cGameObj*>& group : PlayScene->m_GroupList)
    for (cGameObj* object : group)
      if (object != nullptr && object->m_bDefeated == 0 && object->m_bOnScreen != 0) visit(*object);
}

template <typename Visit>
void ForEachDistanceCond(const std::vector<cCond>& conditions, Visit visit) {
  for (const cCond& condition : conditions)
    if (condition.kind == kCondDistance) visit(condition);
}

}  // namespace

int32_t cGameObj::DrawRangeGuide(DDSURFACEDATA* target, const cCond& condition, int32_t counter) {
  if (!GuideShown(condition.leftKind)) return 0;
  if (m_bDefeated != 0 && condition.rightKind == 0) return 0;
  if (m_Def.transparent != 0 && condition.rightSubject == 0) return 0;
  const int64_t distance = int64_t{condition.value} * 16 + condition.rightIndex;
  DWORD colour = static_cast<DWORD>(kGuideColours[condition.item & 7]);
  if (!PaletteCycles()) colour += static_cast<DWORD>(counter >> 3);

  if (condition.shape == kShapeCircle) {
    const int32_t cx = m_rcScreen.left + (m_nPicWidth >> 1), cy = m_rcScreen.top + (m_nPicHeight >> 1);
    const int32_t radius = Clip(distance);
    DDSURFACEDATA* work = ObjectSheets.lpWork;
    if (radius >= kLargeCircle && lpDDCon != nullptr && work != nullptr) {
      const int32_t side = 2 * kWorkCircle + 1;
      FillTransparent(work, 0, 0, side, side);
      DDCircle(work, kWorkCircle, kWorkCircle, kWorkCircle, colour);
      DDStretchBlt(target, cx - radius, cy - radius, 2 * radius, 2 * radius, work, 0, 0, side, side, 1);
    } else {
      DDCircle(target, cx, cy, radius, colour);
    }
    return 1;
  }
  if (condition.shape < 0 || condition.shape > kShapeCircle) return 0;
  const bool vertical = condition.shape >= 3;
  const auto [before, after] = RangeReach(condition.shape % 3, m_nFacing, distance);
  const bool whole = condition.shape % 3 == kRangeBothSides;
  if (vertical) {
    const cRangeSpan span = RangeInterval(m_rcScreen.top, m_nPicHeight, before, after, whole);
    DDFillRect(target, 0, Clip(span.low), kScreenWidth, 1, colour);
    DDFillRect(target, 0, Clip(span.high), kScreenWidth, 1, colour);
  } else {
    const cRangeSpan span = RangeInterval(m_rcScreen.left, m_nPicWidth, before, after, whole);
    DDFillRect(target, Clip(span.low), 0, 1, kScreenHeight, colour);
    DDFillRect(target, Clip(span.high), 0, 1, kScreenHeight, colour);
  }
  return 1;
}

void StepRangeGuides() {
  if (!PaletteCycles()) RangeGuideCounter = (RangeGuideCounter + 1) % kCounterEnd;
}

void DrawRangeGuides(DDSURFACEDATA* target) {
  const int32_t counter = RangeGuideCounter;
  DDBeginFill();
  ForEachGuidedChara([&](cGameObj& chara) {
    if (chara.m_Def.condOnce != 0 && chara.m_bActivated != 0) return;
    ForEachDistanceCond(chara.m_Def.conditions,
                        [&](const cCond& condition) { chara.DrawRangeGuide(target, condition, counter); });
  });
  DDEndFill();
  DDBeginFill();
  ForEachGuidedChara([&](cGameObj& chara) {
    for (const cFlow& flow : chara.m_Def.flows) {
      if (flow.condOnce != 0 && chara.m_bActivated != 0) continue;
      ForEachDistanceCond(flow.conditions,
                          [&](const cCond& condition) { chara.DrawRangeGuide(target, condition, counter); });
    }
  });
  DDEndFill();
}
