// One idle frame of the world map (the rendered map view, the hero, the
// lives, the stage's caption and result and the ranking panel), and one
// frame in which the hero steps and the view of 20 x 15 cells is rendered
// again. Each against a copy of one 640 x 480 frame of 32-bit pixels in the
// same run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "data/save_data.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "data/world_map.h"
#include "draw_bench_util.h"
#include "input/input_state.h"
#include "platform/screen_size.h"
#include "scene_bench_util.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_world_map.h"
#include "sound/sound_effects.h"

namespace {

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

// The world map open on the map above, with its pictures of their usual
// sizes.
class cMap : public scenebench::cOpenScene<cSceneWorldMap> {
 public:
  cMap(benchmark::State& state, bool d3d)
      : cOpenScene(state, d3d, kWorldMapWalk,
                   {{"WorldMapChip.bmp", 160, 160}, {"WorldEvent.bmp", 64, 256}, {"Accessory.bmp", 128, 128},
                    {"Window.bmp", 640, 480}, {"WorldBack.bmp", 640, 480}},
                   [] {
                     BuildMap();
                     SceneManager.m_nFadeStep = 10;
                   }) {}
};

void CopyOfOneFrame(benchmark::State& state) { drawbench::MemcpyOfOneFrame(state); }
BENCHMARK(CopyOfOneFrame);

void IdleWorldMapFrame(benchmark::State& state) {
  cMap map(state, state.range(0) != 0);
  if (!map.Ok()) return;
  for (auto _ : state) map.Get().Run();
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
    map.Get().Run();
    dir = dir == kDirLeft ? kDirRight : kDirLeft;
  }
  PadInput[0].m_wDir = 0;
  SoundTable.clear();
}
BENCHMARK(SteppingWorldMapFrame)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
