// Loading a stage for play reads its whole file and builds every placed
// object. Compare loading a large stage (50,000 placed blocks and 1,000
// characters with flows) with reading the same file into memory, the
// least a load can cost; both report the file's bytes per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/data_file.h"
#include "data/stage_loader.h"
#include "platform/whole_file.h"
#include "temp_project.h"

namespace {

constexpr int kBlocks = 50000;
constexpr int kCharas = 1000;
constexpr int kFlowsPerChara = 4;
constexpr int kCommandsPerFlow = 5;

cCharaDef CharaWithFlows() {
  cFlow flow;
  flow.flowId = 1;
  flow.commands.resize(kCommandsPerFlow);
  for (cFlowCmd& command : flow.commands) {
    command.kind = 19;  // "メッセージ": 18 parameters
    command.parameters.assign(18, 1);
    command.text = "message";
    command.move = std::make_shared<cEdMove>();
  }
  cCharaDef chara;
  chara.name = "敵キャラクター";
  chara.flows.assign(kFlowsPerChara, flow);
  return chara;
}

// Writes the stage file once per run and removes it at the end.
class LargeStageFile {
 public:
  LargeStageFile() : path_("korvane_bench_stage.stg4_000") {
    EnterTemporaryProjectFolder();
    cStage stage;
    stage.Width = 2000;
    stage.Height = 30;
    cBlockDef block;
    block.graphicNo = 1;
    block.name = "block";
    stage.PlacedBlocks.assign(kBlocks, block);
    stage.PlacedCharas.assign(kCharas, CharaWithFlows());
    stage.PlacedCharas[0].controller = 0;
    stage.VarNames.resize(cStage::kVarNames);
    SaveFile(stage, path_.string().c_str());
  }
  ~LargeStageFile() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const LargeStageFile& File() {
  static const LargeStageFile file;
  return file;
}

int64_t FileBytes() { return static_cast<int64_t>(std::filesystem::file_size(File().path())); }

void ReadStageFile(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(File().path(), kMaxStageFileBytes, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileBytes());
}
BENCHMARK(ReadStageFile)->Unit(benchmark::kMillisecond);

void LoadStageFile(benchmark::State& state) {
  for (auto _ : state) {
    cStage stage;
    if (!LoadFile(stage, File().path().string().c_str())) state.SkipWithError("the stage did not load");
    benchmark::DoNotOptimize(stage.PlacedBlocks.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileBytes());
}
BENCHMARK(LoadStageFile)->Unit(benchmark::kMillisecond);

}  // namespace
