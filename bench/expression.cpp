// A code may run on every physics sub-step: 100 characters each running a
// 200-byte code at 10 sub-steps a frame. Time one such frame against the
// same assignments done as status operations ("ステータスの操作"), measured
// in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/flow_cmd.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "flow/expression.h"
#include "flow/status_ops.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

constexpr int kCharas = 100;
constexpr int kSubSteps = 10;

// One assignment "target = target op constant", as code and as a status
// operation.
struct Assignment {
  const char* target;
  int32_t scope;  // 0 common, 1 stage variable, 2 character variable
  int32_t index;
  const char* opName;
  int32_t op;
  int32_t constant;
};

constexpr Assignment kAssignments[] = {
    {"C1", 0, 1, "+", kOpAdd, 3},  {"C2", 0, 2, "-", kOpSub, 1},   {"C3", 0, 3, "*", kOpMul, 2},
    {"C4", 0, 4, "/", kOpDiv, 3},  {"C5", 0, 5, "%", kOpRem, 7},   {"v1", 2, 1, "+", kOpAdd, 5},
    {"v2", 2, 2, "*", kOpMul, 3},  {"S1", 1, 1, "+", kOpAdd, 1},   {"S2", 1, 2, "-", kOpSub, 4},
    {"C6", 0, 6, "+", kOpAdd, 10}, {"C7", 0, 7, "*", kOpMul, 5},   {"v3", 2, 3, "-", kOpSub, 2},
    {"C8", 0, 8, "+", kOpAdd, 9},  {"S3", 1, 3, "*", kOpMul, 2},   {"C9", 0, 9, "+", kOpAdd, 11},
    {"v4", 2, 4, "%", kOpRem, 5},
};

std::string Code() {
  std::string code;
  for (const Assignment& a : kAssignments) {
    if (!code.empty()) code += ' ';
    code += std::string(a.target) + " = " + a.target + " " + a.opName + " " + std::to_string(a.constant);
  }
  return code;
}

cFlowCmd StatusOp(const Assignment& a) {
  cFlowCmd command;
  command.kind = 22;
  command.parameters.assign(18, 0);
  const bool chara = a.scope == 2;
  command.parameters[0] = chara ? 0 : 1;  // a status of the object, or a variable
  command.parameters[1] = chara ? 0 : a.scope;
  command.parameters[2] = a.index;
  command.parameters[5] = a.op;
  command.parameters[7] = a.constant;
  return command;
}

struct Scene {
  Scene() : charas(kCharas) {
    Stage.SetHitLevel(kSubSteps);
    PlayScene = &field;
    SaveData.CommonVars.assign(1001, 0);
    Player.resize(1);
    for (cChara& chara : charas) {
      const cCharaDef def;
      chara.Init(0, kKindChara, 0, 1, 0, nullptr, 0, 4, 8, 24, 24, 32, 32, 0, 0, 0);
      chara.InitFlows(&def, 0, 0, 0);
    }
  }
  ~Scene() {
    Player.clear();
    PlayScene = nullptr;
  }
  cPlayField field;
  std::vector<cChara> charas;
};

void StatusOperationsFrame(benchmark::State& state) {
  Scene scene;
  std::vector<cFlowCmd> commands;
  for (const Assignment& a : kAssignments) commands.push_back(StatusOp(a));
  for (auto _ : state) {
    for (int step = 0; step < kSubSteps; ++step)
      for (cChara& chara : scene.charas)
        for (const cFlowCmd& command : commands) ExecStatusOp(chara, command);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(StatusOperationsFrame)->Unit(benchmark::kMillisecond);

void CodeFrame(benchmark::State& state) {
  Scene scene;
  const std::string code = Code();
  state.SetLabel(std::to_string(code.size()) + "-byte code");
  for (auto _ : state) {
    int32_t succeeded = 0;
    for (int step = 0; step < kSubSteps; ++step)
      for (cChara& chara : scene.charas) succeeded += RunCode(code, chara);
    benchmark::DoNotOptimize(succeeded);
  }
}
BENCHMARK(CodeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
