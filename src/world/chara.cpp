#include "world/chara.h"

#include "data/stage.h"
#include "data/stage_settings.h"
#include "data/system_data.h"
#include "sound/sound_requests.h"
#include "world/flow_update_local.h"
#include "world/picture_choice.h"
#include "world/play_field.h"

namespace {

// Idle sequences a character starts with.
constexpr int32_t kStartFlying = 0;
constexpr int32_t kStartWalking = 1;

// Activation ranges (cCharaDef::activationRange): on screen, X only, Y
// only, anywhere.
constexpr int8_t kRangeXOnly = 1;
constexpr int8_t kRangeYOnly = 2;
constexpr int8_t kRangeAnywhere = 3;
// Activation rule under which a character once active stays active.
constexpr int8_t kRuleOnceForGood = 1;

// Frames a jump command given in the air waits for a landing.
constexpr int32_t kJumpWaitFrames = 4;

// Frames of the carried-item icon: hidden up to kIconShownFrom, shown up to
// kIconPeriod.
constexpr int32_t kIconShownFrom = 64;
constexpr int32_t kIconPeriod = 96;

// The collision size of a character by its flying state.
cBoxSize CollisionSize(const cCharaDef& def, int32_t flying) {
  if (def.blockChara != 0) return {kBlockPixels, kBlockPixels, 1};
  if (flying != 0) return {Stage.CharaFlyBlockW, Stage.CharaFlyBlockH, Stage.CharaFlyBlockAlign};
  return {Stage.CharaBlockW, Stage.CharaBlockH, Stage.CharaBlockAlign};
}

}  // namespace

void cChara::Setup(int32_t id, const cCharaDef& definition, const cItem* carried, double x, double y,
                   int16_t clone) {
  InitFlows(&definition, x, y, clone);
  if (m_Def.giantFactor <= 0) m_Def.giantFactor = 1;
  const cBoxSize size = CollisionSize(m_Def, m_Def.flying);
  const int32_t ofsX = size.CellOffsetX();
  const int32_t ofsY = size.CellOffsetY();
  Init(id, m_Def.controller, m_Def.playerNo, m_Def.group, m_Def.graphicNo, nullptr, 0, ofsX, ofsY, size.width,
       size.height, kBlockPixels, kBlockPixels, m_Def.initialFacing, m_Def.flying, clone);
  if (m_Def.blockChara != 0) {
    m_HitA.SetBase(0, 0, 0, 0);
    m_HitB.SetBase(0, 0, kBlockPixels, kBlockPixels);
  } else {
    SetHitBoxAByChoice({{Stage.CharaCharaW, Stage.CharaCharaH, Stage.CharaCharaAlign},
                        {Stage.CharaFlyCharaW, Stage.CharaFlyCharaH, Stage.CharaFlyCharaAlign},
                        {Stage.CharaShotW, Stage.CharaShotH, 0},
                        {Stage.CharaShotHitW, Stage.CharaShotHitH, 0}});
    m_HitB.SetCentred(Stage.CharaShotW, Stage.CharaShotH, ofsX, ofsY);
  }
  SetGiant(m_Def.giantFactor, 1);
  m_bActs = 0;
  m_nIconCounter = 0;
  if (carried != nullptr)
    m_CarriedItem = *carried;
  else
    m_CarriedItem.m_nGraphicNo = 0;
  const int8_t range = m_Def.activationRange;
  m_bRangeXIgnored = range == kRangeYOnly || range == kRangeAnywhere ? 1 : 0;
  m_bRangeYIgnored = range == kRangeXOnly || range == kRangeAnywhere ? 1 : 0;
  m_bHasActed = 0;
  m_Anime.Start(m_bFlying != 0 ? kStartFlying : kStartWalking, 1);
  LoadFlows(m_Def.flows, 0, -1);
}

void cChara::PlaceAtBlock(int32_t bx, int32_t by) {
  const int64_t x = (int64_t{bx} + PlayScene->m_ScrollX.m_nMarginBlocks) * kBlockPixels + m_nBasePicOfsX;
  const int64_t y = (int64_t{by} + PlayScene->m_ScrollY.m_nMarginBlocks) * kBlockPixels + m_nBasePicOfsY;
  m_Box.x1 = static_cast<double>(x) + 0.5;
  m_Box.y1 = static_cast<double>(y);
  ReCenter(m_Def.giantFactor, 1);
  OnMoveX();
  OnMoveY();
}

void cChara::ScaleHitBoxes(int32_t factor) {
  if (m_Def.blockChara != 0) {
    // A block character is hit all over its scaled box.
    for (cHitBox* box : {&m_HitA, &m_HitB}) {
      box->ofsX = box->ofsY = 0;
      box->width = m_nWidth;
      box->height = m_nHeight;
    }
    return;
  }
  m_HitA.Scale(factor);
  m_HitB.Scale(factor);
}

void cChara::UpdateHitBoxX() {
  m_HitA.PlaceX(m_Box.x1);
  m_HitB.PlaceX(m_Box.x1);
}

void cChara::UpdateHitBoxY() {
  m_HitA.PlaceY(m_Box.y1);
  m_HitB.PlaceY(m_Box.y1);
}

int32_t cChara::CheckActivationRange(cCheckedVector<uint8_t>& activeGroups) {
  m_bOnScreen = IsOnScreen() ? 1 : 0;
  // A range that ignores neither axis is the view itself.
  const bool wholeView = m_bRangeXIgnored == 0 && m_bRangeYIgnored == 0;
  m_bActive = (wholeView ? m_bOnScreen != 0 : IsInRange(m_bRangeXIgnored, m_bRangeYIgnored)) ? 1 : 0;
  if (m_bActive != 0 && m_Def.activationGroupOn != 0) activeGroups[m_Def.activationGroup] = 1;
  return m_bActive;
}

int32_t cChara::CheckActive(const cCheckedVector<uint8_t>& activeGroups) {
  const bool groupActive = m_Def.activationGroupOn != 0 && activeGroups[m_Def.activationGroup] != 0;
  // A walker that is jumping, or that has acted and is in the air, falls
  // on wherever it is.
  const bool fallsOn = m_bFlying == 0 && (m_bJumping != 0 || (m_bHasActed != 0 && m_bAirborne != 0));
  if (m_bActive == 0 && !groupActive && !fallsOn) return 0;
  m_bHasActed = 1;
  if (m_Def.activationRule == kRuleOnceForGood) m_bRangeXIgnored = m_bRangeYIgnored = 1;
  UpdateScreenRect();
  return 1;
}

int32_t cChara::RunFlows(int32_t deathOnly) {
  const FlowUpdateScope scope(*this);
  BeginFlowUpdate(*this, SystemData.Compat214 == 0 && m_bScrollSync != 0);
  if (StepFlows(deathOnly) != 0) return 1;
  EndFlowUpdate(*this);
  return m_nHP <= 0 ? 1 : 0;
}

bool cChara::ShowsCarriedItem() const {
  const cItem& item = m_CarriedItem;
  return item.m_bCarried != 0 && m_bOnScreen != 0 && m_Def.transparent == 0 && item.m_Def.hidden == 0;
}

void cChara::StepCarriedIcon() {
  if (ShowsCarriedItem() && ++m_nIconCounter >= kIconPeriod) m_nIconCounter = 0;
}

void cChara::DrawCarriedItem(DDSURFACEDATA* target) const {
  if (!ShowsCarriedItem() || m_nIconCounter < kIconShownFrom) return;
  const cItem& item = m_CarriedItem;
  const int32_t x = m_rcScreen.left + (m_nPicWidth >> 1) - (item.m_nPicWidth >> 2);
  const int32_t y = m_rcScreen.top - (item.m_nPicHeight >> 1);
  DrawObjectIcon(target, x, y, item.m_Def.graphicType, item.m_nGraphicNo, item.m_Anime.GetPattern());
}

int32_t cChara::OnMoveX() { return ClampX(2); }

int32_t cChara::OnMoveY() { return ClampY(2); }

int32_t cChara::MoveX() {
  if (m_dKnockX != 0) {
    m_dVX = m_dKnockX;
  } else if (m_dAccelX != 0) {
    Decelerate(m_dAccelX, m_bDecelX);
    m_dVX += m_dAccelX;
  }
  // The step's clamp is the one OnMoveX makes: a second changes nothing,
  // unless the box is wider than the map and the two disagree.
  const int32_t side = MoveXStep(2);
  if (m_nWidth > PlayAxisX().m_nEdgeExtent) OnMoveX();
  return side == kClampMapEdge ? kMoveRemove : side;
}

int32_t cChara::MoveY() {
  KnockbackYStep();
  if (m_dKnockY == 0 && m_bFlying != 0 && m_dAccelY != 0) {
    Decelerate(m_dAccelY, m_bDecelY);
    m_dVY += m_dAccelY;
  }
  const int32_t side = MoveYStep(2);
  if (m_nHeight > PlayAxisY().m_nEdgeExtent) OnMoveY();
  if (m_bFlying != 0) return side == kClampMapEdge || side == kClampMapBottom ? kMoveRemoveFlyer : side;
  return side == kClampBelowStage || side == kClampMapBottom ? kMoveFellOut : side;
}

void cChara::Jump(cFlowCmdRun& entry) {
  const bool onGround = m_bAirborne == 0 && m_bJumping == 0 && m_bKnockedBack == 0 && m_nAirSteps == 0;
  if (SystemData.Compat749 != 0) {
    // The old rule: a jump starts whenever the character stands while the
    // command lasts.
    if (onGround) StartJump(entry);
    return;
  }
  if (entry.m_bStarted == 0) {
    if (onGround) {
      StartJump(entry);
      return;
    }
    // In the air the command waits four frames for a landing, then ends
    // without a jump. The executor counts the calls before this one.
    if (entry.m_nMoveSteps + 1 < kJumpWaitFrames * Stage.SubStepsPerFrame) return;
    entry.m_bStarted = 1;
  } else if (!IsOnGround()) {
    return;
  }
  m_bJumping = 0;
  m_bKnockedBack = 0;
  entry.m_nRemain = 0;
}

void cChara::StartJump(cFlowCmdRun& entry) {
  entry.m_bStarted = 1;
  PlaySoundEffect(entry.m_pCmd->sound);
  m_dVY = entry.m_dSpeed;
  m_bJumping = 1;
  m_bJumpLocked = 1;
  m_bRiding = 0;
}
