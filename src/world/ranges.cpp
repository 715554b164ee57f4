// Where an object stands against the view, the stage and the map: the
// activity ranges of characters, placement checks and the off-screen
// removal of objects that have left play.

#include "data/stage.h"
#include "data/stage_settings.h"
#include "platform/screen_size.h"
#include "world/object.h"
#include "world/play_field.h"

namespace {

// The box's span [low, high] meets the view's [position, position + extent).
bool MeetsView(double low, double high, const cScrollAxis& axis, int32_t extent) {
  return high >= axis.m_dPos && low < axis.m_dPos + extent;
}

}  // namespace

bool cObject::IsOnScreen() const { return IsInRange(0, 0); }

bool cObject::IsInRange(int32_t ignoreX, int32_t ignoreY) const {
  return (ignoreX != 0 || MeetsView(m_Box.x1, m_Box.x2, PlayAxisX(), kScreenWidth)) &&
         (ignoreY != 0 || MeetsView(m_Box.y1, m_Box.y2, PlayAxisY(), kScreenHeight));
}

bool cObject::IsInsideStage(int32_t wholeMap) const {
  const cScrollAxis& x = PlayAxisX();
  const cScrollAxis& y = PlayAxisY();
  if (wholeMap != 0)
    return m_Box.x1 >= 0 && m_Box.x2 < x.m_nEdgeExtent && m_Box.y1 >= 0 && m_Box.y2 < y.m_nEdgeExtent;
  return m_Box.x1 >= x.m_nBase && m_Box.x2 < x.m_nStageEnd && m_Box.y1 >= y.m_nBase && m_Box.y2 < y.m_nStageEnd;
}

bool cObject::IsOutsideRemovalRange(const cIntSet8& range) const {
  if (m_bOnScreen != 0) return false;
  return IsBeyondRemovalRange(range, m_Box, {PlayAxisX().m_dPos, PlayAxisY().m_dPos}, Stage);
}
