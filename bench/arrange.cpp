// Arrange bindings rewrite a command before it starts. Apply 5 bindings to
// each of 1,000 shot commands against copying those 1,000 commands,
// measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "data/save_data.h"
#include "flow/arrange.h"
#include "flow/status_ops.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

constexpr int kCommands = 1000;
constexpr int32_t kShotKind = 11;

std::vector<cFlowCmd> ShotCommands() {
  std::vector<cFlowCmd> commands(kCommands);
  for (cFlowCmd& command : commands) {
    command.kind = kShotKind;
    command.shot = std::make_shared<cEdShot>();
    command.shot->formation = 3;
  }
  return commands;
}

// Graphic, a formation parameter, the angle, the speed and the power, each
// from its own common variable.
const std::vector<cCheckedVector<int32_t>> kBindings = {
    {kShotKind, 0, kOpSet, 0, 1},  {kShotKind, 2, kOpAdd, 0, 2},  {kShotKind, 7, kOpAdd, 0, 3},
    {kShotKind, 18, kOpMul, 0, 4}, {kShotKind, 27, kOpPercent, 0, 5},
};

struct Scene {
  Scene() {
    PlayScene = &field;
    SaveData.CommonVars.assign(1001, 0);
    for (int i = 1; i <= 5; ++i) SaveData.CommonVars[i] = i * 7;
    Player.resize(1);
    BuildCmdParamTable();
  }
  ~Scene() {
    Player.clear();
    PlayScene = nullptr;
  }
  cPlayField field;
};

void CopyCommands(benchmark::State& state) {
  Scene scene;
  const std::vector<cFlowCmd> commands = ShotCommands();
  for (auto _ : state) {
    std::vector<cFlowCmd> copy = commands;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(CopyCommands);

void ApplyBindings(benchmark::State& state) {
  Scene scene;
  std::vector<cFlowCmd> commands = ShotCommands();
  for (auto _ : state) {
    for (cFlowCmd& command : commands)
      for (const cCheckedVector<int32_t>& binding : kBindings) ApplyArrangeEntry(command, binding, Player[0]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ApplyBindings);

}  // namespace
