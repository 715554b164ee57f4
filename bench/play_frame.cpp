// A whole play frame of a busy stage with every play picture loaded and
// the hero alive: 300 characters, 30 of them block characters, and 200
// shots at hit level 10 (ten sub-steps of the world), most of them in
// view, then the drawing into the back buffer, on each back end; the
// median and 99th percentile of 1,000 frames against a copy of one
// 640 x 480 frame of 32 bits in the same run. And the activation pass over
// 1,000 characters that every sub-step runs. Then each stage of the demo
// project test-played as the program plays it, start-up and all, a whole
// frame of the scene manager timed (world, drawing and the frame's
// services), against the same copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/save_data.h"
#include "demo_content.h"
#include "demo_project.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw/dd_backend.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "draw_bench_util.h"
#include "flow/command_table.h"
#include "headless_game.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/shot.h"
#include "world/shot_fire.h"

namespace {


constexpr int32_t kStageWidth = 64;
constexpr int32_t kStageHeight = 15;
// The characters other than block characters: 20 columns from the third,
// past the view's right edge, in 9 rows.
constexpr int32_t kCharaColumns = 20;
constexpr int32_t kCharaRows = 9;

cCharaDef Placed(int32_t bx, int32_t by, int8_t controller, int8_t group) {
  cCharaDef def;
  def.controller = controller;
  def.group = group;
  def.graphicNo = 1;
  def.maxHP = 10;
  def.posX = static_cast<int16_t>(bx);
  def.posY = static_cast<int16_t>(by);
  return def;
}

// A stage as high as the view: the hero on the ground at its left end,
// the first `blockCharas` characters a row of block characters above the
// ground, the others spread in rows over the view and a little past its
// right edge; every box a whole block.
void BuildStage(int32_t charas, int32_t blockCharas) {
  Stage = cStage();
  Stage.Width = kStageWidth;
  Stage.Height = kStageHeight;
  Stage.PixelWidth = kStageWidth * kBlockPixels;
  Stage.PixelHeight = kStageHeight * kBlockPixels;
  Stage.HitLevel = 10;
  for (int32_t* size : {&Stage.HeroBlockW, &Stage.HeroBlockH, &Stage.HeroFlyBlockW, &Stage.HeroFlyBlockH,
                        &Stage.HeroCharaW, &Stage.HeroCharaH, &Stage.HeroFlyCharaW, &Stage.HeroFlyCharaH,
                        &Stage.HeroShotW, &Stage.HeroShotH, &Stage.HeroItemW, &Stage.HeroItemH,
                        &Stage.CharaBlockW, &Stage.CharaBlockH, &Stage.CharaFlyBlockW, &Stage.CharaFlyBlockH,
                        &Stage.CharaCharaW, &Stage.CharaCharaH, &Stage.CharaFlyCharaW, &Stage.CharaFlyCharaH,
                        &Stage.CharaShotW, &Stage.CharaShotH, &Stage.ItemW, &Stage.ItemH})
    *size = 32;
  for (int32_t bx = 0; bx < kStageWidth; ++bx) {
    cBlockDef ground;
    ground.graphicNo = 1;
    ground.posX = static_cast<int16_t>(bx);
    ground.posY = kStageHeight - 1;
    Stage.PlacedBlocks.push_back(ground);
  }
  Stage.PlacedCharas.push_back(Placed(1, kStageHeight - 2, 0, 1));
  for (int32_t i = 0; i < charas; ++i) {
    const bool block = i < blockCharas;
    const int32_t k = block ? i : i - blockCharas;
    cCharaDef def = block ? Placed(3 + k, kStageHeight - 5, 1, 2)
                          : Placed(3 + k % kCharaColumns, k / kCharaColumns % kCharaRows, 1, 2);
    def.blockChara = block ? 1 : 0;
    Stage.PlacedCharas.push_back(def);
  }
}

// The demo project written once into a temporary folder, which becomes
// the current directory: the project folder every picture loads from.
bool EnterDemoProject() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvane_bench_play_" + std::to_string(getpid()));
    return demo::WriteDemoProject(path) ? path : std::filesystem::path();
  }();
  if (folder.empty()) return false;
  std::filesystem::current_path(folder);
  return true;
}

// The drawing library, the play scene over it with every play picture
// loaded, and the stage set up.
class cBusyStage {
 public:
  cBusyStage(benchmark::State& state, bool d3d, int32_t charas, int32_t blockCharas) {
    if (!EnterDemoProject()) {
      state.SkipWithError("the demo project could not be written");
      return;
    }
    InitPictureTable();
    if (!DDInit(d3d ? 1 : 0, nullptr, kScreenWidth, kScreenHeight, 32, 0, 0, 1, 60, 0, PictureSD, PictureTable, kPictureCount,
                0)) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    LinkMirrorSD();
    SystemData.bReplay = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    SceneManager.m_nPreviousKind = kSceneTitle;
    BuildStage(charas, blockCharas);
    Player.resize(1);
    scene_ = std::make_unique<cScenePlay>();
    PlayScene = scene_.get();
    scene_->Init();
    if (!PicturesLoaded()) {
      state.SkipWithError("the play pictures did not load");
      return;
    }
    scene_->m_nState = kPlayFrame;
    ok_ = true;
  }
  ~cBusyStage() {
    if (scene_ != nullptr) ShotList::Clear(*scene_);
    CharaList.clear();
    scene_.reset();
    PlayScene = nullptr;
    Player.clear();
    for (DDSURFACEDATA& sd : PictureSD) DDReleaseSurface(&sd);
    DDRelease();
  }
  bool Ok() const { return ok_; }
  cScenePlay& Scene() { return *scene_; }

  // Still a frame of play with the hero alive.
  bool StillPlaying() const { return scene_->m_nState == kPlayFrame && Player[0].m_bDefeated == 0; }

  // `count` standing shots of the hero spread over the view, passing
  // through the characters they touch, so that none leaves it and the
  // count holds from frame to frame.
  void FireStandingShots(int32_t count) {
    cScenePlay& scene = *scene_;
    for (int32_t i = 0; i < count; ++i) {
      cEdShot params;
      params.movement = kShotStraight;
      params.passCharas = params.passBlockCharas = 1;
      ShotLaunch launch;
      launch.x = static_cast<int32_t>(scene.m_ScrollX.m_dPos) + 16 + (i * 29) % 600;
      launch.y = static_cast<int32_t>(scene.m_ScrollY.m_dPos) + 16 + (i * 31) % 440;
      cShot shot;
      shot.Init(scene.m_nNextShotId++, Player[0], kCmdShot, params, launch);
      ShotList::Insert(scene, shot);
    }
  }

 private:
  // The character sheets and the shot sheet hold pixels.
  static bool PicturesLoaded() {
    for (int32_t entry : {kPictureBlocks, kPictureCharaSheets, kPictureShots, kPicturePaddedShots})
      if (PictureSD[entry].nWidth == 0) return false;
    return true;
  }

  bool ok_ = false;
  std::unique_ptr<cScenePlay> scene_;
};

void CopyOfOneFrame(benchmark::State& state) {
  drawbench::CopyRowsOfTheSameBytes(state, kScreenWidth, kScreenHeight, 4);
}
BENCHMARK(CopyOfOneFrame);

// 1,000 frames of the busy stage timed one by one: their median and 99th percentile in
// microseconds and in copies of one frame measured in the same run. Fails
// when the hero dies or the scene leaves play.
void WholePlayFrame(benchmark::State& state) {
  constexpr int32_t kFrames = 1000;
  cBusyStage stage(state, state.range(0) != 0, 300, 30);
  if (!stage.Ok()) return;
  stage.FireStandingShots(200);
  state.counters["characters"] = static_cast<double>(CharaList.size());
  for (auto _ : state) {
    const double copy = drawbench::MedianCopyMicroseconds(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    const std::vector<double> frames = drawbench::SortedMicroseconds(kFrames, [&] {
      benchmark::DoNotOptimize(stage.Scene().PlayFrame());
      benchmark::ClobberMemory();
      return stage.StillPlaying();
    });
    if (frames.size() < static_cast<size_t>(kFrames)) {
      state.SkipWithError("the hero died or the scene left play");
      return;
    }
    const double median = drawbench::Percentile(frames, 0.5), p99 = drawbench::Percentile(frames, 0.99);
    state.counters["frame_median_us"] = median;
    state.counters["frame_p99_us"] = p99;
    state.counters["copy_median_us"] = copy;
    state.counters["median_in_copies"] = median / copy;
    state.counters["p99_in_copies"] = p99 / copy;
  }
  state.counters["shots"] = static_cast<double>(stage.Scene().m_ShotList.size());
  state.counters["on_screen"] = static_cast<double>(std::ranges::count_if(
      CharaList, [](const cChara& chara) { return chara.m_bOnScreen != 0 && chara.m_bDefeated == 0; }));
}
// Argument: 0 DirectDraw, 1 Direct3D.
BENCHMARK(WholePlayFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

void ActivationOf1000Characters(benchmark::State& state) {
  cBusyStage stage(state, false, 1000, 0);
  if (!stage.Ok()) return;
  state.counters["characters"] = static_cast<double>(CharaList.size());
  for (auto _ : state) {
    stage.Scene().UpdateActivation();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ActivationOf1000Characters)->Unit(benchmark::kMicrosecond);


// The demo's stages as a command line names them: the stage files without
// their number, which test play finds.
std::vector<std::string> DemoStageFiles() {
  std::vector<const demo::DemoStage*> stages;
  for (const demo::DemoStage& stage : demo::DemoStages()) stages.push_back(&stage);
  stages.push_back(&demo::TurretStage());
  stages.push_back(&demo::SignStage());
  std::vector<std::string> files;
  for (const demo::DemoStage* stage : stages) {
    std::string file = stage->file;
    files.push_back(file.substr(0, file.rfind('_')));
  }
  return files;
}

// 600 frames of a demo stage with no key pressed, from its first frame of
// play, while the play goes on. Argument: the stage's place in
// DemoStageFiles().
void DemoStageFrame(benchmark::State& state) {
  constexpr int32_t kFrames = 600;
  const std::string file = DemoStageFiles().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(file);
  if (!EnterDemoProject() || !headless::Start(file.c_str())) {
    headless::SayMessageBoxes("play_frame");
    headless::Stop();
    state.SkipWithError("the demo stage did not start");
    return;
  }
  const auto playing = [] {
    const cScenePlay* play = SceneManager.ScenePlay();
    return SceneManager.m_nCurrentKind == kScenePlay && play != nullptr && play->m_nState == kPlayFrame;
  };
  for (int32_t step = 0; step < kFrames && !playing(); ++step) headless::Step();
  for (auto _ : state) {
    const double copy = drawbench::MedianCopyMicroseconds(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    const std::vector<double> frames =
        drawbench::SortedMicroseconds(kFrames, [&] { return playing() && headless::Step(); });
    if (frames.empty()) {
      state.SkipWithError("the stage never reached play");
      break;
    }
    const double median = drawbench::Percentile(frames, 0.5), p99 = drawbench::Percentile(frames, 0.99);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["frame_median_us"] = median;
    state.counters["frame_p99_us"] = p99;
    state.counters["median_in_copies"] = median / copy;
    state.counters["p99_in_copies"] = p99 / copy;
  }
  headless::Stop();
}
BENCHMARK(DemoStageFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->DenseRange(0, 5);

}  // namespace
