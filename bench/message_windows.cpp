// The display items of the play drawn every frame, and the pause loop's
// frame: 20 text windows whose variable is refreshed each frame and 10
// pictures, against a copy of one 640 x 480 frame of 32 bits; one frame of
// the pause loop against a frame step of the same play frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "draw_bench_util.h"
#include "scenes/frame_timing.h"
#include "scenes/pause_thread.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "scenes/scene_table.h"
#include "support/process_state.h"
#include "world/hero.h"

namespace {

constexpr int32_t kWindows = 20;
constexpr int32_t kPictures = 10;
constexpr int32_t kPictureSize = 96;

// A clock that moves a frame on at every reading, so that no loop waits.
class cFreeRunningFrames {
 public:
  cFreeRunningFrames() {
    FrameHost.clock = [this] { return now_ += 17; };
    FrameHost.sleep = [](DWORD) {};
    FrameHost.present = [] {};
    ResetFrameTiming();
  }
  ~cFreeRunningFrames() {
    FrameHost = FrameHostServices{};
    ResetFrameTiming();
  }

 private:
  DWORD now_ = 0;
};

// The drawing library with the message font, the play scene of a small
// stage, and its display items.
class cShowingStage {
 public:
  explicit cShowingStage(benchmark::State& state) {
    if (!DDInit(0, nullptr, kScreenWidth, kScreenHeight, 32, 0, 0, 1, 60, 0, PictureSD, PictureTable, kPictureCount,
                0) ||
        !GameFont[1].Create("ＭＳ ゴシック", 0, 16, 8, 18, 1, nullptr, 1, 2, nullptr, 1)) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    bAppActive.Set(true);
    SystemData.bReplay = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    Stage = cStage();
    Stage.Width = 30;
    Stage.Height = 15;
    Player.resize(1);
    SceneManager.m_nCurrentKind = SceneManager.m_nPreviousKind = kScenePlay;
    SceneManager.Switch(kScenePlay);
    scene_ = SceneManager.m_pScenePlay.get();
    scene_->m_nState = kPlayFrame;
    scene_->SetStage(0, 1);
    scene_->m_bTimeStopped = 1;
    ok_ = true;
  }
  ~cShowingStage() {
    if (scene_ != nullptr) {
      scene_->ClearMessages();
      scene_->ClearPictures();
    }
    SceneManager.Clear();
    Player.clear();
    GameFont[1].Release();
    for (DDSURFACEDATA& sd : PictureSD) DDReleaseSurface(&sd);
    DDRelease();
    bAppActive.Set(false);
  }
  bool Ok() const { return ok_; }
  cScenePlay& Scene() { return *scene_; }

  void ShowItems() {
    for (int32_t i = 0; i < kWindows; ++i) {
      cMessageSetup setup;
      setup.kind = kMsgText;
      setup.text = "HP #S1_5 / 99999";
      setup.posMode = kMsgPosScreen;
      setup.dotX = (i % 4) * 150;
      setup.dotY = 30 + (i / 4) * 80;
      setup.screenFixed = 1;
      setup.durationMode = kShowUntilStageEnd;
      setup.hasVars = setup.refresh = 1;
      setup.refreshInterval = 1;
      setup.windowStyle = 0;
      scene_->m_MessageList.emplace_back(setup);
    }
    for (int32_t i = 0; i < kPictures; ++i) {
      const cPlayField::cShownPicture shown = scene_->InsertPicture(-1);
      DDCreateSurface(&shown.surface, kPictureSize, kPictureSize, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
      DDClear(&shown.surface, 3);
      shown.picture.Init(1, i * 60.0, i * 40.0, kPictureSize, kPictureSize, 1, i % 2, 100, kShowUntilStageEnd, 0, 0,
                         0, 0);
    }
  }

 private:
  bool ok_ = false;
  cScenePlay* scene_ = nullptr;
};

void CopyOfOneFrame(benchmark::State& state) {
  drawbench::CopyRowsOfTheSameBytes(state, kScreenWidth, kScreenHeight, 4);
}
BENCHMARK(CopyOfOneFrame);

void TwentyRefreshedWindowsAndTenPictures(benchmark::State& state) {
  cShowingStage stage(state);
  if (!stage.Ok()) return;
  stage.ShowItems();
  cScenePlay& scene = stage.Scene();
  for (auto _ : state) {
    // A new value every frame: every window measures and draws its text again.
    ++scene.m_nFrame;
    ++scene.m_StageVars[1];
    scene.StepPictureLayer(0, 0);
    scene.StepPictureLayer(1, 0);
    scene.StepMessageList(0);
    scene.DrawPictureLayer(&BackBuffer, 0);
    scene.DrawPictureLayer(&BackBuffer, 1);
    scene.DrawMessageList(&BackBuffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(TwentyRefreshedWindowsAndTenPictures)->Unit(benchmark::kMicrosecond);

void FrameStepOfThePlayFrame(benchmark::State& state) {
  cFreeRunningFrames frames;
  cShowingStage stage(state);
  if (!stage.Ok()) return;
  stage.ShowItems();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SceneManager.Step());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FrameStepOfThePlayFrame)->Unit(benchmark::kMicrosecond);

void PauseLoopFrame(benchmark::State& state) {
  cFreeRunningFrames frames;
  cShowingStage stage(state);
  if (!stage.Ok()) return;
  stage.ShowItems();
  cScenePlay& scene = stage.Scene();
  for (auto _ : state) {
    scene.m_Job.Set(3, 0, 1, 0);
    benchmark::DoNotOptimize(PauseThreadProc(&scene));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PauseLoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
