// The frame step: how evenly the millisecond-clock pacing spaces frames,
// against plain 16 ms sleeps in the same run, and what one step costs
// besides the scene's own work, against a copy of one 640 x 480 frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "scenes/frame_timing.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"

namespace {

constexpr int kFrames = 120;

// Mean and standard deviation of the intervals between frame starts, in ms.
void ReportIntervals(benchmark::State& state, const std::vector<DWORD>& starts) {
  double sum = 0;
  double squares = 0;
  const auto n = static_cast<double>(starts.size() - 1);
  for (size_t i = 1; i < starts.size(); ++i) {
    const double interval = starts[i] - starts[i - 1];
    sum += interval;
    squares += interval * interval;
  }
  const double mean = sum / n;
  state.counters["interval_ms"] = mean;
  state.counters["jitter_ms"] = std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// The DirectDraw frame wait: the limiter asked again after each Sleep(1).
void PacedByTheClock(benchmark::State& state) {
  ResetFrameTiming();
  std::vector<DWORD> starts;
  for (auto _ : state) {
    starts.clear();
    for (int frame = 0; frame < kFrames; ++frame) {
      while (!LimitFrame(60)) Sleep(1);
      starts.push_back(timeGetTime());
    }
  }
  ReportIntervals(state, starts);
}
BENCHMARK(PacedByTheClock)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void SleepingSixteenMs(benchmark::State& state) {
  std::vector<DWORD> starts;
  for (auto _ : state) {
    starts.clear();
    for (int frame = 0; frame < kFrames; ++frame) {
      Sleep(16);
      starts.push_back(timeGetTime());
    }
  }
  ReportIntervals(state, starts);
}
BENCHMARK(SleepingSixteenMs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void CopyOfOneFrame(benchmark::State& state) {
  const std::vector<uint8_t> src(640 * 480 * 4, 7);
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CopyOfOneFrame);

// One step around a play frame that does nothing: input poll, switch,
// statistics and a present that shows nothing.
void StepAroundAnEmptyPlayFrame(benchmark::State& state) {
  DWORD now = 0;
  FrameHost.clock = [&now] { return now += 17; };
  FrameHost.present = [] {};
  SceneManager.m_nCurrentKind = SceneManager.m_nPreviousKind = kScenePlay;
  SceneManager.Switch(kScenePlay);
  SceneManager.ScenePlay()->m_nState = kPlayFrame;
  for (auto _ : state) benchmark::DoNotOptimize(SceneManager.Step());
  SceneManager.Clear();
  FrameHost = FrameHostServices{};
}
BENCHMARK(StepAroundAnEmptyPlayFrame);

}  // namespace
