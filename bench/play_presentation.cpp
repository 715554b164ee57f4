// What the play scene draws every frame besides its objects, and the
// objects themselves: a background layer tiled over the view from tiles of
// 1, 16 and 640 pixels (the 1-pixel picture is the worst a stage can ask:
// some 300,000 blits), the status bar, the screen colour, and 300
// characters drawn through their character effects. Each against a copy of
// one 640 x 480 frame of the same depth in the same run.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <vector>

#include "data/database.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw_bench_util.h"
#include "draw/dd_backend.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "platform/video/direct3d9.h"
#include "platform/video/direct_draw.h"
#include "scenes/scene_play.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/picture_choice.h"

namespace {


// The drawing library on one back end with a play scene over it.
class cPlay {
 public:
  cPlay(benchmark::State& state, bool d3d, int bits) {
    ok_ = DDInit(d3d, nullptr, kScreenWidth, kScreenHeight, bits, 0, 0, 1, 60, 0, PictureSD, PictureTable,
                 kPictureCount, 0);
    if (!ok_) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    // The work sheets the character effects draw through.
    LinkMirrorSD();
    constexpr int32_t kWorkSheets[] = {67, 68, 69, 70};
    if (!DDLoadPictures(PictureSD, kWorkSheets, 4)) state.SkipWithError("the work sheets were not made");
    Player.resize(1);
    scene_ = std::make_unique<cScenePlay>();
    scene_->m_nState = kPlayFrame;
    Stage.Backgrounds.assign(kBackgroundSlots, cBackground());
    for (cBackground& layer : Stage.Backgrounds) layer.Shown = 0;
  }
  ~cPlay() {
    scene_.reset();
    Player.clear();
    for (DDSURFACEDATA& sd : PictureSD) DDReleaseSurface(&sd);
    DDRelease();
  }
  bool Ok() const { return ok_; }
  cScenePlay& Scene() { return *scene_; }

  bool Load(benchmark::State& state, int32_t entry, int width, int height) {
    if (DDCreateSurfaceFromFile(&PictureSD[entry], drawbench::KeyedBitmap(width, height).c_str(), 1, DDColorBits, 0, 0,
                                0, 0, 0, 0, 0) == 0)
      return true;
    state.SkipWithError("the picture did not load");
    return false;
  }

 private:
  bool ok_ = false;
  std::unique_ptr<cScenePlay> scene_;
};

void CopyOfOneFrame(benchmark::State& state) {
  drawbench::CopyRowsOfTheSameBytes(state, kScreenWidth, kScreenHeight, static_cast<int>(state.range(0)) / 8);
}
BENCHMARK(CopyOfOneFrame)->ArgName("bits")->Arg(16)->Arg(32);

// One background layer behind the objects, tiled from a square picture of
// `tile` pixels, scrolled so that no tile starts at the view's edge.
void TiledBackground(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  const int tile = static_cast<int>(state.range(1));
  cPlay play(state, d3d, 32);
  if (!play.Ok() || !play.Load(state, kPictureBackground, tile, tile)) return;
  cBackground& layer = Stage.Backgrounds[0];
  layer.Shown = 1;
  layer.ScrollFactorX = layer.ScrollFactorY = 1;
  play.Scene().m_ScrollX.m_dPos = 333.5;
  play.Scene().m_ScrollY.m_dPos = 111;
  for (auto _ : state) play.Scene().DrawBackgrounds(&BackBuffer, 0);
}
BENCHMARK(TiledBackground)
    ->ArgNames({"Direct3D", "tile"})
    ->ArgsProduct({{1, 0}, {1, 16, 640}})
    ->Unit(benchmark::kMicrosecond);

// The status bar with its five items on; icons only (no font is made here).
void StatusBar(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  cPlay play(state, d3d, 32);
  if (!play.Ok() || !play.Load(state, 46, kScreenWidth, 20) || !play.Load(state, kPictureAccessory, 128, 176)) return;
  play.Scene().m_bStatusWindow = 1;
  Player[0].m_Def.maxHP = 100;
  Player[0].m_nHP = 60;
  for (auto _ : state) play.Scene().DrawStatusBar(&BackBuffer);
}
BENCHMARK(StatusBar)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The screen colour tinting the whole frame under Direct3D, with and
// without the virtual back buffer.
void ScreenColour(benchmark::State& state) {
  const bool virtualBackBuffer = state.range(0) != 0;
  const int bits = static_cast<int>(state.range(1));
  cPlay play(state, true, bits);
  if (!play.Ok()) return;
  if (virtualBackBuffer) DDSetVirBackBuffer(1);
  cFlowCmd command;
  command.parameters = {255, 0, 0, 50, 0, 10, 0, 0};
  cScreenColor& colour = play.Scene().m_ScreenColor;
  colour.Set(command);
  colour.frame = colour.duration;
  for (auto _ : state) play.Scene().DrawScreenColor(1);
  if (virtualBackBuffer) DDSetVirBackBuffer(0);
}
BENCHMARK(ScreenColour)
    ->ArgNames({"virtual", "bits"})
    ->ArgsProduct({{0, 1}, {16, 32}})
    ->Unit(benchmark::kMicrosecond);

// The back buffer's raw pixels, to see what a run drew.
std::vector<uint32_t> BackBufferPixels() {
  const cPixelBuffer& memory =
      BackBuffer.lpDT != nullptr ? BackBuffer.lpDT->lpSurface->Pixels() : BackBuffer.lpDDS->lpSurface->Pixels();
  std::vector<uint32_t> pixels;
  for (int y = 0; y < BackBuffer.nHeight; ++y)
    for (int x = 0; x < BackBuffer.nWidth; ++x) pixels.push_back(memory.Pixel(x, y));
  return pixels;
}

// 300 characters of 32 x 32 spread over the view, each drawn through a
// character effect of the kind given (0 none, 7 rotation, 12 lens, 15
// mosaic), at giant factor 1 or 2: the frame's median and 99th percentile,
// also in memcpys of one 640 x 480 x 32 frame measured in the same run.
void ThreeHundredCharacters(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  const int32_t kind = static_cast<int32_t>(state.range(1)), giant = static_cast<int32_t>(state.range(2));
  cPlay play(state, d3d, 32);
  if (!play.Ok() || !play.Load(state, 4, 512, 480) || !play.Load(state, 5, 512, 480) ||
      !play.Load(state, 22, 512, 480) || !play.Load(state, 23, 512, 480))
    return;
  const cDatabase saved = Database;
  Database.CharaEffectList.resize(2);
  Database.CharaEffectList[0].kind = 0;
  cCharaEffectDef& effect = Database.CharaEffectList[1];
  effect.kind = kind;
  effect.params[1] = 1;
  effect.params[2] = 8;
  effect.params[3] = 4;
  SelectObjectSheets();
  std::list<cChara> charas;
  for (int i = 0; i < 300; ++i) {
    cChara& chara = charas.emplace_back();
    cCharaDef def;
    def.giantFactor = static_cast<int8_t>(giant);
    chara.Init(i, kKindChara, 0, 1, i % 15, nullptr, 0, 0, 0, 32, 32, 32, 32, i % 2, 0, 0);
    chara.InitFlows(&def, 0, 0, 0);
    chara.SetGiant(giant, 1);
    chara.m_Box.x1 = (i * 37) % (kScreenWidth - 64);
    chara.m_Box.y1 = (i * 53) % (kScreenHeight - 64);
    chara.m_CharaEffect.effectNumber = kind != 0 ? 1 : 0;
    chara.m_CharaEffect.current = 4;
  }
  const std::vector<uint32_t> before = BackBufferPixels();
  drawbench::TimeAgainstCopies(state, size_t{kScreenWidth} * kScreenHeight * 4, [&] {
    for (cChara& chara : charas) {
      chara.StepLook(1);
      chara.Draw(&BackBuffer);
    }
  });
  const std::vector<uint32_t> after = BackBufferPixels();
  size_t changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i] ? 1 : 0;
  state.counters["pixels_drawn"] = static_cast<double>(changed);
  if (changed == 0) state.SkipWithError("the characters drew nothing");
  Database = saved;
  ObjectSheets = {};
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 300);
}
BENCHMARK(ThreeHundredCharacters)
    ->ArgNames({"Direct3D", "kind", "giant"})
    ->ArgsProduct({{1, 0}, {0, 7, 12, 15}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
