/*
 * Moves the view along one axis by a steady speed and holds it in a scroll window; SetLimits only
 * stores a new window, which the view meets at the next Clamp.
 */
#include "world/scroll_axis.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/stage.h"
#include "data/stage_settings.h"

namespace {

// Limits come from the stage file: a block number far off the map must not
// overflow the pixel position.
int32_t ToPixels(int64_t pixels) {
  return static_cast<int32_t>(std::clamp<int64_t>(pixels, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void cScrollAxis::Clamp() {
  if (m_dPos < m_nMin) {
    m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else if (m_dPos + m_nExtent < m_nMax) {
    m_bAtLimit = 0;
  } else {
    // A window from 320 to 800 with an extent of 640 gives 160 here, so the lower bound wins and
    // the view stands at 320.
    m_dPos = std::max<double>(static_cast<double>(m_nMax) - m_nExtent, m_nMin);
    m_bAtLimit = 1;
  }
}

void cScrollAxis::Step() {
  m_dPos += m_dAutoSpeed;
  Clamp();
}

void cScrollAxis::SetLimits(int32_t a, int32_t b, int32_t flagMin, int32_t flagMax) {
  m_nMin = flagMin != 0 ? ToPixels(m_nBase + a * int64_t{kBlockPixels}) : m_nBase;
  // Block b counts whole, hence b + 1.
  m_nMax = flagMax != 0 ? std::max(ToPixels(m_nBase + (b + int64_t{1}) * int64_t{kBlockPixels}), m_nMin) : m_nStageEnd;
}

int32_t cScrollAxis::SetAutoScroll(int32_t on, int32_t value) {
  if (on != 0) {
    m_dAutoSpeed = value * 0.1 / Stage.SubStepsPerFrameF;
    m_bAutoScroll = 1;
  } else {
    m_dAutoSpeed = 0;
    m_bAutoScroll = 0;
  }
  return 0;
}
