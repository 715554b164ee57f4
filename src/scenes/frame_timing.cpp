/*
 * Paces and measures frames on one millisecond clock that FrameHost can replace. The DirectDraw
 * limiter and the Direct3D pacing check each pass or refuse a frame at the current time, and a
 * companion query works out the sleep left without moving the pacer on. InstallFramePacing hands
 * the Direct3D pair to the drawing library, while WaitFrameLimit loops over the DirectDraw pair
 * itself. Both pacers, the counters and the probe share the one `timing` object, which has no
 * lock.
 */
#include "scenes/frame_timing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "draw/dd_blit.h"
#include "draw/dd_state.h"
#include "platform/clock.h"

FrameHostServices FrameHost;

namespace {

constexpr DWORD kSecond = 1000;
constexpr int kRingSize = 16;

// Sixteen samples whose average is taken each time the ring fills.
struct SampleRing {
  std::array<int32_t, kRingSize> samples{};
  int index = 0;
  int32_t average = 0;

  // The average is renewed on the 16th push and stays unchanged for the next 15. The index returns
  // to 0 before the next write, so it stays within the array. A sum of 264 gives 264 >> 4 = 16,
  // the fraction being dropped.
  int32_t Push(int32_t sample) {
    samples[static_cast<size_t>(index++)] = sample;
    if (index == kRingSize) {
      index = 0;
      uint32_t sum = 0;
      for (int32_t s : samples) sum += static_cast<uint32_t>(s);
      average = static_cast<int32_t>(sum >> 4);
    }
    return average;
  }
};

// A start time that is taken at its first use.
struct StartTime {
  DWORD time = 0;
  // A separate flag, because 0 is a valid clock value and cannot mean "not taken yet".
  bool set = false;

  DWORD Get(DWORD now) {
    if (!set) {
      time = now;
      set = true;
    }
    return time;
  }
  void Restart(DWORD now) {
    time = now;
    set = true;
  }
};

struct FrameTimingState {
  StartTime limiterDue;
  StartTime fpsSecond;
  int32_t fpsCount = 0;
  int32_t fpsLast = 0;
  StartTime paceSecond;
  int32_t paceIndex = 0;
  DWORD probeStart = 0;
  int32_t probeLast = 1;
  SampleRing workTimes;
  SampleRing paceWorkTimes;
  SampleRing paceFps;
  // Lets the statistics be sampled once per passed frame, however often the check is polled in
  // between.
  int32_t paceSampleDue = 1;
  uint32_t everyN = 0;
  int32_t frameCounter = 0;
};

FrameTimingState timing;

// `a` lies before `b` on the wrapping clock.
bool Before(DWORD a, DWORD b) { return static_cast<int32_t>(a - b) < 0; }

// Whole milliseconds from `now` until `due` (rounded up); 0 once it has
// come.
DWORD MillisecondsUntil(double due, DWORD now) { return due > now ? static_cast<DWORD>(std::ceil(due - now)) : 0; }

}  // namespace

DWORD FrameClock() { return FrameHost.clock ? FrameHost.clock() : timeGetTime(); }

void FrameSleep(DWORD milliseconds) {
  if (FrameHost.sleep)
    FrameHost.sleep(milliseconds);
  else
    Sleep(milliseconds);
}

void InstallFramePacing() {
  // The present passes no statistics sheet.
  DDHost.framePaceWait = [](int fps, int showStats, int /*sheet*/) -> uint32_t {
    // 0 tells the caller to go on, so a refused frame must report at least 1. The clock is read a
    // second time for the wait and may have reached the due time by then.
    return CheckFramePace(fps, showStats, nullptr) ? 0 : std::max<DWORD>(1, FramePaceDueIn(fps));
  };
  DDHost.sleep = [](uint32_t ms) { FrameSleep(ms); };
}

bool LimitFrame(int32_t fps) {
  const DWORD now = FrameClock();
  if (fps == 0) return true;
  if (Before(now, timing.limiterDue.Get(now))) return false;
  // Counted from now and not from the missed due time, so lateness is not caught up: at 60 fps a
  // frame due at 100 but started at 105 puts the next at 121.
  timing.limiterDue.Restart(now + static_cast<DWORD>(1000 / fps));
  return true;
}

DWORD LimitFrameDueIn(int32_t fps) {
  if (fps == 0 || !timing.limiterDue.set) return 0;
  const DWORD now = FrameClock();
  return Before(now, timing.limiterDue.time) ? timing.limiterDue.time - now : 0;
}

void WaitFrameLimit(int32_t fps) {
  while (!LimitFrame(fps)) FrameSleep(std::max<DWORD>(1, LimitFrameDueIn(fps)));
}

int32_t CountFps(int32_t update) {
  if (update == 0) return timing.fpsLast;
  const DWORD now = FrameClock();
  if (now - timing.fpsSecond.Get(now) >= kSecond) {
    timing.fpsLast = timing.fpsCount;
    timing.fpsSecond.Restart(now);
    timing.fpsCount = 0;
  } else {
    ++timing.fpsCount;
  }
  return timing.fpsLast;
}

bool CheckFramePace(int32_t fps, int32_t showStats, DDSURFACEDATA* lpFontSheet) {
  if (lpDTCon == nullptr || fps == 0) return true;
  const bool stats = showStats != 0 && lpFontSheet != nullptr;
  if (stats && timing.paceSampleDue != 0) {
    timing.paceSampleDue = 0;
    // Arguments of 0 read the last results without taking a new measurement or counting a frame.
    timing.paceWorkTimes.Push(StopTimeProbe(0));
    timing.paceFps.Push(CountFps(0));
  }
  const DWORD now = FrameClock();
  const DWORD elapsed = now - timing.paceSecond.Get(now);
  // Measured from the start of the pacing second in floating point, so rounding does not add up:
  // at 60 fps frame 3 is due at 50 ms, not at 3 x 16 = 48.
  if (static_cast<double>(elapsed) < 1000.0 / fps * timing.paceIndex) return false;
  if (++timing.paceIndex >= fps) {
    timing.paceIndex = 0;
    timing.paceSecond.Restart(now);
  }
  if (stats) {
    DDDebugPrintf(&BackBuffer, 0, 16, 8, 16, lpFontSheet, "FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u",
                  static_cast<unsigned>(timing.paceFps.average), static_cast<unsigned>(timing.paceWorkTimes.average),
                  static_cast<unsigned>(timing.paceSecond.time), static_cast<unsigned>(timing.paceIndex));
    timing.paceSampleDue = 1;
  }
  return true;
}

DWORD FramePaceDueIn(int32_t fps) {
  if (lpDTCon == nullptr || fps == 0 || !timing.paceSecond.set) return 0;
  const DWORD elapsed = FrameClock() - timing.paceSecond.time;
  return MillisecondsUntil(1000.0 / fps * timing.paceIndex, elapsed);
}

void StartTimeProbe() { timing.probeStart = FrameClock(); }

int32_t StopTimeProbe(int32_t measure) {
  if (measure != 0) timing.probeLast = static_cast<int32_t>(FrameClock() - timing.probeStart);
  return timing.probeLast;
}

int32_t CountEveryN(int32_t mode, int32_t n) {
  if (mode == 0) {
    timing.everyN = 0;
    return 0;
  }
  if (mode == 2) return timing.everyN == 0 ? 1 : 0;
  // With n = 3 the calls return 0, 0, 1. The reset on the hit makes mode 2 return 1 until the next
  // counting call.
  if (++timing.everyN < static_cast<uint32_t>(n)) return 0;
  timing.everyN = 0;
  return 1;
}

int32_t AverageWorkTime(int32_t workTime) { return timing.workTimes.Push(workTime); }

int32_t& FrameCounter() { return timing.frameCounter; }

// FrameHost is left as it is, so an installed test clock survives the reset.
void ResetFrameTiming() { timing = FrameTimingState{}; }
