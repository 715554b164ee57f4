// The geometry of the movement commands: a command's angle and target
// offset, and the velocities of the straight, angled, point-to-point and
// off-screen-avoiding moves.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/stage.h"
#include "platform/screen_size.h"
#include "support/angles.h"
#include "support/double_to_int.h"
#include "world/block_map.h"
#include "world/chara.h"
#include "world/direction.h"
#include "world/game_obj.h"
#include "world/play_field.h"
#include "world/units.h"

namespace {

constexpr int32_t kRequestNone = 0;
constexpr int32_t kRequestLeft = 1;
constexpr int32_t kRequestRight = 2;

// Below this a point move's velocity counts as none for the facing.
constexpr double kStill = 1e-8;

// Point-move references (cEdMove::pointMode).
constexpr int8_t kFromPlacedPosition = 0;
constexpr int8_t kRelative = 1;
constexpr int8_t kAbsolute = 2;

// A direction as velocity signs and the facing it asks for.
struct DirMove {
  int32_t signX;  // -1 left, +1 right
  int32_t signY;  // -1 up, +1 down
  int32_t request;
};

// The move of a resolved direction code; false for a code without one.
bool DirMoveOf(int32_t code, DirMove& move) {
  switch (code) {
    case kDirCodeLeft: move = {-1, 0, kRequestLeft}; return true;
    case kDirCodeRight: move = {1, 0, kRequestRight}; return true;
    case kDirCodeUp: move = {0, -1, kRequestNone}; return true;
    case kDirCodeDown: move = {0, 1, kRequestNone}; return true;
    case kDirCodeUpLeft: move = {-1, -1, kRequestLeft}; return true;
    case kDirCodeDownLeft: move = {-1, 1, kRequestLeft}; return true;
    case kDirCodeUpRight: move = {1, -1, kRequestRight}; return true;
    case kDirCodeDownRight: move = {1, 1, kRequestRight}; return true;
    default: return false;
  }
}

// The distance along one axis from the mover's centre to the point of a
// point move. `centre` is in map pixels; `scroll` is the view's position.
double PointDistance(int8_t mode, double placed, int32_t offset, double centre, const cScrollAxis& axis) {
  switch (mode) {
    case kFromPlacedPosition: return placed + offset - centre;
    case kRelative: return offset;
    case kAbsolute: return axis.m_nMarginBlocks * 32.0 + offset + 16 - centre;
    default: return offset + 16 - (centre - axis.m_dPos);  // a point of the view
  }
}

// The block character of `id` in play, or null.
const cChara* FindBlockChara(int32_t id) {
  for (const cChara& chara : CharaList)
    if (chara.m_nId == id && chara.m_Def.blockChara != 0) return &chara;
  return nullptr;
}

}  // namespace

void cGameObj::GetCommandAngle(cFlowCmdRun& entry) const {
  const cEdMove& move = *entry.m_pCmd->move;
  int32_t angle = m_nClone * move.anglePerClone + move.angle;
  if (move.angleMirror != 0 && m_Def.initialFacing == 1) angle = 360 - angle;
  if (angle >= 360) angle %= 360;
  entry.m_nAngle = angle;
}

void cGameObj::GetCommandOffset(cFlowCmdRun& entry) const {
  const cEdMove& move = *entry.m_pCmd->move;
  entry.m_nOfsX = move.targetXDots + move.targetXBlocks * 32;
  entry.m_nOfsY = move.targetYDots + move.targetYBlocks * 32;
  if (m_Def.initialFacing != 1) return;
  if (move.mirrorX != 0) entry.m_nOfsX = -entry.m_nOfsX;
  if (move.mirrorY != 0) entry.m_nOfsY = -entry.m_nOfsY;
}

void cGameObj::SetupDirMove(double& vx, double& vy, int32_t& request, double speed, int32_t code) const {
  vx = vy = 0;
  DirMove dir{};
  if (!DirMoveOf(ResolveDirection(code, 0, 1, m_bFlying), dir)) return;
  const double part = dir.signX != 0 && dir.signY != 0 ? speed * DiagonalFactor : speed;
  vx = dir.signX * part;
  if (m_bFlying != 0) vy = dir.signY * part;
  if (m_Def.facingFixed == 0) request = dir.request;
}

void cGameObj::SetupAngleMove(double& vx, double& vy, int32_t& request, double speed, int32_t code,
                              int32_t angle) const {
  vx = vy = 0;
  const int32_t resolved = ResolveDirection(code, 0, 1, m_bFlying);
  DirMove dir{};
  if (DirMoveOf(resolved, dir) && m_Def.facingFixed == 0) request = dir.request;
  int32_t degrees = 0;
  if (!BaseAngleOf(resolved, degrees)) degrees = 0;
  const double radians = (degrees + static_cast<int16_t>(angle)) * kRadiansPerDegree;
  vx = -std::cos(radians) * speed;
  if (m_bFlying != 0) vy = -std::sin(radians) * speed;
}

void cGameObj::SetupPointMove(double& vx, double& vy, int32_t& request, double speed, int32_t offsetX,
                              int32_t offsetY, const cEdMove& move, int32_t& frames) const {
  const cScrollAxis& axisX = PlayScene->m_ScrollX;
  const cScrollAxis& axisY = PlayScene->m_ScrollY;
  const double centreX = m_rcScreen.left + m_nWidth / 2 + axisX.m_dPos;
  const double centreY = m_rcScreen.top + m_nHeight / 2 + axisY.m_dPos;
  const double dx = move.useX != 0 ? PointDistance(move.pointMode, m_dStartX, offsetX, centreX, axisX) : 0;
  const double dy = move.useY != 0 ? PointDistance(move.pointMode, m_dStartY, offsetY, centreY, axisY) : 0;
  const double dist = std::sqrt(dx * dx + dy * dy);
  vx = vy = 0;
  if (dist != 0) {
    if (move.lockX == 0) vx = dx / dist * speed;
    if (move.lockY == 0) vy = dy / dist * speed;
  }
  const bool turns = m_Def.facingFixed == 0;
  if (turns) request = vx < -kStill ? kRequestLeft : vx > kStill ? kRequestRight : kRequestNone;
  if (move.stopAtTarget == 0 || speed == 0) return;
  frames = DoubleToInt(std::fabs(dist) / std::fabs(speed));
  if (move.stopWhenReached == 0 || frames > 0) return;
  if (move.useX != 0 && move.lockX == 0) {
    vx = 0;
    if (turns) request = kRequestNone;
  }
  if (move.useY != 0 && move.lockY == 0) vy = 0;
}

void cGameObj::SetupAvoidMove(cFlowCmdRun& entry, const cEdMove& move) const {
  const int32_t code = ResolveFacingDirection(move.direction, m_nFacing);
  DirMove dir{};
  if (!DirMoveOf(code, dir)) dir = {};
  double& vx = entry.m_dVelX;
  double& vy = entry.m_dVelY;
  const double speed = entry.m_dSpeed;
  vx = vy = 0;
  const cScrollAxis& axisX = PlayScene->m_ScrollX;
  const cScrollAxis& axisY = PlayScene->m_ScrollY;
  const double sx = axisX.m_dAutoSpeed;
  const cScreenRect& box = m_rcScreen;
  if (sx == 0 || axisX.m_bAtLimit != 0) {
    if (dir.signX < 0) {
      if (box.left > 608) vx = -speed;
    } else if (dir.signX > 0) {
      if (box.right < 32) vx = speed;
    }
    if (dir.signY < 0) {
      if (box.top > 448) vy = -speed;
    } else if (dir.signY > 0) {
      if (box.bottom < 32) vy = speed;
    }
    return;
  }
  // The screen scrolls by itself: the mover keeps up with it while the
  // view has room to scroll on.
  const double sy = axisY.m_dAutoSpeed;
  const double x = axisX.m_dPos;
  const double y = axisY.m_dPos;
  const double w = Stage.PixelWidth;
  const double h = Stage.PixelHeight;
  if (dir.signX < 0) {
    if (box.left > kScreenWidth - 32 - std::fabs(sx + 1) && x > 0 && x + sx <= w - kScreenWidth) vx = sx - speed;
  } else if (dir.signX > 0) {
    if (box.right < std::fabs(sx + 1) + 32 && x + sx > 0 && x < w - kScreenWidth) vx = sx + speed;
  }
  if (dir.signY < 0) {
    if (box.top > kScreenHeight - 32 - std::fabs(sy + 1) && y > 0 && y + sy <= h - kScreenHeight) vy = sy - speed;
  } else if (dir.signY > 0) {
    if (box.bottom < std::fabs(sy + 1) + 32 && y + sy > 0 && y < h - kScreenHeight) vy = sy + speed;
  }
}

void cGameObj::SetupTurnBackMove(cFlowCmdRun& entry, const cEdMove& /*move*/) {
  double& vx = entry.m_dVelX;
  int32_t& request = entry.m_nDirType;
  entry.m_dVelY = 0;
  request = kRequestNone;
  vx = FacingSign() * entry.m_dSpeed;
  if (m_bPushedAside != 0) {
    // Pushed against a side: turn round, and on a moving platform make up
    // for its move, twice when it moved against the new direction.
    request = m_nFacing == 0 ? kRequestRight : kRequestLeft;
    vx = -vx;
    m_bPushedAside = 0;
    const cChara* platform = FindBlockChara(m_nRidingId);
    if (platform == nullptr) return;
    const double moved = platform->m_Box.x1 - m_RidingBox.x1;
    const bool against = (m_nFacing == 1 && moved < 0) || (m_nFacing == 0 && moved > 0);
    vx += against ? 2 * moved : moved;
    return;
  }
  // The row under the feet, and the cells below the box's two sides: turn
  // away from a ledge.
  const int64_t row = std::min<int64_t>(DoubleToInt(m_Box.y2 + 1.1) >> 5, BlockMap.Rows() - 1);
  const bool left = BlockMap.GetHitType(BlockMap.CellOfColumnRow(m_Cells.x1, row), m_nGroup) != kHitNone;
  const bool right = BlockMap.GetHitType(BlockMap.CellOfColumnRow(m_Cells.x2, row), m_nGroup) != kHitNone;
  if (left && !right) request = kRequestLeft;
  if (!left && right) request = kRequestRight;
}

int32_t cGameObj::ApproachTarget(cFlowCmdRun& entry, const cEdMove& move, const cObject* target, double x,
                                 double y) {
  if (move.lockY != 0) return ApproachTargetX(entry, target, x, m_bScrollSync, move.stopAtTarget);
  if (move.lockX != 0) return ApproachTargetY(entry, target, y, m_bScrollSync, move.stopAtTarget);
  return ApproachTargetXY(entry, target, x, y, m_bScrollSync, move.stopAtTarget);
}
