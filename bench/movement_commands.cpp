// The movement commands run once per mover, per running movement command,
// per sub-step. Time a frame of 1,000 movers at 10 sub-steps through the
// command dispatcher, the movement executors and their velocity integrator
// (straight, accelerated, circling and charging movers; then homing movers
// with a lag of 4) against adding the same velocities to the same movers
// directly. Each also counts the allocations per frame: only the homing
// move may allocate (one aim point per re-aim).
#include <benchmark/benchmark.h>

#include <list>
#include <memory>

#include "allocation_counter.h"
#include "data/stage.h"
#include "flow/command_table.h"
#include "world/game_obj.h"
#include "world/play_field.h"

namespace {

constexpr int kMovers = 1000;
constexpr int kSubSteps = 10;

enum class Mix { kVaried, kHoming };

// A mover with its own command and entry, as a running flow holds them.
struct Mover {
  cGameObj object;
  cFlowCmd command;
  cFlowCmdRun entry;
};

struct Field {
  explicit Field(Mix mix) {
    PlayScene = &field;
    InstallCommandExecutors();
    Stage.SetHitLevel(kSubSteps);
    for (cScrollAxis* axis : {&field.m_ScrollX, &field.m_ScrollY}) {
      axis->m_nMax = axis->m_nStageEnd = axis->m_nEdgeExtent = 100000;
    }
    target.Init(1, kKindChara, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 1, 0);
    target.InitFlows(nullptr, 0, 0, 0);
    target.m_Box = {5000, 5000, 5031, 5031};
    target.UpdateScreenRect();
    for (int i = 0; i < kMovers; ++i) {
      Mover& mover = movers.emplace_back();
      const int kind = mix == Mix::kHoming ? 3 : i % 4;
      cGameObj& object = mover.object;
      object.Init(i + 2, kKindChara, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kind >= 2 ? 1 : 0, 0);
      object.InitFlows(nullptr, 0, 0, 0);
      object.m_Def.facingFixed = 0;
      object.m_Box = {1000.0 + i, 1000, 1031.0 + i, 1031};
      object.UpdateScreenRect();
      object.SetTarget(0, &target, 1);
      auto move = std::make_shared<cEdMove>();
      move->direction = 3;  // right
      move->accelOn = kind == 1 ? 1 : 0;
      mover.command.move = move;
      mover.command.kind = mix == Mix::kHoming ? kCmdHomingMove
                           : kind == 2         ? kCmdCircleMove
                           : kind == 3         ? kCmdChargeMove
                                               : kCmdStraightMove;
      mover.entry.m_pCmd = &mover.command;
      mover.entry.m_cDir = 3;
      mover.entry.m_dSpeed = 1.5;
      mover.entry.m_dSpeedLimit = 4;
      mover.entry.m_nSpan = mix == Mix::kHoming ? 4 : 64;
    }
  }
  ~Field() {
    CharaCommandTable.fill(nullptr);
    ItemCommandTable.fill(nullptr);
    PlayScene = nullptr;
  }

  cPlayField field;
  cGameObj target;
  std::list<Mover> movers;
};

void RunFrames(benchmark::State& state, Mix mix) {
  Field scene(mix);
  const int64_t before = bench::Allocations.load();
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step)
      for (Mover& mover : scene.movers) {
        mover.object.m_dVX = mover.object.m_dVY = 0;
        mover.object.ExecCommand(mover.entry);
      }
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::Allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void MoveCommandsOneFrame(benchmark::State& state) { RunFrames(state, Mix::kVaried); }
BENCHMARK(MoveCommandsOneFrame);

void HomingCommandsOneFrame(benchmark::State& state) { RunFrames(state, Mix::kHoming); }
BENCHMARK(HomingCommandsOneFrame);

// The reference: the velocities of the same movers added directly.
void AddVelocitiesOneFrame(benchmark::State& state) {
  Field scene(Mix::kVaried);
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step)
      for (Mover& mover : scene.movers) {
        mover.object.m_dVX = mover.object.m_dVY = 0;
        mover.object.m_dVX += mover.entry.m_dVelX;
        mover.object.m_dVY += mover.entry.m_dVelY;
      }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AddVelocitiesOneFrame);

}  // namespace
