// The menus' frames: one idle frame of the title (its picture, the menu
// drawn once into its own surface and the cursor), and one frame of the
// ranking display (a full ranking table with the result panel) over the
// back buffer. Each against a copy of one 640 x 480 frame of 32-bit pixels
// in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/ranking.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw/dd_state.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "draw_bench_util.h"
#include "input/input_state.h"
#include "platform/screen_size.h"
#include "scene_bench_util.h"
#include "scenes/ranking.h"
#include "scenes/scene_title.h"
#include "support/process_state.h"

namespace {

// The drawing library with the title's pictures and the game's fonts.
class cMenus {
 public:
  cMenus(benchmark::State& state, bool d3d) {
    scenebench::WritePictures({{"Title.bmp", 640, 480},
                               {"GameMode.bmp", 160, 224},
                               {"Accessory.bmp", 128, 64},
                               {"Window.bmp", 640, 480}});
    ok_ = DDInit(d3d, nullptr, kScreenWidth, kScreenHeight, 32, 0, 0, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0);
    if (!ok_) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    if (d3d) LinkMirrorSD();
    SystemData.bTitleMenuPicture = 1;
    title_ = std::make_unique<cSceneTitle>();
    PadInput[0].m_wDir = PadInput[0].m_wButton = 0;
    for (int frame = 0; frame < 30 && title_->m_nState != kTitleMenu; ++frame) title_->Run();
    if (title_->m_nState != kTitleMenu) state.SkipWithError("the title did not open");
    CreateFonts(GameFont, FontTable, kFontCount);
  }
  ~cMenus() {
    for (cFont& font : GameFont) font.Release();
    title_.reset();
    for (DDSURFACEDATA& sd : PictureSD) DDReleaseSurface(&sd);
    DDRelease();
  }
  bool Ok() const { return ok_; }
  cSceneTitle& Title() { return *title_; }

 private:
  bool ok_ = false;
  std::unique_ptr<cSceneTitle> title_;
};

void CopyOfOneFrame(benchmark::State& state) { drawbench::MemcpyOfOneFrame(state); }
BENCHMARK(CopyOfOneFrame);

void IdleTitleFrame(benchmark::State& state) {
  cMenus menus(state, state.range(0) != 0);
  if (!menus.Ok()) return;
  for (auto _ : state) menus.Title().Run();
}
BENCHMARK(IdleTitleFrame)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Twenty used lines of names and scores, the panel of five results beside.
void RankingPanelFrame(benchmark::State& state) {
  cMenus menus(state, state.range(0) != 0);
  if (!menus.Ok()) return;
  cRanking ranking;
  for (int32_t i = 0; i < kRankEntryCount; ++i) ranking.Tables[0].Insert("ABC", 1000 * (i + 1));
  Stage.RankingSwitches.assign(kRankTableCount, 1);
  bTestPlay = 1;
  const cCheckedVector<int32_t> rankPos{3, -1, 0, -1, -1};
  for (auto _ : state) {
    DrawRankingTable(ranking, &BackBuffer, 48, 64, 0, 3);
    DrawResultPanel(&BackBuffer, 336, 224, rankPos);
  }
  bTestPlay = 0;
}
BENCHMARK(RankingPanelFrame)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
