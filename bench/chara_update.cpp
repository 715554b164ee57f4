// Every collision sub-step runs, for each character, the activation test,
// the flow update (with the scan of its flows' lead-in animations) and both
// moves. Time one frame of 300 characters at 10 sub-steps per frame, each
// with four running flows of six commands and six lead-ins, against the
// same frame of moves alone, measured in the same run; and count the heap
// allocations of a frame, which must be none.
#include <benchmark/benchmark.h>

#include <vector>

#include "allocation_counter.h"
#include "data/stage.h"
#include "world/chara.h"
#include "world/play_field.h"

namespace {

constexpr int32_t kCharas = 300;
constexpr int32_t kFlows = 4;
constexpr int32_t kCommands = 6;

cFlow WaitingFlow() {
  cFlow flow;
  flow.trigger = 0;
  for (int32_t i = 0; i < kCommands; ++i) {
    cFlowCmd wait;
    wait.kind = 1;  // "ウエイト"
    wait.duration = 32000;
    flow.commands.push_back(wait);
  }
  return flow;
}

// Walkers and flyers spread over a 10,000-pixel map, all of them acting
// (half of them anywhere, half in view on x), their flows running and
// their lead-ins scheduled for later.
struct Scene {
  Scene() : savedStage(Stage) {
    Stage.SetHitLevel(10);
    for (cScrollAxis* axis : {&field.m_ScrollX, &field.m_ScrollY}) {
      axis->m_nBase = 320;
      axis->m_nMax = axis->m_nStageEnd = 9680;
      axis->m_nEdgeExtent = 10000;
      axis->m_dPos = 2000;
    }
    PlayScene = &field;
    cCharaDef def;
    def.flows.assign(kFlows, WaitingFlow());
    charas.reserve(kCharas);
    for (int32_t i = 0; i < kCharas; ++i) {
      def.flying = static_cast<int8_t>(i % 3 == 0 ? 1 : 0);
      def.activationRange = static_cast<int8_t>(i % 2 == 0 ? 3 : 1);  // every one acts
      cChara& chara = charas.emplace_back();
      chara.Setup(i, def, nullptr, 0, 0, 0);
      chara.m_Box.x1 = 2000 + (i % 2 == 0 ? 40 : 1) * (i % 60) * 10.5;
      chara.m_Box.y1 = 2100 + (i % 7) * 30;
      chara.m_dAccelX = 0.5;
      for (cFlowRun& run : chara.m_FlowRuns) {
        run.Start(chara);
        run.m_LeadIns.assign(kCommands, cLeadIn{1 << 30, 1 << 30, 1, 0, 10, 10, 1});
      }
    }
  }
  ~Scene() {
    PlayScene = nullptr;
    Stage = savedStage;
  }

  void Frame(bool flows) {
    for (int32_t step = 0; step < Stage.SubStepsPerFrame; ++step)
      for (cChara& chara : charas) {
        if (flows) {
          chara.CheckActivationRange(field.m_GroupActive);
          if (chara.CheckActive(field.m_GroupActive) == 0) continue;
          chara.RunFlows(0);
        }
        chara.m_dVX = chara.m_nFacing == 0 ? -0.3 : 0.3;
        chara.MoveX();
        chara.MoveY();
        // Back and forth around its place.
        if (chara.m_Box.x1 > 9000 || chara.m_Box.x1 < 1000) chara.m_nFacing ^= 1;
      }
  }

  cStage savedStage;
  cPlayField field;
  std::vector<cChara> charas;
};

void RunFrames(benchmark::State& state, bool flows) {
  Scene scene;
  scene.Frame(flows);
  const int64_t before = bench::Allocations;
  int64_t frames = 0;
  for (auto _ : state) {
    scene.Frame(flows);
    benchmark::ClobberMemory();
    ++frames;
  }
  state.counters["allocations per frame"] =
      static_cast<double>(bench::Allocations - before) / static_cast<double>(frames == 0 ? 1 : frames);
}

void FrameOfCharactersMovesOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(FrameOfCharactersMovesOnly)->Unit(benchmark::kMicrosecond);

void FrameOfCharactersWithActivationAndFlows(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(FrameOfCharactersWithActivationAndFlows)->Unit(benchmark::kMicrosecond);

}  // namespace
