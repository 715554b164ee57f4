// The screen effects: each of the 14 handlers redrawing one 640 x 480 frame
// (most copy the frame into a work picture and draw it back through a
// display effect), on both back ends, against a copy of one frame of the
// same depth in the same run. And 300 characters drawn with their
// character effects stepping every frame, against the same characters
// drawn without effects.
#include <benchmark/benchmark.h>

#include <array>
#include <list>
#include <memory>

#include "data/database.h"
#include "data/stage.h"
#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "draw_bench_util.h"
#include "scenes/scene_play.h"
#include "support/screen_size.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/picture_choice.h"

namespace {


// The drawing library on one back end at 32 bits, the screen work
// pictures, a centred hero and a play scene; the databases come back
// afterwards.
class cEffectPlay {
 public:
  cEffectPlay(benchmark::State& state, bool d3d) : savedDatabase_(Database) {
    ok_ = DDInit(d3d, nullptr, kScreenWidth, kScreenHeight, 32, 0, 0, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0);
    if (!ok_) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    LinkMirrorSD();
    constexpr int32_t kWorkSheets[] = {kPictureWork, kPictureWork + 1, 69, 70};
    ok_ = DDLoadPictures(PictureSD, kWorkSheets, 4);
    if (!ok_) state.SkipWithError("the work pictures were not made");
    Player.resize(1);
    Player[0].m_rcScreen = {304, 224, 335, 255};
    Player[0].m_nPicWidth = Player[0].m_nPicHeight = 32;
    scene_ = std::make_unique<cScenePlay>();
    scene_->m_nState = kPlayFrame;
    Stage.Backgrounds.assign(kBackgroundSlots, cBackground());
    for (cBackground& layer : Stage.Backgrounds) layer.Shown = 0;
  }
  ~cEffectPlay() {
    scene_.reset();
    Player.clear();
    for (DDSURFACEDATA& sd : PictureSD) DDReleaseSurface(&sd);
    DDRelease();
    Database = savedDatabase_;
    CharaEffectFwd.clear();
    CharaEffectRev.clear();
    ScrEffectFwd.clear();
    ScrEffectRev.clear();
  }
  cEffectPlay(const cEffectPlay&) = delete;
  cEffectPlay& operator=(const cEffectPlay&) = delete;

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
  cDatabase savedDatabase_;
  bool ok_ = false;
  std::unique_ptr<cScenePlay> scene_;
};

void CopyOfOneFrame(benchmark::State& state) { drawbench::CopyRowsOfTheSameBytes(state, kScreenWidth, kScreenHeight, 4); }
BENCHMARK(CopyOfOneFrame)->Unit(benchmark::kMicrosecond);

// Parameters of each kind that hold the effect half way, repeating.
constexpr std::array<std::array<int32_t, 5>, 14> kHalfWay = {{
    {10, 0, 0, 0, 0},        // none
    {10, 0, 0, 640, 0},      // move
    {10, 4, 4, 0, 0},        // shake across
    {10, 4, 4, 0, 0},        // shake down
    {10, 32, 32, 15, 0},     // split into rows
    {10, 32, 32, 20, 0},     // split into columns
    {10, 16, 16, 4, 8},      // wave across
    {10, 16, 16, 4, 10},     // wave down
    {10, 10, 0, 0, 0},       // blink
    {10, 30, 30, 0, 0},      // rotate
    {10, 200, 200, 8, 0},    // circle
    {10, 960, 960, 0, 0},    // zoom
    {10, 300, 300, 0, 0},    // lens
    {10, 8, 8, 0, 0},        // mosaic
}};

// Handler `kind` over a full frame of a picture; under Direct3D with
// the virtual back buffer on, as the rendering has it while an effect runs.
void ScreenEffect(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  const auto kind = static_cast<int32_t>(state.range(1));
  cEffectPlay play(state, d3d);
  if (!play.Ok() || !play.Load(state, kPictureBackground, kScreenWidth, kScreenHeight)) return;
  cScrEffectDef def;
  def.kind = kind;
  for (size_t i = 0; i < 5; ++i) def.params[i] = kHalfWay[static_cast<size_t>(kind)][i];
  Database.ScrEffectList = {cScrEffectDef(), def};
  BuildDatabaseTables();
  Stage.Backgrounds[0].Shown = 1;  // what the blink draws again
  cScreenEffect& effect = play.Scene().m_ScreenEffect;
  effect.Start(1, EffectPlayNormal, 1);
  if (d3d) DDSetVirBackBuffer(1);
  DDBlt(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, &PictureSD[kPictureBackground], 0, 0, 0);
  for (auto _ : state) play.Scene().RunScreenEffect(0);
  if (effect.effectNumber == 0) state.SkipWithError("the effect ended");
  if (d3d) DDSetVirBackBuffer(0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScreenWidth * kScreenHeight * 4);
}
BENCHMARK(ScreenEffect)
    ->ArgNames({"Direct3D", "kind"})
    ->ArgsProduct({{1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}})
    ->Unit(benchmark::kMicrosecond);

// 300 characters of 32 x 32 spread over the view, each drawn with a
// character effect of the kind given (0 none, 4 wave, 6 blink, 7 rotation,
// 15 mosaic) that repeats, stepping every frame as in play.
void ThreeHundredCharactersStepping(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  const auto kind = static_cast<int32_t>(state.range(1));
  cEffectPlay play(state, d3d);
  if (!play.Ok() || !play.Load(state, 4, 512, 480) || !play.Load(state, 5, 512, 480) ||
      !play.Load(state, 22, 512, 480) || !play.Load(state, 23, 512, 480))
    return;
  Database.CharaEffectList.resize(2);
  Database.CharaEffectList[0].kind = 0;
  cCharaEffectDef& effect = Database.CharaEffectList[1];
  effect.kind = kind;
  const std::array<int32_t, 5> params = {10, 1, 8, 4, 2};
  for (size_t i = 0; i < params.size(); ++i) effect.params[i] = params[i];
  BuildDatabaseTables();
  SelectObjectSheets();
  std::list<cChara> charas;
  for (int i = 0; i < 300; ++i) {
    cChara& chara = charas.emplace_back();
    cCharaDef def;
    chara.Init(i, kKindChara, 0, 1, i % 15, nullptr, 0, 0, 0, 32, 32, 32, 32, i % 2, 0, 0);
    chara.InitFlows(&def, 0, 0, 0);
    chara.m_Box.x1 = (i * 37) % (kScreenWidth - 64);
    chara.m_Box.y1 = (i * 53) % (kScreenHeight - 64);
    if (kind != 0) chara.m_CharaEffect.Start(1, EffectPlayRoundTrip, 1);
  }
  for (auto _ : state) {
    for (cChara& chara : charas) {
      chara.StepLook(0);
      chara.Draw(&BackBuffer);
    }
  }
  ObjectSheets = {};
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 300);
}
BENCHMARK(ThreeHundredCharactersStepping)
    ->ArgNames({"Direct3D", "kind"})
    ->ArgsProduct({{1, 0}, {0, 4, 6, 7, 15}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
