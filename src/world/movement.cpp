#include "support/double_to_int.h"
#include "world/object.h"

// Stand-in until the movement of objects is built: the box is not clamped
// yet; what depends on x1 is refreshed.
int32_t cObject::ClampX(int32_t /*mode*/) {
  m_Box.x2 = m_Box.x1 + m_nWidth - 1;
  UpdateHitBoxX();
  m_Cells.x1 = DoubleToInt(m_Box.x1) >> 5;
  m_Cells.x2 = DoubleToInt(m_Box.x2) >> 5;
  return 0;
}
