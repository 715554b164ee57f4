#include "support/double_to_int.h"
#include "world/game_obj.h"
#include "world/object.h"
#include "world/play_field.h"

// Stand-in until the movement of objects is built: the box is not clamped
// yet; what depends on x1 is refreshed.
int32_t cObject::ClampX(int32_t /*mode*/) {
  m_Box.x2 = m_Box.x1 + m_nWidth - 1;
  UpdateHitBoxX();
  m_Cells.x1 = DoubleToInt(m_Box.x1) >> 5;
  m_Cells.x2 = DoubleToInt(m_Box.x2) >> 5;
  return 0;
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
