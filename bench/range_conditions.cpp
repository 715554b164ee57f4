// A busy stage asks about 1,000 range conditions per frame: each
// character's flows test how far the hero or a target is. Time 1,000 of
// them, every shape in turn, against refreshing the two screen rectangles
// each one starts with, measured in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/stage.h"
#include "flow/conditions.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

constexpr int kConditions = 1000;

// Characters spread over the view around the hero, facing either way,
// each with one range condition about the hero.
struct Scene {
  Scene() : charas(kConditions), conditions(kConditions) {
    Stage.SetHitLevel(2);
    field.m_ScrollX.m_dPos = 1000.5;
    field.m_ScrollY.m_dPos = 300.25;
    PlayScene = &field;
    Player.resize(1);
    SetUp(Player[0], 0, 1320, 540);
    for (int i = 0; i < kConditions; ++i) {
      SetUp(charas[static_cast<size_t>(i)], i % 2, 1000 + (i * 37) % 640, 300 + (i * 53) % 480);
      cCond& c = conditions[static_cast<size_t>(i)];
      c.kind = kCondDistance;
      c.shape = static_cast<int8_t>(i % 7);
      c.value = i % 20;
      c.op = static_cast<int8_t>(i % 2);
    }
  }
  ~Scene() {
    Player.clear();
    PlayScene = nullptr;
  }

  static void SetUp(cGameObj& object, int32_t facing, double x, double y) {
    const cCharaDef def;
    object.Init(0, kKindChara, 0, 1, 0, nullptr, 0, 4, 8, 24, 24, 32, 32, facing, 0, 0);
    object.InitFlows(&def, x, y, 0);
    object.m_Box = {x, y, x + 23, y + 23};
  }

  cPlayField field;
  std::vector<cChara> charas;
  std::vector<cCond> conditions;
};

void RefreshTwoRectangles(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    for (cChara& chara : scene.charas) {
      chara.UpdateScreenRect();
      Player[0].UpdateScreenRect();
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(RefreshTwoRectangles);

void RangeConditions(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    int held = 0;
    for (size_t i = 0; i < scene.charas.size(); ++i) held += CheckCond(scene.conditions[i], scene.charas[i]) ? 1 : 0;
    benchmark::DoNotOptimize(held);
  }
}
BENCHMARK(RangeConditions);

}  // namespace
