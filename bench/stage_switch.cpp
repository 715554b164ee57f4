// Switching to a large stage (50,000 placed blocks on a 2,000 x 30 stage)
// as the game goes on to its next stage: the stage file loaded, the play
// scene set up again and its first frame made, with the block map's memory
// given back before each switch so that every switch builds it cold. The
// game starts on the demo's small first stage, so that the first switch is
// the process's first into the large stage, the coldest; it is reported
// with the page faults it took, beside the median of five switches. The
// reference, in the same run, reads the same file into memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "demo_content.h"
#include "demo_project.h"
#include "draw_bench_util.h"
#include "headless_game.h"
#include "platform/whole_file.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "world/block_map.h"

namespace {

namespace fs = std::filesystem;

constexpr int16_t kStageWidth = 2000;
constexpr int16_t kStageHeight = 30;
constexpr int32_t kBlockRows = 25;  // 2,000 x 25 = 50,000 blocks
constexpr const char* kStageName = "bench_large.stg4";
constexpr const char* kStageFile = "bench_large.stg4_000";

// The demo project in a temporary folder, which becomes the current
// directory, with the demo's first stage widened to the large stage.
bool EnterLargeStageProject() {
  static const bool written = [] {
    const fs::path path = fs::temp_directory_path() / ("korvane_bench_switch_" + std::to_string(getpid()));
    if (!demo::WriteDemoProject(path)) return false;
    fs::current_path(path);
    cStage stage;
    if (!LoadFile(stage, demo::DemoStages().front().file)) return false;
    stage.Width = kStageWidth;
    stage.Height = kStageHeight;
    stage.PixelWidth = kStageWidth * kBlockPixels;
    stage.PixelHeight = kStageHeight * kBlockPixels;
    cStage::PlacedList<cBlockDef> blocks;
    cBlockDef block = stage.PlacedBlocks.empty() ? cBlockDef() : stage.PlacedBlocks.front();
    for (int16_t by = kStageHeight - kBlockRows; by < kStageHeight; ++by)
      for (int16_t bx = 0; bx < kStageWidth; ++bx) {
        block.posX = bx;
        block.posY = by;
        blocks.push_back(block);
      }
    stage.PlacedBlocks = std::move(blocks);
    SaveFile(stage, kStageFile);
    return true;
  }();
  return written;
}

// One switch to the large stage from the large stage, as the play scene
// takes its next stage: load, set-up, first frame.
bool SwitchStage() {
  if (!LoadStageForPlay(kStageName, true, &PlayStage) || SceneManager.ScenePlay() == nullptr) return false;
  SceneManager.m_nPreviousKind = kScenePlay;
  SceneManager.ScenePlay()->Init();
  return headless::Step();
}

// The page faults this process has taken so far.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// The median of `count` reads of the stage file into memory.
double MedianReadMicroseconds(int32_t count) {
  return drawbench::Percentile(drawbench::SortedMicroseconds(count,
                                                             [] {
                                                               std::vector<uint8_t> bytes;
                                                               ReadWholeFile(kStageFile, kMaxStageFileBytes, bytes);
                                                               benchmark::DoNotOptimize(bytes.data());
                                                               return true;
                                                             }),
                               0.5);
}

void StageSwitchOf50000Blocks(benchmark::State& state) {
  if (!EnterLargeStageProject()) {
    state.SkipWithError("the large stage could not be written");
    return;
  }
  const std::string firstStage = fs::path(demo::DemoStages().front().file).replace_extension(".stg4").string();
  if (!headless::Start(firstStage.c_str()) || !headless::Step() || SceneManager.ScenePlay() == nullptr) {
    headless::SayMessageBoxes("stage_switch");
    headless::Stop();
    state.SkipWithError("the large stage did not start");
    return;
  }
  constexpr int32_t kSwitches = 5;
  for (auto _ : state) {
    // Wall time: the load runs on its own thread.
    const long faultsBefore = MinorFaults();
    double start = drawbench::WallMicroseconds();
    const bool firstDone = SwitchStage();
    const double first = drawbench::WallMicroseconds() - start;
    const long firstFaults = MinorFaults() - faultsBefore;
    std::vector<double> switches;
    for (int32_t k = 0; firstDone && k < kSwitches; ++k) {
      BlockMap = cBlockMap();
      start = drawbench::WallMicroseconds();
      if (!SwitchStage()) break;
      switches.push_back(drawbench::WallMicroseconds() - start);
    }
    if (switches.size() < static_cast<size_t>(kSwitches)) {
      headless::SayMessageBoxes("stage_switch");
      state.SkipWithError("the switch failed");
      break;
    }
    std::ranges::sort(switches);
    const double read = MedianReadMicroseconds(kSwitches);
    const double median = drawbench::Percentile(switches, 0.5);
    state.counters["switch_ms"] = median / 1000;
    state.counters["first_switch_ms"] = first / 1000;
    state.counters["first_switch_faults"] = static_cast<double>(firstFaults);
    state.counters["read_file_ms"] = read / 1000;
    state.counters["switch_in_reads"] = median / read;
    state.counters["blocks"] = static_cast<double>(Stage.PlacedBlocks.size());
  }
  headless::Stop();
}
BENCHMARK(StageSwitchOf50000Blocks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
