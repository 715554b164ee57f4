// Moving objects inside one collision sub-step: velocities capped and
// added, boxes kept in the scroll window, the stage or the map, gravity,
// deceleration, the hero kept inside a view that scrolls by itself, and
// placement on the block grid.

#include <cstdint>

#include "data/stage.h"
#include "data/stage_settings.h"
#include "platform/screen_size.h"
#include "support/double_to_int.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/object.h"
#include "world/play_field.h"

namespace {

// What a clamp did along one axis.
enum class Clamped { kNo, kLow, kHigh };

// Where the span [position, position + size - 1] sticks out of
// [low, high - 1]: before it, beyond it, or neither.
Clamped SticksOut(double position, int32_t size, double low, double high) {
  if (position < low) return Clamped::kLow;
  if (position + size - 1 >= high) return Clamped::kHigh;
  return Clamped::kNo;
}

// Keeps the span inside: raised to low when it starts before it, else
// lowered to high - size when it reaches high.
Clamped ClampSpan(double& position, int32_t size, double low, double high) {
  const Clamped side = SticksOut(position, size, low, high);
  if (side == Clamped::kLow) position = low;
  if (side == Clamped::kHigh) position = high - size;
  return side;
}

// The results of a clamp for the low and the high side of the stage, the
// scroll window and the map's edge; x does not tell the sides apart.
struct SideCodes {
  int32_t stageLow, stageHigh, windowLow, windowHigh, mapLow, mapHigh;
};
constexpr SideCodes kCodesX{2, 2, 1, 1, 3, 3};
constexpr SideCodes kCodesY{2, 5, 1, 4, 3, 6};

int32_t Code(Clamped side, int32_t low, int32_t high) {
  if (side == Clamped::kLow) return low;
  if (side == Clamped::kHigh) return high;
  return 0;
}

int32_t ClampAxis(double& position, int32_t size, const cScrollAxis& axis, int32_t mode, const SideCodes& codes) {
  const auto inWindow = [&] { return SticksOut(position, size, axis.m_nMin, axis.m_nMax); };
  switch (mode) {
    case 0:
      ClampSpan(position, size, axis.m_nMin, axis.m_nMax);
      return 0;
    case 1:
      if (ClampSpan(position, size, axis.m_nBase, axis.m_nStageEnd) != Clamped::kNo) return 0;
      return Code(inWindow(), codes.windowLow, codes.windowHigh);
    case 2: {
      const Clamped edge = ClampSpan(position, size, 0, axis.m_nEdgeExtent);
      if (edge != Clamped::kNo) return Code(edge, codes.mapLow, codes.mapHigh);
      const Clamped stage = SticksOut(position, size, axis.m_nBase, axis.m_nStageEnd);
      if (stage != Clamped::kNo) return Code(stage, codes.stageLow, codes.stageHigh);
      return Code(inWindow(), codes.windowLow, codes.windowHigh);
    }
    default:
      return 0;
  }
}

// The velocity cut to the speed limit per sub-step.
void CapSpeed(double& speed) {
  const double limit = Stage.MaxSpeedPerStep;
  if (speed > limit)
    speed = limit;
  else if (speed < -limit)
    speed = -limit;
}

}  // namespace

int32_t cObject::ClampX(int32_t mode) {
  const int32_t result = ClampAxis(m_Box.x1, m_nWidth, PlayAxisX(), mode, kCodesX);
  m_Box.x2 = m_Box.x1 + m_nWidth - 1;
  UpdateHitBoxX();
  m_Cells.x1 = DoubleToInt(m_Box.x1) >> 5;
  m_Cells.x2 = DoubleToInt(m_Box.x2) >> 5;
  return result;
}

int32_t cObject::ClampY(int32_t mode) {
  const int32_t result = ClampAxis(m_Box.y1, m_nHeight, PlayAxisY(), mode, kCodesY);
  m_Box.y2 = m_Box.y1 + m_nHeight - 1;
  UpdateHitBoxY();
  m_Cells.y1 = DoubleToInt(m_Box.y1) >> 5;
  m_Cells.y2 = DoubleToInt(m_Box.y2) >> 5;
  return result;
}

int32_t cObject::MoveXStep(int32_t mode) {
  CapSpeed(m_dVX);
  m_Box.x1 += m_dVX;
  return ClampX(mode);
}

int32_t cObject::MoveYStep(int32_t mode) {
  CapSpeed(m_dVY);
  m_Box.y1 += m_dVY;
  return ClampY(mode);
}

void cObject::ApplyGravityFree() {
  if (m_bFlying == 0) m_dVY += Stage.GravityPerStep;
}

void cGameObj::ApplyGravity() {
  if (m_bFlying != 0 || m_bRiding != 0 || m_bGravityOff != 0 || m_dKnockY < 0) return;
  m_dVY += Stage.GravityPerStep;
}

void cObject::Decelerate(double& speed, int32_t enabled) const {
  if (enabled == 0) return;
  if (speed > 0) {
    speed -= m_dDecel;
    if (speed < 0) speed = 0;
  } else if (speed < 0) {
    speed += m_dDecel;
    if (speed > 0) speed = 0;
  }
}

void cGameObj::RestorePos() {
  m_Box = m_SavedBox;
  UpdateHitBoxX();
  UpdateHitBoxY();
  m_Cells = {DoubleToInt(m_Box.x1) >> 5, DoubleToInt(m_Box.y1) >> 5, DoubleToInt(m_Box.x2) >> 5,
             DoubleToInt(m_Box.y2) >> 5};
}

// The picture offset measures the box's edge from the picture's: the box
// is kept inside the view, its far edge on view column 638.
void cPlayField::LimitToScreenX(cHero& hero) {
  if (m_ScrollX.m_bAutoScroll == 0 && hero.m_bFlying == 0) return;
  hero.UpdateScreenRect();
  if (hero.m_rcScreen.left + hero.m_nPicOfsX < 0) {
    hero.m_bContactLeft = 1;
    hero.m_Box.x1 = m_ScrollX.m_dPos;
    hero.OnMoveX();
  } else if (hero.m_rcScreen.right - hero.m_nPicOfsX + 1 > kScreenWidth - 1) {
    hero.m_bContactRight = 1;
    hero.m_Box.x1 = m_ScrollX.m_dPos + kScreenWidth - hero.m_nWidth - 1;
    hero.OnMoveX();
  }
}

// Pushed against the bottom of the view, a walking hero dies.
int32_t cPlayField::LimitToScreenY(cHero& hero) {
  if (m_ScrollY.m_bAutoScroll == 0 && hero.m_bFlying == 0) return 0;
  hero.UpdateScreenRect();
  if (hero.m_rcScreen.top + hero.m_nPicOfsY < 0) {
    hero.m_bContactTop = 1;
    hero.m_Box.y1 = m_ScrollY.m_dPos;
    hero.OnMoveY();
    return 0;
  }
  if (hero.m_rcScreen.bottom - hero.m_nPicOfsY + 1 > kScreenHeight - 1) {
    hero.m_bContactBottom = 1;
    hero.m_Box.y1 = m_ScrollY.m_dPos + kScreenHeight - hero.m_nHeight - 1;
    hero.OnMoveY();
    return hero.m_bFlying == 0 ? 2 : 0;
  }
  return 0;
}

// Half a pixel right of the cell's left edge plus the picture offset.
void cGameObj::SetBlockX(int32_t bx) {
  m_Box.x1 = static_cast<double>((int64_t{kMapMarginBlocks} + bx) * kBlockPixels + m_nBasePicOfsX) + 0.5;
  ReCenterX(m_Def.giantFactor, 1);
  OnMoveX();
}

void cGameObj::SetBlockY(int32_t by) {
  m_Box.y1 = static_cast<double>((int64_t{kMapMarginBlocks} + by) * kBlockPixels + m_nBasePicOfsY);
  ReCenterY(m_Def.giantFactor, 1);
  OnMoveY();
}

void cGameObj::SetBlockPos(int32_t bx, int32_t by) {
  SetBlockX(bx);
  SetBlockY(by);
}
