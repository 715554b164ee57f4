// Block collision runs per object, per axis, per sub-step. Two timings on
// a 1,000 x 200 block stage at hit level 10 (10 sub-steps per frame):
// - PickEdgeBlock on the vertical edges of giants of factor 10 (11 samples
//   each), against reading the hit bytes of the same cells from a flat
//   byte array;
// - a frame of 300 walking characters (moves, gravity and both block
//   collisions per sub-step), against the same frame without the block
//   collisions: the difference is the block collision's share of a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/stage.h"
#include "world/block_map.h"
#include "world/game_obj.h"
#include "world/play_field.h"

namespace {

constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 200;
constexpr int32_t kObjects = 300;
constexpr int32_t kMargin = 320;

// A character whose moves keep it on the map.
class Walker : public cGameObj {
 public:
  int32_t OnMoveX() override { return ClampX(2); }
  int32_t OnMoveY() override { return ClampY(2); }
};

// A stage with a floor of 10 rows, a wall every 37 columns and a scatter
// of blocks; characters walking on the floor, every third a giant.
struct World {
  World() : walkers(kObjects) {
    Stage.Width = kWidth;
    Stage.Height = kHeight;
    Stage.PixelWidth = kWidth * 32;
    Stage.PixelHeight = kHeight * 32;
    Stage.Gravity = 0.4;
    Stage.SetHitLevel(10);
    cStage stage;
    stage.Width = kWidth;
    stage.Height = kHeight;
    cBlockDef block;
    block.graphicNo = 1;
    for (int32_t by = 0; by < kHeight; ++by)
      for (int32_t bx = 0; bx < kWidth; ++bx)
        if (by >= kHeight - 10 || (bx % 37 == 0 && by >= kHeight - 13) || (bx * 7 + by * 13) % 41 == 0) {
          block.posX = static_cast<int16_t>(bx);
          block.posY = static_cast<int16_t>(by);
          stage.PlacedBlocks.push_back(block);
        }
    BlockMap.Build(stage);
    for (cScrollAxis* axis : {&field.m_ScrollX, &field.m_ScrollY}) axis->m_nBase = axis->m_nMin = kMargin;
    field.m_ScrollX.m_nStageEnd = field.m_ScrollX.m_nMax = kMargin + kWidth * 32;
    field.m_ScrollY.m_nStageEnd = field.m_ScrollY.m_nMax = kMargin + kHeight * 32;
    field.m_ScrollX.m_nEdgeExtent = kWidth * 32 + 2 * kMargin;
    field.m_ScrollY.m_nEdgeExtent = kHeight * 32 + 2 * kMargin;
    PlayScene = &field;
    Place();
  }
  ~World() {
    PlayScene = nullptr;
    BlockMap.Clear();
  }

  void Place() {
    for (int32_t i = 0; i < kObjects; ++i) {
      Walker& walker = walkers[static_cast<size_t>(i)];
      walker.Init(i, kKindChara, 0, i % 8, 1, nullptr, 0, 6, 4, 20, 28, 32, 32, i % 2, 0, 0);
      walker.m_Def.giantFactor = static_cast<int8_t>(i % 3 == 0 ? 2 : 1);
      walker.m_Box.x1 = kMargin + 100.5 + i * 105;
      walker.m_Box.y1 = kMargin + (kHeight - 10) * 32 - 28;
      walker.ClampX(2);
      walker.ClampY(2);
    }
  }

  // One frame: every walker walks and falls, with or without the block
  // collisions.
  void Frame(bool collide) {
    for (int32_t step = 0; step < Stage.SubStepsPerFrame; ++step)
      for (Walker& walker : walkers) {
        walker.ClearContacts();
        walker.m_dVX = walker.m_nFacing == 0 ? -0.3 : 0.3;
        walker.MoveXStep(2);
        if (collide) field.BlockCollideX(walker);
        if (walker.m_bContactLeft != 0 || walker.m_bContactRight != 0) walker.m_nFacing ^= 1;
        walker.ApplyGravity();
        walker.MoveYStep(2);
        if (collide) field.BlockCollideY(walker);
      }
  }

  cPlayField field;
  std::vector<Walker> walkers;
};

void WalkFrame(benchmark::State& state, bool collide) {
  World world;
  for (auto _ : state) {
    world.Frame(collide);
    benchmark::ClobberMemory();
  }
}

void FrameOfWalkersWithoutBlockCollision(benchmark::State& state) { WalkFrame(state, false); }
BENCHMARK(FrameOfWalkersWithoutBlockCollision)->Unit(benchmark::kMicrosecond);

void FrameOfWalkersWithBlockCollision(benchmark::State& state) { WalkFrame(state, true); }
BENCHMARK(FrameOfWalkersWithBlockCollision)->Unit(benchmark::kMicrosecond);

// Giants of factor 10 whose left edges stand at spread-out places.
struct Giants : World {
  Giants() {
    for (Walker& walker : walkers) {
      walker.m_Def.giantFactor = 10;
      walker.m_Box.y1 = kMargin + 50.0 * (walker.m_nId % 100);
      walker.ClampY(2);
    }
    for (int32_t cell = 0; cell < BlockMap.CellCount(); ++cell)
      flat.push_back(static_cast<uint8_t>(BlockMap.GetHitType(cell, 0)));
  }
  std::vector<uint8_t> flat;
};

void PickEdgeBlockAtFactor10(benchmark::State& state) {
  Giants world;
  for (auto _ : state)
    for (Walker& walker : world.walkers) {
      const auto x = static_cast<int32_t>(walker.m_Box.x1);
      benchmark::DoNotOptimize(world.field.PickEdgeBlock(walker, x, static_cast<int32_t>(walker.m_Box.y1), x,
                                                         static_cast<int32_t>(walker.m_Box.y2)));
    }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PickEdgeBlockAtFactor10);

// The reference: the hit bytes of the same 11 cells per edge from a flat
// array, the highest kept.
void FlatHitBytesOfTheSameCells(benchmark::State& state) {
  Giants world;
  const int32_t bits = BlockMap.StrideBits();
  for (auto _ : state)
    for (Walker& walker : world.walkers) {
      const auto x = static_cast<int32_t>(walker.m_Box.x1);
      const auto y = static_cast<int32_t>(walker.m_Box.y1);
      uint8_t best = 0;
      for (int32_t i = 0; i < 11; ++i) {
        const uint8_t hit = world.flat[static_cast<size_t>((x >> 5) + (((y + i * 31) >> 5) << bits))];
        if (hit > best) best = hit;
      }
      benchmark::DoNotOptimize(best);
    }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(FlatHitBytesOfTheSameCells);

}  // namespace
