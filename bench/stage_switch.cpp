// Switching to a large stage (50,000 placed blocks on a 2,000 x 30 stage)
// as the game goes on to its next stage: the stage file loaded, the play
// scene set up again and its first frame made, with the block map's memory
// given back before each switch so that every switch builds it cold. It
// reports the median of five switches and the first one, the coldest. The
// reference, in the same run, reads the same file into memory.
#include <benchmark/benchmark.h>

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
    cCheckedVector<cBlockDef> blocks;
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
  if (!headless::Start(kStageName) || !headless::Step() || SceneManager.ScenePlay() == nullptr) {
    headless::SayMessageBoxes("stage_switch");
    headless::Stop();
    state.SkipWithError("the large stage did not start");
    return;
  }
  constexpr int32_t kSwitches = 5;
  for (auto _ : state) {
    const double read = MedianReadMicroseconds(kSwitches);
    std::vector<double> switches;
    double first = 0;
    for (int32_t k = 0; k < kSwitches; ++k) {
      BlockMap = cBlockMap();
      // Wall time: the load runs on its own thread.
      const double start = drawbench::WallMicroseconds();
      if (!SwitchStage()) {
        headless::SayMessageBoxes("stage_switch");
        state.SkipWithError("the switch failed");
        break;
      }
      switches.push_back(drawbench::WallMicroseconds() - start);
      if (k == 0) first = switches.back();
    }
    std::ranges::sort(switches);
    if (switches.size() < static_cast<size_t>(kSwitches)) break;
    const double median = drawbench::Percentile(switches, 0.5);
    state.counters["switch_ms"] = median / 1000;
    state.counters["first_switch_ms"] = first / 1000;
    state.counters["read_file_ms"] = read / 1000;
    state.counters["switch_in_reads"] = median / read;
    state.counters["blocks"] = static_cast<double>(Stage.PlacedBlocks.size());
  }
  headless::Stop();
}
BENCHMARK(StageSwitchOf50000Blocks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
