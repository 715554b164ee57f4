// Characters copy their definition, flows included, when they are set up
// and when they are summoned, so these copies sit on the stage-start and
// summon paths. Compare copying a flow of 20 commands (each with 18
// parameters, a text and movement and shot records) and a character
// definition of 20 such flows with copying the bytes of their stored
// images.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "data/chara_def.h"
#include "data/flow.h"

namespace {

constexpr int kCommands = 20;
constexpr int kFlows = 20;

cFlow FlowOfCommands() {
  cFlow flow;
  flow.commands.resize(kCommands);
  for (cFlowCmd& command : flow.commands) {
    command.kind = 19;  // "メッセージ": 18 parameters
    command.parameters.assign(18, 1);
    command.text = "message";
    command.move = std::make_shared<cEdMove>();
    command.shot = std::make_shared<cEdShot>();
  }
  return flow;
}

cCharaDef DefinitionOfFlows() {
  cCharaDef def;
  def.name = "ボスキャラクター";
  def.flows.assign(kFlows, FlowOfCommands());
  return def;
}

std::vector<uint8_t> StoredImage(cRecord&& record) {
  DataWriter out;
  record.Save(out);
  return out.bytes();
}

void MemcpyImage(benchmark::State& state, const std::vector<uint8_t>& image) {
  for (auto _ : state) {
    std::vector<uint8_t> copy(image.size());
    std::memcpy(copy.data(), image.data(), image.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

template <typename T>
void CopyValue(benchmark::State& state, const T& value) {
  for (auto _ : state) {
    T copy = value;
    benchmark::DoNotOptimize(&copy);
    benchmark::ClobberMemory();
  }
}

void MemcpyFlowImage(benchmark::State& state) { MemcpyImage(state, StoredImage(FlowOfCommands())); }
BENCHMARK(MemcpyFlowImage);

void CopyFlow(benchmark::State& state) { CopyValue(state, FlowOfCommands()); }
BENCHMARK(CopyFlow);

void MemcpyCharaDefImage(benchmark::State& state) { MemcpyImage(state, StoredImage(DefinitionOfFlows())); }
BENCHMARK(MemcpyCharaDefImage);

void CopyCharaDef(benchmark::State& state) { CopyValue(state, DefinitionOfFlows()); }
BENCHMARK(CopyCharaDef);

}  // namespace
