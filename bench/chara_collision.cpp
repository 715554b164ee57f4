// The costliest pass of the world: at 10 sub-steps a frame, every one of
// 300 characters meets the 30 block characters, then 200 shots meet the
// characters, the characters meet each other and the shots each other.
// Time one frame of it against one frame of the least every pass costs:
// reading each character's box once per sub-step, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "data/stage.h"
#include "world/chara.h"
#include "world/play_field.h"
#include "world/shot.h"

namespace {

constexpr int kCharas = 300;
constexpr int kBlockCharas = 30;
constexpr int kShots = 200;
constexpr int kSubSteps = 10;

// Characters of groups 1 to 3 over a 2,000 x 1,000 pixel stretch, platforms
// of group 4 among them, and shots of groups 0 and 1 that pass through
// characters, so that the scene stays the same from frame to frame.
struct Scene {
  Scene() {
    Stage.SetHitLevel(kSubSteps);
    Stage.OnScreenCollisionOnly = 0;
    Stage.CharaInvincibleFrames = Stage.CharaReHitFrames = 0;
    for (cScrollAxis* axis : {&field.m_ScrollX, &field.m_ScrollY}) {
      axis->m_nBase = 320;
      axis->m_nMax = axis->m_nStageEnd = 9680;
      axis->m_nEdgeExtent = 10000;
    }
    PlayScene = &field;
    cCharaDef def;
    def.maxHP = 999999;
    for (int i = 0; i < kCharas + kBlockCharas; ++i) {
      const bool block = i >= kCharas;
      def.blockChara = block ? 1 : 0;
      def.group = static_cast<int8_t>(block ? 4 : 1 + i % 3);
      cChara& chara = CharaList.emplace_back();
      chara.InitFlows(&def, 0, 0, 0);
      const int32_t w = block ? 96 : 32;
      chara.Init(i + 10, kKindChara, 0, def.group, 1, nullptr, 0, 0, 0, w, 32, w, 32, 0, block ? 1 : 0, 0);
      const double x = 1000 + (i * 389) % 2000;
      const double y = 1000 + (i * 211) % 1000;
      chara.m_Box = {x, y, x + w - 1, y + 31};
      chara.ClampX(2);
      chara.ClampY(2);
      chara.m_HitA.rect = chara.m_HitB.rect = chara.m_SavedBox = chara.m_Box;
      chara.m_bActive = chara.m_bOnScreen = 1;
      field.m_GroupList[def.group].push_back(&chara);
    }
    for (int i = 0; i < kShots; ++i) {
      cShot shot;
      shot.cObject::Init(i, 0, 0, i % 2, 1, nullptr, 0, 0, 0, 8, 8, 8, 8, 0, 1, 0);
      const double x = 1000 + (i * 97) % 2000;
      const double y = 1000 + (i * 53) % 1000;
      shot.m_Box = shot.m_Hit.rect = {x, y, x + 7, y + 7};
      shot.m_bProjectile = 1;
      shot.m_Params.power = 1;
      shot.m_Params.passCharas = shot.m_Params.passBlockCharas = 1;
      ShotList::Insert(field, shot);
    }
  }
  ~Scene() {
    ShotList::Clear(field);
    for (auto& group : field.m_GroupList) group.clear();
    CharaList.clear();
    PlayScene = nullptr;
  }

  cPlayField field;
};

void ReadEveryBoxFrame(benchmark::State& state) {
  Scene scene;
  double sum = 0;
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step)
      for (const cChara& chara : CharaList) sum += chara.m_Box.x1 + chara.m_HitA.rect.y2;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ReadEveryBoxFrame);

// One sub-step's meeting of every character with the block characters.
void MeetBlockCharas(cPlayField& field) {
  ++field.m_nSubStepTotal;
  for (cChara& chara : CharaList)
    if (chara.m_Def.blockChara == 0) field.BlockCharaCollision(chara, CharaList);
}

void CollisionFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step) {
      MeetBlockCharas(scene.field);
      scene.field.GroupCollision();
    }
    benchmark::ClobberMemory();
  }
  state.counters["shots"] = static_cast<double>(scene.field.m_ShotList.size());
}
BENCHMARK(CollisionFrame)->Unit(benchmark::kMicrosecond);

// The two parts of the pass on their own.
void BlockCharaFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step) MeetBlockCharas(scene.field);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BlockCharaFrame)->Unit(benchmark::kMicrosecond);

void GroupCollisionFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step) scene.field.GroupCollision();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(GroupCollisionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
