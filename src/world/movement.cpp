#include "data/stage.h"
#include "support/double_to_int.h"
#include "world/game_obj.h"
#include "world/object.h"
#include "world/play_field.h"

// ClampX and ClampY are stand-ins until the movement of objects is built:
// the box is not clamped yet; what depends on x1 or y1 is refreshed.
int32_t cObject::ClampX(int32_t /*mode*/) {
  m_Box.x2 = m_Box.x1 + m_nWidth - 1;
  UpdateHitBoxX();
  m_Cells.x1 = DoubleToInt(m_Box.x1) >> 5;
  m_Cells.x2 = DoubleToInt(m_Box.x2) >> 5;
  return 0;
}

int32_t cObject::ClampY(int32_t /*mode*/) {
  m_Box.y2 = m_Box.y1 + m_nHeight - 1;
  UpdateHitBoxY();
  m_Cells.y1 = DoubleToInt(m_Box.y1) >> 5;
  m_Cells.y2 = DoubleToInt(m_Box.y2) >> 5;
  return 0;
}

int32_t cObject::MoveYStep(int32_t mode) {
  const double limit = Stage.MaxSpeedPerStep;
  if (m_dVY > limit) m_dVY = limit;
  if (m_dVY < -limit) m_dVY = -limit;
  m_Box.y1 += m_dVY;
  return ClampY(mode);
}

void cObject::ApplyGravityFree() {
  if (m_bFlying == 0) m_dVY += Stage.GravityPerStep;
}

bool cObject::IsOutsideRemovalRange(const cIntSet8& range) const {
  if (m_bOnScreen != 0) return false;
  return IsBeyondRemovalRange(range, m_Box, {PlayScene->m_ScrollX.m_dPos, PlayScene->m_ScrollY.m_dPos}, Stage);
}

int32_t cObject::IsOnScreen() const {
  const cScrollAxis& axisX = PlayScene->m_ScrollX;
  const cScrollAxis& axisY = PlayScene->m_ScrollY;
  return m_Box.x2 >= axisX.m_dPos && m_Box.x1 < axisX.m_dPos + axisX.m_nExtent && m_Box.y2 >= axisY.m_dPos &&
                 m_Box.y1 < axisY.m_dPos + axisY.m_nExtent
             ? 1
             : 0;
}

// Stand-ins until jumps are built: no jump rises, and a jump lasts the
// shortest time.
double cGameObj::JumpSpeedHbl(int8_t /*halfBlocks*/) const { return 0; }

int32_t cGameObj::JumpFrames(int8_t /*halfBlocks*/) const { return 1; }
