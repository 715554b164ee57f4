/*
 * Manages a game object's life cycle and its direct state changes: copying, readying for flows,
 * placing, hit box A, and HP and SP. Links to other objects are released before the lists that
 * record them are overwritten, both in InitFlows and when a non-temporary object is copied into.
 * Placing shifts the position box by a difference and then calls OnMoveX or OnMoveY for the
 * follow-ups. HP and SP gains are cut to the room left before a gauge shows them.
 */
#include "world/game_obj.h"

#include <algorithm>
#include <cstdint>

#include "data/stage_settings.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "world/play_field.h"
#include "world/units.h"

namespace {

// The width of a gauge bar for a value: 50 pixels at the maximum.
constexpr int32_t kGaugeFrames = 120;
constexpr int32_t kGaugeShrinkFrames = 60;

// With value 30, maximum 120 and delta -60, the bar is 12 pixels, the change -25 and the shrink
// about -0.42 a frame. The 64-bit product keeps large values from overflowing.
void StartGauge(cGauge& gauge, int32_t value, int32_t maximum, int32_t delta) {
  if (delta == 0 || maximum <= 0) return;
  gauge.timer = kGaugeFrames;
  gauge.bar = static_cast<int32_t>(int64_t{value} * kGaugeWidth / maximum);
  gauge.change = static_cast<double>(delta) * kGaugeWidth / maximum;
  gauge.shrink = gauge.change / kGaugeShrinkFrames;
}

// A gain cut to what is missing up to the maximum; a loss as it is.
int32_t CutGain(int32_t value, int32_t delta, int32_t maximum) {
  if (delta <= 0) return delta;
  // A value already above its maximum makes this negative, which turns a gain into a loss: 120 of
  // 100 with a gain of 5 gives -20. The lower bound keeps the result within 32 bits.
  const int64_t missing = std::max<int64_t>(int64_t{maximum} - value, INT32_MIN);
  return static_cast<int32_t>(std::min<int64_t>(delta, missing));
}

// `value` kept within 0..maximum (0 for a maximum below 0).
int32_t Within(int64_t value, int32_t maximum) {
  return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(value, maximum), 0));
}

}  // namespace

cGameObj::cGameObj() { m_Def.Clear(); }

// The default constructor runs first so that the flags CopyGameObj preserves have their defaults;
// a copy made from a temporary copy is therefore not temporary itself.
cGameObj::cGameObj(const cGameObj& source) : cGameObj() { CopyGameObj(source); }

cGameObj& cGameObj::operator=(const cGameObj& source) {
  CopyGameObj(source);
  return *this;
}

cGameObj::~cGameObj() {
  if (m_bTempCopy != 0) return;
  RemoveRelations();
  if (PlayScene != nullptr) PlayScene->ForgetObject(*this);
}

void cGameObj::CopyGameObj(const cGameObj& source) {
  if (&source == this) return;
  const int32_t tempCopy = m_bTempCopy;
  const int32_t gravityOff = m_bGravityOff;
  const int32_t flowPassDepth = m_nFlowPassDepth;
  // This has to come before the assignment, which replaces the lists naming the objects linked to
  // this one.
  if (tempCopy == 0) RemoveRelations();
  cGameObjMembers::operator=(source);
  m_bTempCopy = tempCopy;
  m_bGravityOff = gravityOff;
  m_nFlowPassDepth = flowPassDepth;
  BindFlowRuns();
  LinkCopiedTargets();
}

void cGameObj::ReCenterY(int32_t newFactor, int32_t oldFactor) {
  const int64_t change = int64_t{newFactor} - oldFactor;
  // Compat261 keeps the box's bottom in place, otherwise the picture's.
  const int32_t kept = SystemData.Compat261 != 0 ? m_nBaseHeight : m_nBasePicHeight - m_nBasePicOfsY;
  // Going from factor 1 to 3 with 32 kept pixels moves the top up by 64, which offsets the growth
  // in height.
  m_Box.y1 -= static_cast<double>(change) * kept;
  OnMoveY();
}

void cGameObj::SetCenterX(int32_t cx) {
  // The centre is measured in screen pixels while the box is in stage pixels, so only the
  // difference is applied: left 100 and width 32 give 116, and a cx of 150 moves the box by 34.
  // The screen box must be current when this is called.
  const int32_t middle = m_rcScreen.left + (m_nPicWidth >> 1);
  m_Box.x1 += static_cast<double>(int64_t{cx} - middle);
  OnMoveX();
}

void cGameObj::SetCenterY(int32_t cy) {
  const int32_t middle = m_rcScreen.top + (m_nPicHeight >> 1);
  m_Box.y1 += static_cast<double>(int64_t{cy} - middle);
  OnMoveY();
}

void cGameObj::SetCenter(int32_t cx, int32_t cy) {
  SetCenterX(cx);
  SetCenterY(cy);
}

void cGameObj::SetCenterXStop(int32_t cx, cFlowCmdRun& entry) {
  SetCenterX(cx);
  // Both velocities are cleared even though only x was placed.
  entry.m_dVelX = entry.m_dVelY = 0;
}

void cGameObj::SetCenterYStop(int32_t cy, cFlowCmdRun& entry) {
  SetCenterY(cy);
  entry.m_dVelX = entry.m_dVelY = 0;
}

void cGameObj::SetCenterStop(int32_t cx, int32_t cy, cFlowCmdRun& entry) {
  SetCenter(cx, cy);
  entry.m_dVelX = entry.m_dVelY = 0;
}

void cGameObj::InitFlows(const cCharaDef* definition, double startX, double startY, int16_t clone) {
  m_nClone = clone;
  m_dStartX = startX;
  m_dStartY = startY;
  // The links must go while the target slots still hold their pointers; the next line empties
  // them.
  RemoveRelations();
  m_Targets.assign(kTargetSlots, nullptr);
  m_RunningIds.assign(kFlowIdEntries, 0);
  m_EndedIds.assign(kFlowIdEntries, 0);
  m_StartedIds.assign(kFlowIdEntries, 0);
  m_bIdsEnded = m_bFlowDeletePending = 0;
  m_dKnockX = m_dKnockY = m_dPrevKnockY = 0;
  m_bKnockedBack = 0;
  m_bGravityOff = 0;
  m_nLastWall = -1;
  m_bAirborne = 1;
  m_bJumpLocked = m_bJumping = m_bCeilingBumped = 0;
  m_nAirSteps = m_nSavedJumpState = 0;
  m_bContactLeft = m_bContactRight = m_bContactTop = m_bContactBottom = m_bPushedAside = 0;
  m_bRiding = m_nRidingId = 0;
  m_RidingBox = {};
  m_nCrushGrace = 0;
  m_bDefeated = 0;
  m_nCellUnder = m_nLandedCell = kNoCell;
  m_nHP = m_nSP = 0;
  m_HPGauge = m_SPGauge = {};
  m_Vars.assign(kCharaVars, 0);
  // Without a definition the object keeps the one it has, but its HP and SP stay 0.
  if (definition != nullptr) {
    m_Def = *definition;
    m_nHP = m_Def.maxHP;
    m_nSP = m_Def.maxSP;
  }
  m_bRemove = 0;
  m_bScrollSync = m_Def.autoScrollSync;
  m_nSightRange = HblToDot(m_Def.sightRange);
  m_dDecel = PercentPerStep(m_Def.stopEase);
  m_CharaEffect = {};
  if (m_Def.startEffect != 0) m_CharaEffect.Start(m_Def.startEffect, m_Def.startEffectMode, m_Def.startEffectFlag);
  m_nInvincible = 0;
  m_RecentHits.clear();
  m_SubAnimes.clear();
  SetAnimeSet(m_Def.animeSet, 1);
  m_bActsForParent = 0;
  m_cParentFlow = 0;
}

// With picture offsets of 0, a 20 x 28 box gets x offset 6, and y offset 4 on the feet or 2 when
// centred.
void cGameObj::SetHitBoxA(int32_t feetAligned, int32_t w, int32_t h) {
  m_HitA.ofsX = 16 - m_nPicOfsX - (w >> 1);
  m_HitA.ofsY = feetAligned != 0 ? 32 - m_nPicOfsY - h : 16 - m_nPicOfsY - (h >> 1);
  m_HitA.width = w;
  m_HitA.height = h;
  m_HitA.baseOfsX = m_HitA.ofsX;
  m_HitA.baseOfsY = m_HitA.ofsY;
  m_HitA.baseWidth = w;
  m_HitA.baseHeight = h;
}

void cGameObj::SetHitBoxAByChoice(const cHitBoxSizes& sizes) {
  static constexpr cBoxSize kBlockBox = {kBlockPixels, kBlockPixels, 0};
  const cBoxSize* chosen[] = {m_bFlying != 0 ? &sizes.flyingBody : &sizes.body, &sizes.shot, &sizes.shotHit};
  const int8_t choice = m_Def.hitBoxMode;
  // The range test also catches negative choices, so the array is never indexed outside its three
  // entries.
  const cBoxSize& size = choice >= 0 && choice < 3 ? *chosen[choice] : kBlockBox;
  SetHitBoxA(size.feetAligned, size.width, size.height);
}

int32_t cGameObj::ChangeHP(int32_t delta, int32_t forced, int32_t showGauge) {
  if (forced == 0 && delta <= 0 && m_Def.invincible != 0) return 0;
  delta = CutGain(m_nHP, delta, m_Def.maxHP);
  m_nHP = Within(int64_t{m_nHP} + delta, m_Def.maxHP);
  // Reaching 0 returns before the gauge starts and does nothing else here; acting on the 1 is left
  // to the caller.
  if (m_nHP == 0) return 1;
  if (showGauge != 0) StartHPGauge(delta);
  return 0;
}

int32_t cGameObj::ChangeSP(int32_t delta, int32_t showGauge) {
  delta = CutGain(m_nSP, delta, m_Def.maxSP);
  m_nSP = Within(int64_t{m_nSP} + delta, m_Def.maxSP);
  // SP that has run out still returns 0, since the test looks at the maximum and not at what is
  // left.
  if (m_Def.maxSP < 1) return 1;
  if (showGauge != 0) StartSPGauge(delta);
  return 0;
}

void cGameObj::StartHPGauge(int32_t delta) { StartGauge(m_HPGauge, m_nHP, m_Def.maxHP, delta); }

void cGameObj::StartSPGauge(int32_t delta) { StartGauge(m_SPGauge, m_nSP, m_Def.maxSP, delta); }
