#pragma once
// Holds presented frames to the rate the game asks for. A display that
// waits for its vertical blank paces the frames itself; one that does not
// (a virtual display, a driver that ignores vertical sync, a compositor
// that returns at once) is paced by the clock. Which of the two holds is
// judged from the presents themselves: a present that takes more than half
// a frame shows that the display waits, and frames that come quicker than
// the rate while the display is trusted show that it does not; so does a
// trusted display whose frames come a little quicker than the rate over a
// second, which is never trusted again. Until a display has been seen to
// wait, the clock paces.

#include <cstdint>
#include <functional>

class cRefreshPacer {
 public:
  // Microseconds of a monotonic clock, and a sleep until such a time.
  using Clock = std::function<int64_t()>;
  using SleepUntil = std::function<void(int64_t)>;

  cRefreshPacer(Clock clock, SleepUntil sleepUntil);

  // Before a frame is shown at `rate` frames a second: waits until it is
  // due, unless `displayWaits` (the display was asked to wait for its
  // vertical blank at this rate) and the display has been seen to wait.
  // Rate 0 shows at once. Returns the time the present starts. A frame
  // the clock paces after one the display paced is due a frame after it.
  int64_t WaitTurn(int rate, bool displayWaits);
  // After a frame was shown: `started` is when its showing started, so
  // that the time since is how long the display took to show it.
  void Shown(int rate, int64_t started);

  bool TrustsDisplay() const { return m_bTrustDisplay; }
  // The display was seen to run quicker than the rate while trusted: the
  // clock paces for good, and a wait for the blank would only add a second
  // pause to its own.
  bool GaveUpOnDisplay() const { return m_bDisplayTooQuick; }

 private:
  // The clock paces from `now` on.
  void Distrust(int64_t now);

  Clock m_Clock;
  SleepUntil m_SleepUntil;
  double m_dLastDue = 0;     // when the last frame paced by the clock was due
  int64_t m_nLastShown = 0;  // when the last frame was on screen
  bool m_bStarted = false;
  bool m_bTrustDisplay = false;
  int m_nQuickFrames = 0;  // frames in a row quicker than the rate while trusted
  bool m_bDisplayTooQuick = false;  // seen to run quicker than the rate while trusted
  int64_t m_nSteadyStart = 0;       // when the trusted frames now counted began
  int m_nSteadyFrames = 0;
};
