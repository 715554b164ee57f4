/*
 * Answers three kinds of yes-or-no condition for one asking object: a switch value, a state, or a
 * distance. Each check first resolves the subject, and an empty target slot gives false except
 * when the question is whether the target does not exist. A straight range is then worked out in
 * steps: side and facing become a reach, the reach widens the asker's picture into an interval,
 * and that interval is tested for overlap with the subject. Both work from screen rectangles, so
 * these must be refreshed before they are read.
 */
#include "world/chara_conditions.h"

#include <cmath>

#include "data/condition.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

// States of "ステータス条件3".
enum : int8_t {
  kStateFacingLeft = 0,
  kStateFacingRight = 1,
  kStateStanding = 2,
  kStateOnScreen = 3,
  kStateExists = 4,
};

bool IsTargetSubject(int32_t subject) { return subject >= 1 && subject <= 4; }

// Riding counts as standing even while the jumping or airborne flag is set; flying rules it out
// before either is looked at.
bool IsStanding(const cGameObj& object) {
  if (object.m_Def.flying != 0) return false;
  return object.m_bRiding != 0 || (object.m_bJumping == 0 && object.m_bAirborne == 0);
}

// Replays recorded before the subject's screen rectangle was refreshed play
// back the same way.
bool RefreshesSubjectRect() {
  // A version of 0 does not count as old, so the rectangle is still refreshed; versions 1 to 781
  // keep the stale one.
  const uint32_t replayVersion = PlayScene->ReplayVersion();
  return SystemData.Compat782 == 0 && !(replayVersion != 0 && replayVersion <= 781);
}

// The centre of an object's position box in map pixels.
double CentreX(const cObject& object) { return object.m_Box.x1 + object.m_nWidth / 2; }
double CentreY(const cObject& object) { return object.m_Box.y1 + object.m_nHeight / 2; }

}  // namespace

cGameObj* SubjectOf(cGameObj& object, int32_t subject) {
  if (IsTargetSubject(subject)) return object.m_Targets[subject - 1];
  return &object;
}

// With position 100, length 32, before 0 and after 48, the middle is 116 and the result is
// 116..180. With nothing added and `whole` false, it shrinks to the single point 116.
cRangeSpan RangeInterval(int64_t position, int64_t length, int64_t before, int64_t after, bool whole) {
  const int64_t half = length >> 1;
  const int64_t mid = position + half;
  if (whole && before == 0 && after == 0) return {position, mid + half};
  const int64_t low = before == 0 ? mid : position;
  const int64_t high = after == 0 ? mid : mid + half;
  return {low - before, high + after};
}

cRangeReach RangeReach(int32_t side, int32_t facing, int64_t length) {
  const bool frontIsBefore = facing == 0;
  cRangeReach reach{0, 0};
  // Front while facing left, or behind while facing right, reaches toward lower coordinates; the
  // next test is the exact opposite, so a one-sided range sets one field and leaves the other 0.
  if (side == kRangeBothSides || (side == kRangeFront) == frontIsBefore) reach.before = length;
  if (side == kRangeBothSides || (side == kRangeFront) != frontIsBefore) reach.after = length;
  return reach;
}

bool IsInRangeAxis(int32_t position, int32_t length, int32_t subjectLow, int32_t subjectHigh, int32_t subjectOffset,
                   int64_t before, int64_t after, bool whole, bool farEndAtPicture) {
  const cRangeSpan span = RangeInterval(position, length, before, after, whole);
  const int64_t nearEnd = int64_t{subjectLow} + subjectOffset;
  const int64_t farEnd = farEndAtPicture ? subjectHigh : int64_t{subjectHigh} - subjectOffset;
  // Touching ends count as overlap: a span of 116..180 still meets a subject whose near end is
  // 180, but not one at 181.
  return span.low <= farEnd && nearEnd <= span.high;
}

bool cGameObj::CheckSwitchCond(const cCond& condition) {
  int32_t value = 0;
  if (condition.subject == kSubjectSystem) {
    switch (condition.item) {
      case 0: value = Stage.ScrollModeX; break;
      case 1: value = Stage.ScrollModeY; break;
      default: return false;
    }
    return CompareValues(value, condition.index, condition.op);
  }
  const cGameObj* subject = SubjectOf(*this, condition.subject);
  if (subject == nullptr) return false;
  const cCharaDef& def = subject->m_Def;
  switch (condition.item) {
    case 1: value = static_cast<uint8_t>(def.transparent); break;
    case 2: value = def.facingFixed; break;
    case 3: value = def.flying; break;
    case 4: value = def.invincible; break;
    case 5: value = def.giantFactor; break;
    case 6: value = static_cast<uint8_t>(def.autoScrollSync); break;
    default: return false;  // 0 is the vanish switch, which is never stored
  }
  return CompareValues(value, condition.index, condition.op);
}

bool cGameObj::CheckStateCond(const cCond& condition) {
  const bool negate = condition.op == 1;
  const cGameObj* subject = SubjectOf(*this, condition.subject);
  // There is no object to read here, so even negated facing, standing or on-screen tests fail.
  if (subject == nullptr) return condition.item == kStateExists && negate;
  bool answer = false;
  switch (condition.item) {
    case kStateFacingLeft: answer = subject->m_nFacing == 0; break;
    case kStateFacingRight: answer = subject->m_nFacing == 1; break;
    case kStateStanding: answer = IsStanding(*subject); break;
    case kStateOnScreen:
      answer = (subject->m_nKind == kKindHero ? subject->IsOnScreen() : subject->m_bOnScreen) != 0;
      break;
    // A defeated target counts as gone although its slot is still filled; the asking object itself
    // always exists.
    case kStateExists: answer = !IsTargetSubject(condition.subject) || subject->m_bDefeated == 0; break;
    default: break;
  }
  return answer != negate;
}

bool cGameObj::CheckRangeCond(const cCond& condition) {
  cGameObj* subject = nullptr;
  // Unlike in the other two checks, subject 0 means the hero, not the asking object.
  if (condition.subject == 0)
    subject = &Player[0];
  else if (IsTargetSubject(condition.subject))
    subject = m_Targets[condition.subject - 1];
  if (subject == nullptr) return false;
  UpdateScreenRect();
  if (RefreshesSubjectRect()) subject->UpdateScreenRect();

  // Half-blocks and pixels add up: value 3 with rightIndex 5 gives 53 pixels.
  const int64_t length = int64_t{condition.value} * 16 + condition.rightIndex;
  bool within = false;
  if (condition.shape == kShapeCircle) {
    // The circle is measured between position box centres on the map, so neither picture size nor
    // facing matters.
    const double dx = CentreX(*subject) - CentreX(*this);
    const double dy = CentreY(*subject) - CentreY(*this);
    within = std::sqrt(dx * dx + dy * dy) <= static_cast<double>(length);
  } else if (condition.shape >= 0 && condition.shape < kShapeCircle) {
    const bool vertical = condition.shape >= 3;
    // The remainder matches the side constants: shape 4 is vertical with side 1, the front.
    const int32_t side = condition.shape % 3;
    const auto [before, after] = RangeReach(side, m_nFacing, length);
    if (vertical) {
      // A box height of 24 with offset 8 reaches the bottom of a 32-pixel picture, so the far end
      // is not shrunk.
      const bool toFeet = SystemData.Compat733 == 0 && int64_t{subject->m_nHeight} + subject->m_nPicOfsY >=
                                                            subject->m_nPicHeight;
      within = IsInRangeAxis(m_rcScreen.top, m_nPicHeight, subject->m_rcScreen.top, subject->m_rcScreen.bottom,
                             subject->m_nPicOfsY, before, after, side == kRangeBothSides, toFeet);
    } else {
      within = IsInRangeAxis(m_rcScreen.left, m_nPicWidth, subject->m_rcScreen.left, subject->m_rcScreen.right,
                             subject->m_nPicOfsX, before, after, side == kRangeBothSides, false);
    }
  } else {
    return false;
  }
  switch (condition.op) {
    case 0: return within;
    case 1: return !within;
    default: return false;
  }
}
