// Every drawn frame updates the screen rectangle of each object, chooses
// its picture and steps its animation. Time the three for 1,000 objects
// against copying, for the same objects, the bytes they read and write
// (position box and screen rectangle), measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "draw/dd_state.h"
#include "world/chara.h"
#include "world/picture_choice.h"
#include "world/play_field.h"

namespace {

constexpr int kObjects = 1000;

// Characters spread over the map, a third of them flying and some moving
// with the screen, which scrolls by itself.
struct Scene {
  Scene() : objects(kObjects) {
    field.m_ScrollX.m_dPos = 1234.5;
    field.m_ScrollY.m_dPos = 321.25;
    field.m_ScrollX.m_dAutoSpeed = 0.5;
    for (DDSURFACEDATA& picture : pictures) {
      picture.nWidth = 640;
      picture.nHeight = 480;
    }
    for (int i = 0; i < kObjects; ++i) {
      cChara& chara = objects[static_cast<size_t>(i)];
      chara.Init(i, kKindChara, 0, i % 8, i % 120, nullptr, 0, 6, 4, 20, 24, 32, 32, i % 2, i % 3, 0);
      chara.m_Box = {100.0 + i * 7.25, 200.0 + i * 3.5, 0, 0};
      chara.m_bScrollSync = i % 5 == 0 ? 1 : 0;
    }
    PlayScene = &field;
    DDSurfaceArray = pictures;
    DDPictureCount = 71;
  }
  ~Scene() {
    PlayScene = nullptr;
    DDSurfaceArray = nullptr;
    DDPictureCount = 0;
  }

  cPlayField field;
  std::vector<cChara> objects;
  DDSURFACEDATA pictures[71];
};

void CopyBoxesAndRectangles(benchmark::State& state) {
  std::vector<unsigned char> from(kObjects * (sizeof(ObjectBox) + sizeof(cScreenRect)), 1);
  std::vector<unsigned char> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CopyBoxesAndRectangles);

void UpdateScreenRects(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    for (cChara& chara : scene.objects) chara.UpdateScreenRect();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(UpdateScreenRects);

void SelectPictures(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    for (const cChara& chara : scene.objects) {
      cPictureSource source;
      source.Select(kDrawChara, chara.m_nGroup % 4, chara.m_nGraphicNo, chara.m_nId % 20, &chara, 1);
      benchmark::DoNotOptimize(source);
    }
  }
}
BENCHMARK(SelectPictures);

void StepAnimations(benchmark::State& state) {
  const StepTable table{{{0, 8, 0}, {1, 8, 0}, {2, 4, 0}, {kStepLoop, 0, 0}},
                        {{3, 6, 0}, {4, 6, 0}, {kStepJump, 0, 0}}};
  std::vector<cAnime> players(kObjects);
  for (size_t i = 0; i < players.size(); ++i) {
    players[i].Build(&table);
    players[i].Start(static_cast<int32_t>(i % 2), 1);
  }
  for (auto _ : state) {
    for (cAnime& player : players) benchmark::DoNotOptimize(player.Step());
  }
}
BENCHMARK(StepAnimations);

}  // namespace
