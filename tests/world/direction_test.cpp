/*
 * Checks how a direction code becomes a concrete direction, and how concrete codes become angles.
 * Codes go through ResolveDirection of an object; the input code takes its index either from the
 * running flow or from the live pad, and DirectionFromInputIndex is also called directly. The
 * fixture hangs its own flow run on the play field, so a test sets the stored index there before
 * it resolves. PadInput, PlayScene and Replay are globals, and results depend on what a test has
 * put in them.
 */
#include "world/direction.h"

#include <gtest/gtest.h>

#include "data/replay.h"
#include "draw/draw_state_keeper.h"
#include "input/input_state.h"
#include "world/game_obj.h"
#include "world_test_util.h"

namespace {

class DirectionTest : public testutil::WorldTest {
 protected:
  DirectionTest() {
    PadInput[0].ResetEdgeLists();
    field_.m_pCurFlowRun = &run_;
  }

  // The object resolving code 12 after its flow started with input
  // direction `index`.
  int32_t FromStartIndex(int32_t index, int32_t facing, int32_t flying, int32_t keepIndexNine = 1) {
    // The second argument 0 below selects this stored index; 1 would read the pad as it is now.
    run_.m_nInputDir = index;
    object_.m_nFacing = facing;
    return object_.ResolveDirection(kDirCodeInput, 0, keepIndexNine, flying);
  }

  cGameObj object_;
  cFlowRun run_;

 private:
  testutil::DrawStateKeeper inputState_;
};

TEST_F(DirectionTest, CodesResolveAgainstTheFacing) {
  // Expected codes facing left and facing right; flying changes nothing.
  const struct {
    // Code 0 is the side faced and code 1 the opposite, so facing left they give 2 and 3. Codes 4
    // and 5 choose between 6 and 7 in the same way. Code 12 is left out because its result depends
    // on the input.
    int32_t code;
    int32_t left;
    int32_t right;
  } cases[] = {{0, 2, 3}, {1, 3, 2}, {2, 2, 2}, {3, 3, 3},   {4, 6, 7},    {5, 7, 6},   {6, 6, 6},
               {7, 7, 7}, {8, 8, 8}, {9, 9, 9}, {10, 10, 10}, {11, 11, 11}, {13, 13, 13}, {-1, -1, -1}};
  for (const auto& c : cases) {
    for (int32_t flying : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " flying " << flying);
      object_.m_nFacing = 0;
      EXPECT_EQ(object_.ResolveDirection(c.code, 0, 1, flying), c.left);
      object_.m_nFacing = 1;
      EXPECT_EQ(object_.ResolveDirection(c.code, 0, 1, flying), c.right);
    }
  }
}

TEST_F(DirectionTest, InputDirectionsFoldDiagonalsForGroundMovers) {
  // Input index -> code facing left / right, on the ground and flying.
  const struct {
    // On the ground indexes 5 and 6 fold to 2, and 7 and 8 to 3; flying they stay 8 to 11. Index 0
    // and indexes outside the range, such as 10 and -3, fall back to the side faced.
    int32_t index;
    int32_t groundLeft;
    int32_t groundRight;
    int32_t flyLeft;
    int32_t flyRight;
  } cases[] = {
      {0, 2, 3, 2, 3},  {1, 2, 2, 2, 2},  {2, 3, 3, 3, 3},    {3, 6, 6, 6, 6},    {4, 7, 7, 7, 7},
      {5, 2, 2, 8, 8},  {6, 2, 2, 9, 9},  {7, 3, 3, 10, 10},  {8, 3, 3, 11, 11},  {9, 0, 0, 0, 0},
      {10, 2, 3, 2, 3}, {-3, 2, 3, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(FromStartIndex(c.index, 0, 0), c.groundLeft);
    EXPECT_EQ(FromStartIndex(c.index, 1, 0), c.groundRight);
    EXPECT_EQ(FromStartIndex(c.index, 0, 1), c.flyLeft);
    EXPECT_EQ(FromStartIndex(c.index, 1, 1), c.flyRight);
  }
  EXPECT_EQ(FromStartIndex(9, 1, 1, 0), kDirCodeRight) << "index 9 without keep-index-nine is the side faced";
}

TEST_F(DirectionTest, LiveInputReadsPlayerOneNowAndNoFlowMeansNoDirection) {
  cInputState& input = PadInput[0];
  input.m_wDir = 4 | 1;  // up-left
  input.RecordEdges();
  // The stored index means right while the pad says up-left, so the result shows which of the two
  // was read.
  run_.m_nInputDir = 2;
  object_.m_nFacing = 1;
  EXPECT_EQ(object_.ResolveDirection(kDirCodeInput, 1, 1, 1), kDirCodeUpLeft);
  EXPECT_EQ(object_.ResolveDirection(kDirCodeInput, 0, 1, 1), kDirCodeRight) << "the index the flow started with";
  field_.m_pCurFlowRun = nullptr;
  EXPECT_EQ(object_.ResolveDirection(kDirCodeInput, 0, 1, 1), kDirCodeRight) << "no running flow: the side faced";
}

TEST_F(DirectionTest, ReplaysKeepTheIndexNineRuleOfTheirVersion) {
  struct ReplayField : cPlayField {
    bool PlaysReplay() const override { return true; }
  } replayField;
  replayField.m_pCurFlowRun = &run_;
  PlayScene = &replayField;
  // Index 9, facing right: 0 when index nine is kept, else 3.
  const struct {
    // Up to 777 index nine is kept whatever the argument says, at 778 and 779 it is not kept, and
    // from 780 the argument decides.
    uint32_t version;
    int32_t keep;
    int32_t expected;
  } cases[] = {{700, 0, 0}, {777, 0, 0}, {777, 1, 0}, {778, 1, 3}, {779, 1, 3}, {779, 0, 3},
               {780, 0, 3}, {780, 1, 0}, {785, 0, 3}, {785, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " keep " << c.keep);
    Replay.Version = c.version;
    EXPECT_EQ(DirectionFromInputIndex(9, c.keep, 1), c.expected);
    EXPECT_EQ(DirectionFromInputIndex(7, c.keep, 1), kDirCodeUpRight);
  }
  // The scene pointer has to leave the local field before that field goes out of scope.
  PlayScene = &field_;
  // In a replay this version would keep index nine and give 0, so getting right shows that the
  // version is ignored here.
  Replay.Version = 700;
  EXPECT_EQ(DirectionFromInputIndex(9, 0, 1), kDirCodeRight) << "outside a replay the argument decides";
}

TEST_F(DirectionTest, BaseAnglesPointWhereTheCodesSay) {
  const std::pair<int32_t, int32_t> angles[] = {{0, 0},   {2, 0},    {3, 180},  {6, 90},  {7, 270},
                                                {8, 45}, {9, 315}, {10, 135}, {11, 225}};
  for (const auto& [code, expected] : angles) {
    // No listed angle is -1, so a call that returns true without writing an angle fails.
    int32_t degrees = -1;
    EXPECT_TRUE(BaseAngleOf(code, degrees));
    EXPECT_EQ(degrees, expected) << code;
  }
  int32_t unused = 0;
  for (const int32_t code : {4, 5, 12, 13, -1}) EXPECT_FALSE(BaseAngleOf(code, unused)) << code;
}

}  // namespace
