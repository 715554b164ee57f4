// Every stage of the demo played headless from its test-play start, as a
// player walks through it: right held, the jump and decide button tapped
// once a second, so that the hero meets what the stage holds (characters
// running game waits, effects, messages that wait for the button, pictures,
// sparks and flashes). Every frame presented is timed on the wall clock
// from the present before it: those of the frame step and those the pause
// loop draws while a game wait or a message holds the game. Nothing paces
// the frames (the game's clock moves only by its own sleeps), so a frame's
// time is the work it took: on the wall clock, and in the processor time
// of the whole process, which a busy machine does not stretch. The game
// runs on its game thread and this thread serves the main window, as in
// the program, and a frame counts as shown once the window thread has
// taken it, as the game window's output shows it. Reports, per stage, the frame steps and the frames
// presented (those of the pause loop among them), the longest frame and the
// frames over 16.7 ms (one display refresh at 60 Hz) by either clock, and
// apart from them the frame that sets the stage up; the five longest
// frames go to standard error, with the page faults each took. It fails
// when a stage ends before a third of its walk.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "demo_project.h"
#include "draw_bench_util.h"
#include "headless_game.h"
#include "platform/audio/audio_output.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/input/key_script.h"
#include "platform/messages.h"
#include "platform/threads.h"
#include "scenes/frame_timing.h"
#include "support/main_window_handle.h"
#include "support/thread.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWalkFrames = 1800;  // 30 s at 60 frames a second
// Fewer frame steps mean the stage ended before the walk met much of it.
constexpr int32_t kLeastFrames = 600;
constexpr int32_t kTapEvery = 60;
constexpr int32_t kTapFrames = 6;
constexpr double kRefreshMs = 1000.0 / 60;

// A folder of this process's own, removed when the process ends.
struct cScratchFolder {
  fs::path path;
  ~cScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// The demo project written once into a temporary folder, which becomes the
// current directory.
bool EnterDemoProject() {
  static const cScratchFolder folder{[] {
    const fs::path path = fs::temp_directory_path() / ("korvane_bench_stage_frames_" + std::to_string(getpid()));
    return demo::WriteDemoProject(path) ? path : fs::path();
  }()};
  if (folder.path.empty()) return false;
  fs::current_path(folder.path);
  return true;
}

// Right held from the first frame; the button tapped every kTapEvery frames.
// The script counts the pause loop's frames too, so its taps go on well
// past the walk's frame steps: a message that waits for the button always
// gets it.
std::string WalkScript() {
  std::string script = "1f:+RIGHT";
  for (int32_t frame = kTapEvery; frame < 4 * kWalkFrames; frame += kTapEvery) {
    script.append(" ").append(std::to_string(frame)).append("f:+Z ");
    script.append(std::to_string(frame + kTapFrames)).append("f:-Z");
  }
  return script;
}

// Microseconds of processor time the whole process has used: the work of
// a frame whichever thread does it, without the time a busy machine gives
// to others.
double ProcessMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Page faults the whole process has taken: on a virtual machine each
// costs far more than the memory it gives, so a frame that touches new
// memory shows here.
int64_t ProcessPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// One frame presented: when, the process's processor time and page faults
// then, and whether the pause loop drew it.
struct cPresent {
  double wall;
  double processor;
  int64_t faults;
  bool pause;
};

// The frames of one stage, and what they come to.
struct cFrameLog {
  std::vector<cPresent> presents;
  double longestWallMs = 0;
  double longestProcessorMs = 0;
  int32_t overByWall = 0;
  int32_t overByProcessor = 0;
  int32_t pauseFrames = 0;

  void Record() {
    presents.push_back({drawbench::WallMicroseconds(), ProcessMicroseconds(), ProcessPageFaults(),
                        GetCurrentThreadId() == thPause.m_dwThreadId});
  }

  // Each frame from the present before it: the first present ends the frame
  // that set the stage up, which is left out. The longest frames go to
  // standard error, with their numbers and page faults.
  void Sum(const char* stage) {
    std::vector<std::pair<double, size_t>> frames;
    for (size_t i = 1; i < presents.size(); ++i) {
      const double wallMs = (presents[i].wall - presents[i - 1].wall) / 1000;
      const double processorMs = (presents[i].processor - presents[i - 1].processor) / 1000;
      longestWallMs = std::max(longestWallMs, wallMs);
      longestProcessorMs = std::max(longestProcessorMs, processorMs);
      overByWall += wallMs > kRefreshMs ? 1 : 0;
      overByProcessor += processorMs > kRefreshMs ? 1 : 0;
      pauseFrames += presents[i].pause ? 1 : 0;
      frames.emplace_back(processorMs, i);
    }
    std::ranges::sort(frames, std::greater());
    std::fprintf(stderr, "%s: the longest frames by processor time:", stage);
    for (size_t k = 0; k < std::min<size_t>(5, frames.size()); ++k) {
      const size_t i = frames[k].second;
      std::fprintf(stderr, " #%zu %.1f ms %lld faults%s", i, frames[k].first,
                   static_cast<long long>(presents[i].faults - presents[i - 1].faults),
                   presents[i].pause ? " (pause loop)" : "");
    }
    std::fprintf(stderr, "\n");
  }
};

void PlayStage(benchmark::State& state, const char* stage) {
  if (!EnterDemoProject()) {
    state.SkipWithError("the demo project could not be written");
    return;
  }
  setenv(kKeyScriptVariable, WalkScript().c_str(), 1);
  for (auto _ : state) {
    cFrameLog log;
    double playStart = 0;
    int32_t steps = 0;
    // Nothing pulls the music: the processor time is the frames' own.
    SetAudioOffline(true);
    const bool started = headless::Start(stage);
    if (started) {
      StartKeyScript();
      // As the game window's output does, a frame is shown by the window
      // thread: its present waits until that thread is free to take it.
      FrameHost.present = [&log] {
        SendMessage(hWndMain, WM_NULL, 0, 0);
        log.Record();
      };
      playStart = drawbench::WallMicroseconds();
      steps = headless::Play(kWalkFrames);
      StopKeyScript();
    }
    headless::SayMessageBoxes("stage_frames");
    headless::Stop();
    SetAudioOffline(false);
    if (!started || steps < kLeastFrames || log.presents.empty()) {
      state.SkipWithError("the stage did not play");
      return;
    }
    log.Sum(stage);
    state.counters["steps"] = steps;
    state.counters["frames"] = static_cast<double>(log.presents.size());
    state.counters["pause_frames"] = log.pauseFrames;
    state.counters["setup_frame_ms"] = (log.presents.front().wall - playStart) / 1000;
    state.counters["longest_ms"] = log.longestWallMs;
    state.counters["over_16_7ms"] = log.overByWall;
    state.counters["longest_cpu_ms"] = log.longestProcessorMs;
    state.counters["over_16_7ms_cpu"] = log.overByProcessor;
  }
  unsetenv(kKeyScriptVariable);
}

BENCHMARK_CAPTURE(PlayStage, stage1, "data\\stg4\\stage1.stg4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PlayStage, stage2, "data\\stg4\\stage2.stg4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PlayStage, stage3, "data\\stg4\\stage3.stg4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PlayStage, stage4, "data\\stg4\\stage4.stg4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PlayStage, turret, "data\\stg4\\turret.stg4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PlayStage, sign, "data\\stg4\\sign.stg4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PlayStage, gadgets, "data\\stg4\\gadgets.stg4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PlayStage, wonders, "data\\stg4\\wonders.stg4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PlayStage, shots, "data\\stg4\\shots.stg4")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
