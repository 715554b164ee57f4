// The flow runtime works per sub-step, per object and per flow. Time a
// frame of 300 characters with 20 always-flows each at 10 sub-steps
// (triggering, stepping, stopping and restarting the flows, with executors
// that do nothing) against a walk that touches every command entry of the
// same flows once per sub-step; and the key sequence of 5 steps searched in
// a window of 30 frames against copying the key-state lists it reads.
#include <benchmark/benchmark.h>

#include <cstring>
#include <list>
#include <vector>

#include "data/stage.h"
#include "flow/command_table.h"
#include "flow/key_match.h"
#include "input/input_state.h"
#include "world/game_obj.h"
#include "world/play_field.h"

namespace {

constexpr int kObjects = 300;
constexpr int kFlows = 20;
constexpr int kSubSteps = 10;

cFlowCmd Command(int8_t kind, int16_t duration, int8_t zeroTime) {
  cFlowCmd command;
  command.kind = kind;
  command.duration = duration;
  command.zeroTime = zeroTime;
  return command;
}

// Flows that start, run a zero-time command, wait a tenth (then a fifth,
// ...) of a second and run another, and start again.
struct Field {
  Field() {
    PlayScene = &field;
    CharaCommandTable.fill(nullptr);
    Stage.SetHitLevel(kSubSteps);
    cCharaDef def;
    for (int f = 0; f < kFlows; ++f) {
      cFlow& flow = def.flows.emplace_back();
      flow.commands = {Command(22, 0, 1), Command(1, static_cast<int16_t>(1 + f % 3), 0), Command(23, 0, 1)};
      flow.group = static_cast<int8_t>(f % 4 == 0 ? 1 + f / 4 : 0);
    }
    for (int i = 0; i < kObjects; ++i) {
      cGameObj& object = objects.emplace_back();
      object.InitFlows(&def, 0, 0, static_cast<int16_t>(i % 3));
      object.LoadFlows(object.m_Def.flows, 0, -1);
      object.m_nHP = 10;
    }
  }
  ~Field() { PlayScene = nullptr; }

  cPlayField field;
  std::list<cGameObj> objects;
};

void WalkCommandEntries(benchmark::State& state) {
  Field scene;
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step)
      for (cGameObj& object : scene.objects)
        for (cFlowRun& run : object.m_FlowRuns)
          for (cFlowCmdRun& entry : run.m_Cmds) ++entry.m_nMoveSteps;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(WalkCommandEntries);

void RunFlowsOneFrame(benchmark::State& state) {
  Field scene;
  for (auto _ : state) {
    for (cGameObj& object : scene.objects) object.ResetFlowLatches();
    for (int step = 0; step < kSubSteps; ++step) {
      for (cGameObj& object : scene.objects) {
        object.Trigger(kTriggerAlways);
        object.StepFlows(0);
        object.EndFlowPass();
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(RunFlowsOneFrame);

// Five steps entered with 20 frames between them: each earlier step is
// found by searching back.
struct Sequence {
  Sequence() {
    // Down, down-right, right, left, up: direction words and their keys.
    constexpr int16_t kWords[] = {8, 10, 2, 1, 4};
    constexpr size_t kKeys[] = {4, 8, 2, 1, 3};
    for (int i = 0; i < 5; ++i) {
      if (i > 0) Hold(0, 20);
      Hold(kWords[i], 2);
      cKeyCond& keyCond = flow.keyConditions.emplace_back();
      keyCond.keys[kKeys[i]] = 1;
      keyCond.anyHold = 1;
    }
    flow.keyGap = 30;
    run.m_pFlow = &flow;
    for (cKeyCond& keyCond : flow.keyConditions) run.m_KeyConds.push_back(&keyCond);
  }
  void Hold(int16_t word, int frames) {
    for (int i = 0; i < frames; ++i) {
      input.m_wDir = word;
      input.RecordEdges();
    }
  }

  cInputState input;
  cFlow flow;
  cFlowRun run;
};

void CopyKeyStateLists(benchmark::State& state) {
  Sequence sequence;
  std::vector<KeyStateRun> copy(kKeyStateRuns * (kDirKeyLists + kButtonKeyLists));
  for (auto _ : state) {
    KeyStateRun* out = copy.data();
    for (const KeyStateList* lists : {sequence.input.m_DirEdge.data(), sequence.input.m_ButtonEdge.data()}) {
      const int count = lists == sequence.input.m_DirEdge.data() ? kDirKeyLists : kButtonKeyLists;
      for (int i = 0; i < count; ++i, out += kKeyStateRuns)
        std::memcpy(out, lists[i].data(), kKeyStateRuns * sizeof(KeyStateRun));
    }
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CopyKeyStateLists);

void MatchFiveStepSequence(benchmark::State& state) {
  Sequence sequence;
  if (MatchKeySequence(sequence.run, sequence.input, 1) != 1) state.SkipWithError("the sequence does not match");
  for (auto _ : state) benchmark::DoNotOptimize(MatchKeySequence(sequence.run, sequence.input, 1));
}
BENCHMARK(MatchFiveStepSequence);

}  // namespace
