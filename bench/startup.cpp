// Start-up of the demo project to its first title frame: the program's
// start-up sequence (the project's data, settings, drawing, pictures,
// fonts, sound effects and world map) and the first frame of the scene
// manager, against reading every file of the project into memory, both in
// the same run. The soundfont of the MIDI music loads on a thread of its
// own, off this path.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "demo_project.h"
#include "draw_bench_util.h"
#include "headless_game.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"

namespace {

namespace fs = std::filesystem;

// The demo project written once into a temporary folder, which becomes the
// current directory.
bool EnterDemoProject() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / ("korvane_bench_startup_" + std::to_string(getpid()));
    return demo::WriteDemoProject(path) ? path : fs::path();
  }();
  if (folder.empty()) return false;
  fs::current_path(folder);
  return true;
}

// Every file of the project folder read into memory; the bytes read.
size_t ReadTheProjectsFiles() {
  size_t bytes = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    benchmark::DoNotOptimize(content.data());
    bytes += content.size();
  }
  return bytes;
}

// One start, timed once (a start changes the process's state for good);
// reported in milliseconds of the starting thread's processor time (the
// wall time beside it) and in reads of the project's files.
void StartUpToTheFirstTitleFrame(benchmark::State& state) {
  if (!EnterDemoProject()) {
    state.SkipWithError("the demo project could not be written");
    return;
  }
  size_t bytes = 0;
  const double read = drawbench::Percentile(drawbench::SortedMicroseconds(21,
                                                                           [&] {
                                                                             bytes = ReadTheProjectsFiles();
                                                                             return true;
                                                                           }),
                                            0.5);
  for (auto _ : state) {
    const double start = drawbench::ThreadMicroseconds(), wallStart = drawbench::WallMicroseconds();
    const bool started = headless::Start("") && headless::Step();
    const double startUp = drawbench::ThreadMicroseconds() - start;
    const double wall = drawbench::WallMicroseconds() - wallStart;
    const bool atTheTitle = SceneManager.m_nCurrentKind == kSceneTitle && SceneManager.SceneOf(kSceneTitle) != nullptr;
    headless::SayMessageBoxes("startup");
    headless::Stop();
    if (!started || !atTheTitle) {
      state.SkipWithError("the demo did not start at its title");
      return;
    }
    state.counters["startup_ms"] = startUp / 1000;
    state.counters["startup_wall_ms"] = wall / 1000;
    state.counters["read_files_ms"] = read / 1000;
    state.counters["startup_in_reads"] = startUp / read;
  }
  state.counters["project_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(StartUpToTheFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
