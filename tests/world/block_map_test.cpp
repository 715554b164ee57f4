#include "world/block_map.h"

#include <cstdint>
#include <limits>

#include "alloc_peak.h"
#include "block_world.h"

namespace {

using testutil::DrawBlockMap;
using testutil::Px;

class BlockMapTest : public testutil::BlockWorldTest {};

// A block of `hitType` that holds once stage variable 1 is 1, and from then
// on (its conditions latch).
cBlockDef OnceOnlyBlock(int8_t hitType) {
  cCond condition;
  condition.kind = kCondStageVar;
  condition.value = 1;
  cBlockDef block;
  block.graphicNo = 1;
  block.hitType = hitType;
  block.condOnce = 1;
  block.conditions = {condition};
  return block;
}

// A 3 x 2 stage: rows of 32 cells (3 + 20 columns rounded up), 22 rows.
TEST_F(BlockMapTest, CellsFollowTheRowStrideAndTheMargin) {
  DrawBlockMap({"#..", "..X"});
  EXPECT_EQ(BlockMap.StrideBits(), 5);
  EXPECT_EQ(BlockMap.Rows(), 22);
  EXPECT_EQ(BlockMap.CellCount(), 32 * 22);
  EXPECT_EQ(BlockMap.CellOfBlock(0, 0), 10 + (10 << 5));
  EXPECT_EQ(BlockMap.CellOfBlock(2, 1), 12 + (11 << 5));
  EXPECT_EQ(BlockMap.CellAt(Px(0), Px(0)), BlockMap.CellOfBlock(0, 0));
  EXPECT_EQ(BlockMap.CellAt(Px(0) + 31, Px(0) + 31), BlockMap.CellOfBlock(0, 0));
  EXPECT_EQ(BlockMap.GetHitType(BlockMap.CellOfBlock(0, 0), 0), kHitSolid);
  EXPECT_EQ(BlockMap.GetHitType(BlockMap.CellOfBlock(2, 1), 0), kHitDeadly);
  EXPECT_EQ(BlockMap.GetHitType(BlockMap.CellOfBlock(1, 0), 0), kHitNone);
  // A cell without a block keeps a new definition's values but shows
  // nothing, stops nothing and may be summoned over.
  const cBlockDef& empty = BlockMap.Def(BlockMap.CellOfBlock(1, 0));
  EXPECT_EQ(empty.graphicNo + empty.hitType + empty.summonProof, 0);
  EXPECT_EQ(empty.passGroup, -1);
}

TEST_F(BlockMapTest, PixelsOutsideTheGridReadAsEmptyAndNeverWrapIntoAnotherRow) {
  DrawBlockMap({"...", "#.."});
  const int32_t rowEnd = 32 * 32;  // the first pixel past a row's last column
  struct Case {
    const char* name;
    int64_t px, py;
  };
  for (const Case& c : {Case{"left of the map", -1, Px(0)}, Case{"above the map", Px(0), -1},
                        Case{"below the map", Px(0), 22 * 32},
                        // Without the column test this would be the block of row 11.
                        Case{"past the row's end", rowEnd + Px(0), Px(0)},
                        Case{"a damaged position", std::numeric_limits<int32_t>::min(), Px(0)}}) {
    EXPECT_EQ(BlockMap.CellAt(c.px, c.py), kNoCell) << c.name;
  }
  EXPECT_EQ(BlockMap.GetHitType(kNoCell, 0), kHitNone);
  EXPECT_EQ(BlockMap.GetHitType(BlockMap.CellCount(), 0), kHitNone);
  // The padding columns after the right margin exist and are empty.
  EXPECT_NE(BlockMap.CellAt(rowEnd - 1, Px(1)), kNoCell);
  EXPECT_EQ(BlockMap.GetHitType(BlockMap.CellAt(rowEnd - 1, Px(1)), 0), kHitNone);
}

TEST_F(BlockMapTest, HitTypesHonourThePassGroupAndTreatUnknownValuesAsNone) {
  DrawBlockMap({"."});
  struct Case {
    int8_t stored, passGroup;
    int32_t group;
    int8_t expected;
  };
  const int32_t cell = BlockMap.CellOfBlock(0, 0);
  for (const Case& c : {Case{1, -1, 0, kHitSolid}, Case{2, -1, 7, kHitDeadly}, Case{0, -1, 0, kHitNone},
                        Case{1, 3, 3, kHitNone}, Case{2, 3, 4, kHitDeadly}, Case{3, -1, 0, kHitNone},
                        Case{-1, -1, 0, kHitNone}}) {
    cBlockDef block;
    block.graphicNo = 5;
    block.hitType = c.stored;
    block.passGroup = c.passGroup;
    BlockMap.SetCell(cell, block);
    EXPECT_EQ(BlockMap.GetHitType(cell, c.group), c.expected) << int{c.stored} << " " << int{c.passGroup};
  }
}

// The conditions are asked about the hero: here stage variable 0 = 1.
TEST_F(BlockMapTest, ABlockWithConditionsActsWhileTheyHoldOrOnceTheyHeld) {
  DrawBlockMap({"."});
  Player.resize(1);
  const int32_t cell = BlockMap.CellOfBlock(0, 0);
  cCond condition;
  condition.kind = kCondStageVar;
  condition.value = 1;
  cBlockDef block;
  block.graphicNo = 1;
  block.passGroup = 2;
  block.conditions = {condition};
  for (const int once : {0, 1}) {
    block.condOnce = static_cast<int8_t>(once);
    BlockMap.SetCell(cell, block);
    field_.m_StageVars[0] = 0;
    EXPECT_EQ(BlockMap.GetHitType(cell, 0), kHitNone) << once;
    field_.m_StageVars[0] = 1;
    // Asked even for a group that passes the block: asking sets the latch.
    EXPECT_EQ(BlockMap.GetHitType(cell, 2), kHitNone) << once;
    field_.m_StageVars[0] = 0;
    EXPECT_EQ(BlockMap.GetHitType(cell, 0), once != 0 ? kHitSolid : kHitNone) << once;
    EXPECT_EQ(BlockMap.ConditionsHeld(cell), 1);
  }
}

// An edge pick asks the conditions of every sample that has them, the ones
// it does not choose too, and chooses as among blocks without: a block
// whose conditions do not hold is empty.
TEST_F(BlockMapTest, AnEdgePickAsksTheConditionsOfEverySample) {
  DrawBlockMap({"#.", "..", "#."});
  Player.resize(1);
  const int32_t top = BlockMap.CellOfBlock(0, 0), middle = BlockMap.CellOfBlock(0, 1);
  const cBlockDef block = OnceOnlyBlock(kHitDeadly);
  BlockMap.SetCell(middle, block);
  BlockMap.SetCell(BlockMap.CellOfBlock(1, 0), block);
  const cEdgeSamples column{Px(0) + 8, Px(0) + 8, 0, 32, 3};
  const cEdgeSamples row{Px(0) + 8, Px(0) + 8, 32, 0, 2};
  field_.m_StageVars[0] = 0;
  EXPECT_EQ(BlockMap.PickHighest(column, 0), top) << "not held: empty";
  EXPECT_EQ(BlockMap.ConditionsHeld(middle), 0);
  EXPECT_EQ(BlockMap.PickHighestNearest(row, 0, Px(1) + 8), top) << "not held: empty";
  field_.m_StageVars[0] = 1;
  EXPECT_EQ(BlockMap.PickHighest(column, 0), middle) << "held: deadly before solid";
  field_.m_StageVars[0] = 0;
  EXPECT_EQ(BlockMap.PickHighest(column, 0), middle) << "latched";
  const cEdgeSamples pair{Px(0) + 8, Px(1) + 8, 0, 32, 2};
  EXPECT_EQ(BlockMap.PickHighest(pair, 0), middle) << "the first of two samples has conditions";
  EXPECT_EQ(BlockMap.ConditionsHeld(BlockMap.CellOfBlock(1, 0)), 0) << "never asked";
  field_.m_StageVars[0] = 1;
  EXPECT_EQ(BlockMap.PickHighestNearest(row, 0, Px(0) + 8), BlockMap.CellOfBlock(1, 0)) << "deadly before nearer";
  EXPECT_EQ(BlockMap.ConditionsHeld(BlockMap.CellOfBlock(1, 0)), 1);
}

// Two cells given the same once-only block keep their own latches, a block
// put into one cell leaves the other as it was, and putting blocks into the
// same cells again and again adds no entries to the list of definitions.
TEST_F(BlockMapTest, EachCellKeepsItsOwnBlockAndLatch) {
  DrawBlockMap({".."});
  Player.resize(1);
  const int32_t left = BlockMap.CellOfBlock(0, 0), right = BlockMap.CellOfBlock(1, 0);
  const cBlockDef block = OnceOnlyBlock(kHitSolid);
  BlockMap.SetCell(left, block);
  BlockMap.SetCell(right, block);
  field_.m_StageVars[0] = 1;
  EXPECT_EQ(BlockMap.GetHitType(left, 0), kHitSolid);
  field_.m_StageVars[0] = 0;
  EXPECT_EQ(BlockMap.ConditionsHeld(left), 1);
  EXPECT_EQ(BlockMap.ConditionsHeld(right), 0);
  EXPECT_EQ(BlockMap.GetHitType(left, 0), kHitSolid) << "latched";
  EXPECT_EQ(BlockMap.GetHitType(right, 0), kHitNone) << "never held";

  const int32_t defs = BlockMap.DefCount();
  cBlockDef other;
  other.graphicNo = 9;
  other.hitType = kHitDeadly;
  for (int round = 0; round < 100; ++round) {
    BlockMap.SetCell(right, round % 2 == 0 ? other : block, 1);
    BlockMap.SetCell(left, round % 2 == 0 ? block : other);
  }
  EXPECT_EQ(BlockMap.DefCount(), defs);
  EXPECT_EQ(BlockMap.Def(left).graphicNo, 9);
  EXPECT_EQ(BlockMap.Def(right).graphicNo, 1);
  EXPECT_EQ(BlockMap.GetHitType(left, 0), kHitDeadly);
  EXPECT_EQ(BlockMap.ConditionsHeld(right), 1) << "the latch given with the block";
  EXPECT_EQ(BlockMap.GetHitType(right, 0), kHitSolid);
  EXPECT_EQ(BlockMap.Def(BlockMap.CellOfBlock(-1, 0)).graphicNo, 0) << "the empty cells are untouched";
}

TEST_F(BlockMapTest, ARebuildStartsEmptyAndLeavesOutBlocksOutsideTheGrid) {
  DrawBlockMap({"##", "##"});
  cStage stage;
  stage.Width = 2;
  stage.Height = 2;
  cBlockDef block;
  block.graphicNo = 1;
  for (const auto& [bx, by] : {std::pair{-11, 0}, std::pair{0, 12}, std::pair{22, 0}, std::pair{1, 1}}) {
    block.posX = static_cast<int16_t>(bx);
    block.posY = static_cast<int16_t>(by);
    stage.PlacedBlocks.push_back(block);
  }
  BlockMap.Build(stage);
  int32_t solid = 0;
  for (int32_t cell = 0; cell < BlockMap.CellCount(); ++cell) solid += BlockMap.GetHitType(cell, 0);
  EXPECT_EQ(solid, 1);
  EXPECT_EQ(BlockMap.GetHitType(BlockMap.CellOfBlock(1, 1), 0), kHitSolid);
  EXPECT_EQ(CloseRequestCount(), 0);
}

// The largest stage the stage loader lets through makes a map of 128 MiB;
// a build for a larger stage than the last one must let the last one's
// cells go before it makes the new ones, or going from a large stage to
// the largest would hold both maps' cells for a while.
TEST_F(BlockMapTest, ABuildForALargerStageLetsTheLastMapGoFirst) {
  cStage stage;
  stage.Width = 1004;  // rows of 1024 cells
  stage.Height = 1004;
  BlockMap.Build(stage);
  const int64_t lastCells = BlockMap.CellCount();
  stage.Height = 2028;
  const testutil::AllocationPeak peak;
  BlockMap.Build(stage);
  if (!peak.Peak()) GTEST_SKIP() << "memory is counted in the sanitizer build only";
  const int64_t cells = int64_t{1024} * (2028 + 20);
  EXPECT_EQ(BlockMap.CellCount(), cells);
  // Eight bytes a cell: the memory held grows by the new cells beyond the
  // last map's, never by the new map while the last one is kept.
  EXPECT_LT(*peak.Peak(), (cells - lastCells) * 8 + (1 << 20));
}

}  // namespace
