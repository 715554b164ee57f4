// Characters copy their flows when they are set up and when they are
// summoned, so a flow copy sits on the stage-start and summon paths. Compare
// copying a flow of 20 commands, each with 18 parameters, a text and
// movement and shot records, with copying the bytes of its stored image.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "data/flow.h"

namespace {

constexpr int kCommands = 20;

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

std::vector<uint8_t> StoredImage() {
  cFlow flow = FlowOfCommands();
  DataWriter out;
  flow.Save(out);
  return out.bytes();
}

void MemcpyFlowImage(benchmark::State& state) {
  const std::vector<uint8_t> image = StoredImage();
  for (auto _ : state) {
    std::vector<uint8_t> copy(image.size());
    std::memcpy(copy.data(), image.data(), image.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MemcpyFlowImage);

void CopyFlow(benchmark::State& state) {
  const cFlow flow = FlowOfCommands();
  for (auto _ : state) {
    cFlow copy = flow;
    benchmark::DoNotOptimize(copy.commands.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CopyFlow);

}  // namespace
