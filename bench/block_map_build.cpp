// The play scene rebuilds the block map at every stage start. Build the
// cells of a 1,000 x 200 stage (rows of 1,024 cells, 220 rows with the
// margins; every cell first empty, then every stage cell given its placed
// block) in two layouts: cells that hold only the block's stored fields as
// plain bytes, and cells that each hold a whole definition. Compare both
// with the block map's own build (cells naming their definition, and its
// compact hit array) from a stage with every block placed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/block_def.h"
#include "data/stage.h"
#include "world/block_map.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 200;
constexpr int kMargin = 10;
constexpr int kRowBits = 10;  // the bit length of kWidth + 2 x kMargin - 1
constexpr size_t kCells = size_t{1} << kRowBits;

// A whole definition and the latch of its conditions in every cell.
struct DefCell {
  cBlockDef def;
  uint8_t conditionsHeld = 0;
};

// The 26 bytes of a block's stored fields and the latch.
struct PlainCell {
  uint8_t fields[26];
  uint8_t conditionsHeld;
};

size_t CellOf(int bx, int by) {
  return static_cast<size_t>(bx + kMargin) + (static_cast<size_t>(by + kMargin) << kRowBits);
}

// Empties the map, sizes it with empty cells, then gives every stage cell
// its block.
template <typename Cell>
void BuildMap(benchmark::State& state, const Cell& empty, const Cell& block) {
  std::vector<Cell> map;
  for (auto _ : state) {
    map.clear();
    map.resize(kCells * (kHeight + 2 * kMargin), empty);
    for (int by = 0; by < kHeight; ++by)
      for (int bx = 0; bx < kWidth; ++bx) map[CellOf(bx, by)] = block;
    benchmark::DoNotOptimize(map.data());
    benchmark::ClobberMemory();
  }
}

void BuildPlainBlockMap(benchmark::State& state) {
  PlainCell block{};
  block.fields[4] = 7;
  BuildMap(state, PlainCell{}, block);
}
BENCHMARK(BuildPlainBlockMap)->Unit(benchmark::kMillisecond);

void BuildDefBlockMap(benchmark::State& state) {
  DefCell empty;
  empty.def.hitType = 0;
  DefCell block;
  block.def.graphicNo = 7;
  block.def.name = "ブロック";
  BuildMap(state, empty, block);
}
BENCHMARK(BuildDefBlockMap)->Unit(benchmark::kMillisecond);

void BuildBlockMapFromStage(benchmark::State& state) {
  cStage stage;
  stage.Width = kWidth;
  stage.Height = kHeight;
  cBlockDef block;
  block.graphicNo = 7;
  block.name = "ブロック";
  for (int by = 0; by < kHeight; ++by)
    for (int bx = 0; bx < kWidth; ++bx) {
      block.posX = static_cast<int16_t>(bx);
      block.posY = static_cast<int16_t>(by);
      stage.PlacedBlocks.push_back(block);
    }
  cBlockMap map;
  for (auto _ : state) {
    map.Build(stage);
    benchmark::DoNotOptimize(map.CellCount());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BuildBlockMapFromStage)->Unit(benchmark::kMillisecond);

}  // namespace
