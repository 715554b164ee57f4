/*
 * Keeps a player's character in step with its definition, its flying state and the scrolling view.
 * Setup builds the state once, and ChangeFlyMode later recomputes the sizes that the hit boxes and
 * overlays derive from. In each sub-step RunFlows goes first and may change speed or flying mode;
 * MoveX and MoveY then turn speed into position, and each moves the camera along its axis before
 * clamping the hero. UpdateScreenRect combines the resulting position and scroll into pixel
 * coordinates. The scroll axes belong to PlayScene and are shared, so moving the hero also moves
 * the view.
 */
#include "world/hero.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/stage.h"
#include "data/stage_settings.h"
#include "data/system_data.h"
#include "input/input_state.h"
#include "platform/screen_size.h"
#include "support/double_to_int.h"
#include "world/flow_update_local.h"
#include "world/item.h"
#include "world/play_field.h"
#include "world/units.h"

namespace {

// Frames the crush test spares the hero after its flying state changed.
constexpr int32_t kFlightChangeGrace = 2;
// The deceleration base of the sliding blocks, per frame.
constexpr double kSpecialDecelPerFrame = 4.0;
// The special-block effect that scales the sliding.
constexpr int32_t kSpecialSlide = 3;

// Overlay colours 0..7 as palette numbers; each steps through the next
// three entries as its counter runs.
constexpr std::array<int32_t, 8> kAreaPalettes = {208, 212, 216, 220, 224, 228, 232, 236};

// The view position that centres `length` pixels at `position` on an axis
// of `extent` pixels, kept within the axis's scroll limits.
double CameraPosition(const cScrollAxis& axis, double position, int32_t length, int32_t extent) {
  // For a 32-pixel hero at 1000 in a 640-pixel view this gives 1000 - (320 - 16) = 696. With an
  // upper limit of 1280 the view would end at 1336, so the scroll is pulled back to 640.
  double scroll = position - ((extent >> 1) - (length >> 1));
  if (axis.m_nMin > scroll)
    scroll = axis.m_nMin;
  else if (axis.m_nMax <= scroll + extent)
    scroll = axis.m_nMax - extent;
  return scroll;
}

// A view edge of the box at `position` whose picture starts `picOfs`
// before it: while the screen scrolls by itself both are truncated apart.
int32_t ScreenEdge(double position, double scroll, int32_t picOfs, bool autoScrolls) {
  // The two roundings can differ by a pixel: position 10.6 and scroll 3.9 give 10 - 3 = 7 when
  // truncated apart, but 6.7 becomes 6 when subtracted first. The 64-bit type keeps the difference
  // of two 32-bit values from overflowing.
  const int64_t edge = autoScrolls ? int64_t{DoubleToInt(position)} - DoubleToInt(scroll)
                                   : int64_t{DoubleToInt(position - scroll)};
  return static_cast<int32_t>(edge - picOfs);
}

}  // namespace

void cHero::Setup(int32_t id, const cCharaDef& definition, double x, double y) {
  InitFlows(&definition, x, y, 0);
  // Negative factors become 1 as well. The factor multiplies sizes and offsets, so 0 would
  // collapse the boxes.
  if (m_Def.giantFactor <= 0) m_Def.giantFactor = 1;
  // Cleared before GetHitSize, which reads it to choose the walking or flying size; ChangeFlyMode
  // also compares against it below.
  m_bFlying = 0;
  int32_t ofsX = 0;
  int32_t ofsY = 0;
  int32_t w = 0;
  int32_t h = 0;
  GetHitSize(ofsX, ofsY, w, h);
  Init(id, m_Def.controller, m_Def.playerNo, m_Def.group, m_Def.graphicNo, nullptr, 0, ofsX, ofsY, w, h, kBlockPixels,
       kBlockPixels, 1, 0, 0);
  m_pInput = &PadInput[m_Def.playerNo];
  // No rescale here: the boxes stay at base size until SetGiant is given the factor on the next
  // line.
  ChangeFlyMode(m_Def.flying, 0);
  SetGiant(m_Def.giantFactor, 1);
  m_nFacing = m_nPrevFacing = m_Def.initialFacing;
  m_bCeilingBumped = 0;
  m_bNoJump = 0;
  m_bActs = 0;
  m_nJumpHold = 0;
  m_nSpecialKind = 0;
  m_dSpecialStrength = 0;
  m_nSpecialSteps = 0;
  m_nItemBlockCounter = 0;
  m_bJumpReady = 1;
  m_dSpecialDecelBase = kSpecialDecelPerFrame / Stage.SubStepsPerFrameF;
  // ChangeFlyMode already built the overlays, but before SetGiant; they hold copies of the box
  // sizes and must be taken again.
  RebuildAreas();
  m_TakenItems.clear();
  LoadFlows(m_Def.flows, 0, -1);
}

void cHero::GetHitSize(int32_t& ofsX, int32_t& ofsY, int32_t& width, int32_t& height) const {
  const bool flying = m_bFlying != 0;
  const cBoxSize size = flying ? cBoxSize{Stage.HeroFlyBlockW, Stage.HeroFlyBlockH, Stage.HeroFlyBlockAlign}
                                : cBoxSize{Stage.HeroBlockW, Stage.HeroBlockH, Stage.HeroBlockAlign};
  width = size.width;
  height = size.height;
  ofsX = size.CellOffsetX();
  ofsY = size.CellOffsetY();
}

void cHero::ChangeFlyMode(int32_t mode, int32_t rescale) {
  const int32_t wasFlying = m_bFlying;
  m_Def.flying = static_cast<int8_t>(mode);
  SetFlyMode(mode);
  // The grace depends on the actual flying state, so setting a mode that leaves m_bFlying
  // unchanged grants none.
  if (m_bFlying != wasFlying) m_nCrushGrace = kFlightChangeGrace;
  if (wasFlying != 0 && m_bFlying == 0) m_dVX = m_dVY = m_dAccelX = m_dAccelY = 0;

  int32_t ofsX = 0;
  int32_t ofsY = 0;
  int32_t w = 0;
  int32_t h = 0;
  // Must follow SetFlyMode, because the size is chosen by the new m_bFlying.
  GetHitSize(ofsX, ofsY, w, h);
  // Current and base sizes both restart unscaled, and the factor below multiplies just the current
  // ones. Repeated calls therefore don't compound: a width of 32 with factor 2 gives 64 every
  // time, with the base still 32.
  m_nWidth = m_nBaseWidth = w;
  m_nHeight = m_nBaseHeight = h;
  m_nPicOfsX = m_nBasePicOfsX = ofsX;
  m_nPicOfsY = m_nBasePicOfsY = ofsY;
  m_nPicWidth = m_nBasePicWidth = kBlockPixels;
  m_nPicHeight = m_nBasePicHeight = kBlockPixels;
  SetHitBoxAByChoice({{Stage.HeroCharaW, Stage.HeroCharaH, Stage.HeroCharaAlign},
                      {Stage.HeroFlyCharaW, Stage.HeroFlyCharaH, Stage.HeroFlyCharaAlign},
                      {Stage.HeroShotW, Stage.HeroShotH, 0},
                      {Stage.HeroShotHitW, Stage.HeroShotHitH, 0}});
  m_HitB.SetCentred(Stage.HeroShotW, Stage.HeroShotH, ofsX, ofsY);
  m_HitC.SetCentred(Stage.HeroItemW, Stage.HeroItemH, ofsX, ofsY);
  if (rescale != 0) {
    const int32_t factor = m_Def.giantFactor;
    m_nWidth *= factor;
    m_nHeight *= factor;
    m_nPicOfsX *= factor;
    m_nPicOfsY *= factor;
    m_nPicWidth *= factor;
    m_nPicHeight *= factor;
    ScaleHitBoxes(factor);
  }
  RebuildAreas();
}

void cHero::RebuildAreas() {
  const auto area = [](int32_t type, int32_t mode, int32_t colour, int32_t w, int32_t h) {
    // The colour choice indexes an 8-entry table; a damaged one wraps.
    return cHeroArea{type, mode, kAreaPalettes[static_cast<size_t>(colour & 7)], 0, 0, w, h, 0};
  };
  m_Areas.clear();
  m_Areas.push_back(area(0, Stage.HeroBodyShow, Stage.HeroBodyColor, m_nWidth, m_nHeight));
  m_Areas.push_back(area(2, Stage.HeroItemBoxShow, Stage.HeroItemBoxColor, m_HitC.width, m_HitC.height));
  m_Areas.push_back(area(1, Stage.HeroCharaBoxShow, Stage.HeroCharaBoxColor, m_HitA.width, m_HitA.height));
  m_Areas.push_back(area(3, Stage.HeroShotBoxShow, Stage.HeroShotBoxColor, m_HitB.width, m_HitB.height));
  // Draw paints in list order, so putting larger areas first keeps a smaller filled box visible on
  // top. Equal areas keep the order they were added in, and the 64-bit product avoids overflow.
  std::stable_sort(m_Areas.begin(), m_Areas.end(), [](const cHeroArea& a, const cHeroArea& b) {
    return int64_t{a.width} * a.height > int64_t{b.width} * b.height;
  });
}

void cHero::ScaleHitBoxes(int32_t factor) {
  m_HitA.Scale(factor);
  m_HitB.Scale(factor);
  m_HitC.Scale(factor);
}

void cHero::UpdateHitBoxX() {
  m_HitA.PlaceX(m_Box.x1);
  m_HitB.PlaceX(m_Box.x1);
  m_HitC.PlaceX(m_Box.x1);
}

void cHero::UpdateHitBoxY() {
  m_HitA.PlaceY(m_Box.y1);
  m_HitB.PlaceY(m_Box.y1);
  m_HitC.PlaceY(m_Box.y1);
}

int32_t cHero::OnMoveX() {
  cScrollAxis& axis = PlayScene->m_ScrollX;
  // The camera moves before the clamp, so a flyer, which is held to the view, is clamped against
  // this sub-step's scroll position.
  if (!axis.AutoScrolls()) axis.m_dPos = CameraPosition(axis, m_Box.x1, m_nWidth, kScreenWidth);
  return ClampX(m_bFlying != 0 ? 0 : 1);
}

int32_t cHero::OnMoveY() {
  cScrollAxis& axis = PlayScene->m_ScrollY;
  if (!axis.AutoScrolls()) axis.m_dPos = CameraPosition(axis, m_Box.y1, m_nHeight, kScreenHeight);
  return ClampY(m_bFlying != 0 ? 0 : 1);
}

void cHero::UpdateScreenRect() {
  const cScrollAxis& axisX = PlayScene->m_ScrollX;
  const cScrollAxis& axisY = PlayScene->m_ScrollY;
  m_rcScreen.left = ScreenEdge(m_Box.x1, axisX.m_dPos, m_nPicOfsX, axisX.AutoScrolls());
  m_rcScreen.top = ScreenEdge(m_Box.y1, axisY.m_dPos, m_nPicOfsY, axisY.AutoScrolls());
  // Right and bottom are inclusive: left 100 with width 32 gives right 131.
  m_rcScreen.right = static_cast<int32_t>(int64_t{m_rcScreen.left} + m_nPicWidth - 1);
  m_rcScreen.bottom = static_cast<int32_t>(int64_t{m_rcScreen.top} + m_nPicHeight - 1);
}

int32_t cHero::MoveX() {
  // Knock-back replaces the speed outright, and acceleration is neither applied nor reduced while
  // it lasts.
  if (m_dKnockX != 0) {
    m_dVX = m_dKnockX;
  } else if (m_dAccelX != 0) {
    Decelerate(m_dAccelX, m_bDecelX);
    // A sliding block scales the slide by its strength.
    if (m_nSpecialKind == kSpecialSlide && m_nSpecialSteps > 0) {
      // Strength 1 changes nothing, more strengthens the acceleration and less weakens it. If
      // SpeedPerStep gives 0.5, strength 0.5 makes the change -0.25; an acceleration of 0.2 would
      // then reach -0.05, and the bound at 0 keeps it from reversing.
      const double change = SpeedPerStep(m_dSpecialDecelBase) * (m_dSpecialStrength - 1);
      if (m_dAccelX > 0)
        m_dAccelX = std::max(m_dAccelX + change, 0.0);
      else
        m_dAccelX = std::min(m_dAccelX - change, 0.0);
    }
    m_dVX += m_dAccelX;
  }
  // Applied after both branches, so knock-back obeys the speed limit too.
  m_dVX = std::clamp(m_dVX, -Stage.MaxSpeedPerStep, Stage.MaxSpeedPerStep);
  m_Box.x1 += m_dVX;
  OnMoveX();
  return 0;
}

int32_t cHero::MoveY() {
  KnockbackYStep();
  if (m_dKnockY == 0 && m_bFlying != 0 && m_dAccelY != 0) {
    Decelerate(m_dAccelY, m_bDecelY);
    m_dVY += m_dAccelY;
  }
  int32_t side = MoveYStep(m_bFlying != 0 ? 0 : 2);
  OnMoveY();
  // The result comes from MoveYStep, not from OnMoveY's clamp. Leaving through the bottom counts
  // as falling out for a walker, while a flyer gets the plain code.
  if (m_bFlying == 0 && (side == kClampBelowStage || side == kClampMapBottom)) side = kMoveFellOut;
  return side;
}

int32_t cHero::RunFlows(int32_t deathOnly) {
  const FlowUpdateScope scope(*this);
  // Compat214: a flyer moves with the scrolling screen whether it is synced
  // or not, a walker never.
  const bool followsScroll = SystemData.Compat214 != 0 ? m_bFlying != 0 : m_bScrollSync != 0;
  BeginFlowUpdate(*this, followsScroll);
  m_bJumpHandled = 0;
  // Defeat here ends the sub-step at once: queued changes stay queued, and neither EndFlowUpdate
  // nor the jump reset runs.
  if (StepFlows(deathOnly) != 0) return 1;
  // Item commands queued changes of the hero's flows while they ran.
  cCheckedVector<cFlowCmd> queued = std::move(m_QueuedFlowChanges);
  m_QueuedFlowChanges.clear();
  for (cFlowCmd& change : queued) ChangeFlows(*this, change, 1);
  EndFlowUpdate(*this);
  // With no jump command in this sub-step, the hold count restarts and a new jump is allowed.
  if (m_bJumpHandled == 0) {
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bCeilingBumped = 0;
  }
  // Tested last, so HP lost through the flows or the queued changes counts in the same sub-step.
  return m_nHP <= 0 ? 1 : 0;
}

int32_t cHero::HasNotTaken(const cItem* item) const {
  // Items are matched by address, not content. An entry that outlived its item could match a new
  // item placed at the same address, which ForgetTaken can prevent.
  return std::ranges::find(m_TakenItems, item) == m_TakenItems.end() ? 1 : 0;
}

void cHero::ForgetTaken(const cItem* item) { m_TakenItems.remove(const_cast<cItem*>(item)); }
