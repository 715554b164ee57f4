// The time limit and the play time.

#include <algorithm>

#include "support/frame_rate.h"
#include "world/play_field.h"

namespace {

// The time limit shows three digits; the play time stops at 99:59.99.
constexpr int32_t kMaxTime = 999;
constexpr int32_t kMaxPlayTime = 599999;

}  // namespace

int32_t cPlayField::CountTimeLimit(int32_t delta) {
  if (m_bTimeStopped != 0 || !CountSecondFrame()) return 0;
  m_nTime += delta;
  if (m_nTime > kMaxTime) {
    m_nTime = kMaxTime;
    return 0;
  }
  if (m_nTime > 0) return 0;
  m_nTime = 0;
  return 1;
}

void cPlayField::CountPlayTime() {
  if (m_nPlayTime >= kMaxPlayTime) return;
  ++m_nPlayFrames;
  m_nPlayTime = static_cast<int32_t>(std::min<int64_t>(int64_t{m_nPlayFrames} * 100 / kFramesPerSecond, kMaxPlayTime));
}
