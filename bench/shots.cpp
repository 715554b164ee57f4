// A busy stage holds 1,000 shots at 10 sub-steps a frame, half of them
// homing on whichever of 300 characters is nearest. Time one frame of their
// movement against refreshing the screen rectangles of the same shots as
// often (the least every shot costs), measured in the same run; and firing
// and erasing 1,000 shots of one owner against the same with no owner, so
// that unlinking a shot from its owner is seen to cost no search.
#include <benchmark/benchmark.h>

#include <list>
#include <vector>

#include "data/flow_cmd.h"
#include "data/stage.h"
#include "flow/flow_run.h"
#include "world/chara.h"
#include "world/play_field.h"
#include "world/shot.h"
#include "world/shot_fire.h"

namespace {

constexpr int kShots = 1000;
constexpr int kCharas = 300;
constexpr int kSubSteps = 10;

// Characters of group 2 spread over the view, and a firer of group 1.
struct Scene {
  Scene() : charas(kCharas) {
    Stage.SetHitLevel(kSubSteps);
    for (cScrollAxis* axis : {&field.m_ScrollX, &field.m_ScrollY}) {
      axis->m_dPos = 1000;
      axis->m_nEdgeExtent = 100000;
    }
    PlayScene = &field;
    int i = 0;
    for (cChara& chara : charas) {
      chara.Init(i + 10, kKindChara, 0, 2, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 1, 0);
      chara.InitFlows(nullptr, 0, 0, 0);
      chara.m_Box = {1000.0 + (i * 37) % 640, 1000.0 + (i * 53) % 480, 0, 0};
      chara.UpdateScreenRect();
      chara.m_bActive = chara.m_bOnScreen = 1;
      field.m_GroupList[2].push_back(&chara);
      ++i;
    }
    firer.Init(1, kKindChara, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 1, 0);
    firer.InitFlows(nullptr, 0, 0, 0);
    command.kind = kCmdShot;
    entry.m_pCmd = &command;
  }
  ~Scene() {
    ShotList::Clear(field);
    PlayScene = nullptr;
  }

  // `count` shots spread over the view; every other one homes on the
  // nearest character, with `owned` each is linked to the firer.
  void Fire(int count, bool owned) {
    for (int i = 0; i < count; ++i) {
      cEdShot params;
      params.speed = 30;
      params.movement = i % 2 == 0 ? kShotHomeNearestAny : kShotStraight;
      params.movementParams[1] = 999;
      params.movementParams[2] = 2;
      ShotLaunch launch;
      launch.x = 1000 + (i * 29) % 640;
      launch.y = 1000 + (i * 31) % 480;
      launch.vx = i % 3 - 1;
      launch.vy = 1;
      cShot shot;
      shot.Init(field.m_nNextShotId++, firer, kCmdShot, params, launch);
      cShot& placed = ShotList::Insert(field, shot);
      if (owned) LinkShot(firer, placed, 4);
    }
  }

  cPlayField field;
  std::list<cChara> charas;
  cChara firer;
  cFlowCmd command;
  cFlowCmdRun entry;
};

void RefreshShotRectangles(benchmark::State& state) {
  Scene scene;
  scene.Fire(kShots, true);
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step)
      for (cShot& shot : scene.field.m_ShotList) shot.UpdateScreenRect();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(RefreshShotRectangles);

void MoveShotsFrame(benchmark::State& state) {
  Scene scene;
  scene.Fire(kShots, true);
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step) MoveShots(scene.field, false);
    benchmark::ClobberMemory();
  }
  state.counters["shots"] = static_cast<double>(scene.field.m_ShotList.size());
}
BENCHMARK(MoveShotsFrame);

void FireAndEraseUnowned(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.Fire(kShots, false);
    ShotList::Clear(scene.field);
  }
}
BENCHMARK(FireAndEraseUnowned);

// Erased oldest first: every unlink moves the owner's last entry into the
// gap, where a search would have walked the whole list.
void FireAndEraseOwned(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.Fire(kShots, true);
    ShotList::Clear(scene.field);
  }
}
BENCHMARK(FireAndEraseOwned);

}  // namespace
