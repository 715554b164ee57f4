// One idle frame of the world map (the rendered map view, the hero, the
// lives, the stage's caption and result and the ranking panel), and one
// frame in which the hero steps and the view of 20 x 15 cells is rendered
// again. Each against a copy of one 640 x 480 frame of 32-bit pixels in the
// same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/save_data.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "data/world_map.h"
#include "draw/dd_state.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "draw_bench_util.h"
#include "input/input_state.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_world_map.h"
#include "sound/sound_effects.h"
#include "support/screen_size.h"

namespace {

// The map's pictures, keyed pictures of their usual sizes, in the project's
// bmp folder.
void WriteMapPictures() {
  namespace fs = std::filesystem;
  struct File {
    const char* name;
    int width;
    int height;
  };
  for (const File& file : {File{"WorldMapChip.bmp", 160, 160}, File{"WorldEvent.bmp", 64, 256},
                           File{"Accessory.bmp", 128, 128}, File{"Window.bmp", 640, 480},
                           File{"WorldBack.bmp", 640, 480}}) {
    const std::string source = drawbench::KeyedBitmap(file.width, file.height);
    fs::create_directories("bmp");
    fs::copy_file(source, fs::path("bmp") / file.name, fs::copy_options::overwrite_existing);
  }
}

// A 40 x 30 map of varied open chips with a stage point every fifth cell,
// the hero on one of them with the ranking panel open.
void BuildMap() {
  WorldMap = cWorldMap{};
  WorldMap.SetSize(40, 30);
  WorldMap.Chips.resize(25);
  for (int32_t i = 0; i < static_cast<int32_t>(WorldMap.Chips.size()); ++i) WorldMap.Chips[i].ChipPicture = i;
  for (int32_t y = 0; y < WorldMap.Height; ++y)
    for (int32_t x = 0; x < WorldMap.Width; ++x) WorldMap.Cells[x + (y << WorldMap.PitchShift)] = (x + y) % 25;
  WorldMap.ShowBackPicture = 1;
  WorldMap.BackPicture = "bmp\\WorldBack.bmp";
  WorldMap.Points.clear();
  for (int32_t y = 0; y < WorldMap.Height; y += 5) {
    for (int32_t x = 0; x < WorldMap.Width; x += 5) {
      cWorldMapStage entry;
      entry.EntryName = "はじめての草原";
      entry.StageFile = "data\\stg4\\none";
      entry.AlwaysOpen = 1;
      entry.EventPicture = (x + y) % 8;
      cWorldMapPoint point;
      point.PointX = x;
      point.PointY = y;
      point.Stages = {entry};
      WorldMap.Points.push_back(point);
    }
  }
  SaveData.Reset();
  SaveData.MapX = 20;
  SaveData.MapY = 15;
  SaveData.nLives = 12;
  SaveData.bShowRanking = 1;
  SystemData.RankingSets[kPlayStory].bRankingOn = 1;
}

// The drawing library with the map's pictures and the game's fonts.
class cMap {
 public:
  cMap(benchmark::State& state, bool d3d) {
    WriteMapPictures();
    ok_ = DDInit(d3d, nullptr, kScreenWidth, kScreenHeight, 32, 0, 0, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0);
    if (!ok_) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    if (d3d) LinkMirrorSD();
    CreateFonts(GameFont, FontTable, kFontCount);
    BuildMap();
    SceneManager.m_nFadeStep = 10;
    map_ = std::make_unique<cSceneWorldMap>();
    PadInput[0].m_wDir = PadInput[0].m_wButton = 0;
    for (int frame = 0; frame < 40 && map_->m_nState != kWorldMapWalk; ++frame) map_->Run();
    if (map_->m_nState != kWorldMapWalk) state.SkipWithError("the world map did not open");
  }
  ~cMap() {
    map_.reset();
    for (cFont& font : GameFont) font.Release();
    for (DDSURFACEDATA& sd : PictureSD) DDReleaseSurface(&sd);
    DDRelease();
  }
  bool Ok() const { return ok_; }
  cSceneWorldMap& Map() { return *map_; }

 private:
  bool ok_ = false;
  std::unique_ptr<cSceneWorldMap> map_;
};

void CopyOfOneFrame(benchmark::State& state) { drawbench::CopyRowsOfTheSameBytes(state, kScreenWidth, kScreenHeight, 4); }
BENCHMARK(CopyOfOneFrame);

void IdleWorldMapFrame(benchmark::State& state) {
  cMap map(state, state.range(0) != 0);
  if (!map.Ok()) return;
  for (auto _ : state) map.Map().Run();
}
BENCHMARK(IdleWorldMapFrame)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The hero steps left and right in turn: every frame renders the view.
void SteppingWorldMapFrame(benchmark::State& state) {
  cMap map(state, state.range(0) != 0);
  if (!map.Ok()) return;
  PadInput[0].SetRepeat(1, 1);
  SoundTable.resize(kSystemSoundCount);  // the cursor sound of each step, made by no sound device
  int16_t dir = kDirLeft;
  for (auto _ : state) {
    PadInput[0].m_wDir = dir;
    map.Map().Run();
    dir = dir == kDirLeft ? kDirRight : kDirLeft;
  }
  PadInput[0].m_wDir = 0;
  SoundTable.clear();
}
BENCHMARK(SteppingWorldMapFrame)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
