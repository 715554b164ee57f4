#include "platform/video/refresh_pacer.h"

#include <utility>

namespace {

constexpr double kMicrosPerSecond = 1e6;
// Frames in a row that come quicker than the rate before a display trusted
// to wait is paced by the clock again.
constexpr int kQuickFramesToDistrust = 3;
// A trusted display's frames may come this much quicker than the rate
// (clock jitter) and still count as waited for.
constexpr double kQuickShare = 0.9;
// A trusted display's frames are counted over this many; when they came
// quicker than kSteadyShare of the rate's time, the display does not wait
// for a blank at the rate (a slow present that only looked like waiting)
// and the clock paces from then on.
constexpr int kSteadyCheckFrames = 60;
constexpr double kSteadyShare = 0.99;

}  // namespace

cRefreshPacer::cRefreshPacer(Clock clock, SleepUntil sleepUntil)
    : m_Clock(std::move(clock)), m_SleepUntil(std::move(sleepUntil)) {}

int64_t cRefreshPacer::WaitTurn(int rate, bool displayWaits) {
  const int64_t now = m_Clock();
  if (rate <= 0) return now;
  if (displayWaits && m_bTrustDisplay) {
    // A frame the clock paces next (one not shown) is due a frame after
    // this one.
    m_bStarted = true;
    m_dLastDue = static_cast<double>(now);
    return now;
  }
  const double period = kMicrosPerSecond / rate;
  double due = m_bStarted ? m_dLastDue + period : static_cast<double>(now);
  // Drawing that fell a whole frame behind starts a new cadence rather
  // than hurrying to catch up.
  if (due < static_cast<double>(now) - period) due = static_cast<double>(now);
  m_bStarted = true;
  m_dLastDue = due;
  if (due > static_cast<double>(now)) {
    m_SleepUntil(static_cast<int64_t>(due));
    return m_Clock();
  }
  return now;
}

void cRefreshPacer::Shown(int rate, int64_t started) {
  const int64_t now = m_Clock();
  if (rate > 0) {
    const double period = kMicrosPerSecond / rate;
    if (!m_bTrustDisplay) {
      m_bTrustDisplay = !m_bDisplayTooQuick && static_cast<double>(now - started) > period / 2;
      m_nQuickFrames = 0;
      m_nSteadyStart = now;
      m_nSteadyFrames = 0;
    } else if (static_cast<double>(now - m_nLastShown) < period * kQuickShare) {
      if (++m_nQuickFrames >= kQuickFramesToDistrust) Distrust(now);
    } else {
      m_nQuickFrames = 0;
    }
    if (m_bTrustDisplay && ++m_nSteadyFrames == kSteadyCheckFrames) {
      if (static_cast<double>(now - m_nSteadyStart) < kSteadyCheckFrames * period * kSteadyShare) {
        m_bDisplayTooQuick = true;
        Distrust(now);
      }
      m_nSteadyStart = now;
      m_nSteadyFrames = 0;
    }
  }
  m_nLastShown = now;
}

void cRefreshPacer::Distrust(int64_t now) {
  m_bTrustDisplay = false;
  m_dLastDue = static_cast<double>(now);
}
