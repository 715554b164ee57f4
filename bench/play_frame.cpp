// A whole play frame of a busy stage: 300 characters, 30 block characters
// and 200 shots at hit level 10 (ten sub-steps of the world), then the
// drawing into the back buffer; and the activation pass over 1,000
// characters that every sub-step runs. Each against a copy of one
// 640 x 480 frame of 32 bits in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw/dd_backend.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "draw_bench_util.h"
#include "flow/command_table.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/shot.h"
#include "world/shot_fire.h"

namespace {


constexpr int32_t kStageWidth = 64;
constexpr int32_t kStageHeight = 20;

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

// A stage of `charas` characters spread over the view and past it, the
// first `blockCharas` of them block characters, on ground; every box a
// whole block.
void BuildStage(int32_t charas, int32_t blockCharas) {
  Stage = cStage();
  Stage.Width = kStageWidth;
  Stage.Height = kStageHeight;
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
  Stage.PlacedCharas.push_back(Placed(2, kStageHeight - 2, 0, 1));
  for (int32_t i = 0; i < charas; ++i) {
    cCharaDef def = Placed(4 + i % (kStageWidth - 8), i / (kStageWidth - 8) % (kStageHeight - 2), 1, 2);
    def.blockChara = i < blockCharas ? 1 : 0;
    Stage.PlacedCharas.push_back(def);
  }
}

// The drawing library, the play scene over it and the stage set up.
class cBusyStage {
 public:
  cBusyStage(benchmark::State& state, int32_t charas, int32_t blockCharas) {
    if (!DDInit(0, nullptr, kScreenWidth, kScreenHeight, 32, 0, 0, 1, 60, 0, PictureSD, PictureTable, kPictureCount,
                0)) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    LinkMirrorSD();
    SystemData.bReplay = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    BuildStage(charas, blockCharas);
    Player.resize(1);
    scene_ = std::make_unique<cScenePlay>();
    PlayScene = scene_.get();
    scene_->m_nState = kPlayFrame;
    scene_->SetStage(0, 1);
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

  // `count` standing shots of the hero spread over the view, so that none
  // leaves it and the count holds from frame to frame.
  void FireStandingShots(int32_t count) {
    cScenePlay& scene = *scene_;
    for (int32_t i = 0; i < count; ++i) {
      cEdShot params;
      params.movement = kShotStraight;
      ShotLaunch launch;
      launch.x = static_cast<int32_t>(scene.m_ScrollX.m_dPos) + 16 + (i * 29) % 600;
      launch.y = static_cast<int32_t>(scene.m_ScrollY.m_dPos) + 16 + (i * 31) % 440;
      cShot shot;
      shot.Init(scene.m_nNextShotId++, Player[0], kCmdShot, params, launch);
      ShotList::Insert(scene, shot);
    }
  }

 private:
  bool ok_ = false;
  std::unique_ptr<cScenePlay> scene_;
};

void CopyOfOneFrame(benchmark::State& state) {
  drawbench::CopyRowsOfTheSameBytes(state, kScreenWidth, kScreenHeight, 4);
}
BENCHMARK(CopyOfOneFrame);

void WholePlayFrame(benchmark::State& state) {
  cBusyStage stage(state, 300, 30);
  if (!stage.Ok()) return;
  stage.FireStandingShots(200);
  state.counters["characters"] = static_cast<double>(CharaList.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(stage.Scene().PlayFrame());
    benchmark::ClobberMemory();
  }
  state.counters["shots"] = static_cast<double>(stage.Scene().m_ShotList.size());
}
BENCHMARK(WholePlayFrame)->Unit(benchmark::kMicrosecond);

void ActivationOf1000Characters(benchmark::State& state) {
  cBusyStage stage(state, 1000, 0);
  if (!stage.Ok()) return;
  state.counters["characters"] = static_cast<double>(CharaList.size());
  for (auto _ : state) {
    stage.Scene().UpdateActivation();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ActivationOf1000Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
