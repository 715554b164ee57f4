#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "block_world.h"
#include "world/chara.h"

namespace {

using testutil::Mover;
using testutil::Px;

// A walker 20 pixels wide on a floor at stage row 5 with a ledge: stage
// columns 2..4 are solid, 5 on are empty.
class TurnBackTest : public testutil::BlockWorldTest {
 protected:
  TurnBackTest() {
    testutil::DrawBlockMap({"........", "........", "........", "........", "........", "..###..."});
    command_.move = std::make_shared<cEdMove>();
    entry_.m_pCmd = &command_;
    entry_.m_dSpeed = 2;
  }

  // The velocity and facing request of one call, the walker's box at
  // (x1, standing on row 5).
  struct Walk {
    double vx;
    double vy;
    int32_t request;
  };
  Walk StepAt(Mover& walker, double x1) {
    walker.MoveTo(x1, Px(5) - 20);
    entry_.m_dVelY = 9;
    walker.SetupTurnBackMove(entry_, *command_.move);
    return {entry_.m_dVelX, entry_.m_dVelY, entry_.m_nDirType};
  }

  cFlowCmd command_;
  cFlowCmdRun entry_;
};

TEST_F(TurnBackTest, WalksTheWayItFacesAndTurnsBeforeALedge) {
  Mover walker(0, 0, 20, 20);
  const struct {
    const char* name;
    int32_t facing;
    double x1;
    double vx;
    int32_t request;
  } cases[] = {
      {"on the floor, right", 1, Px(3), 2, 0},
      {"on the floor, left", 0, Px(3), -2, 0},
      {"right side over the ledge", 1, Px(5) - 10, 2, 1},
      {"left side over the ledge", 0, Px(2) - 10, -2, 2},
      {"in the air", 1, Px(6), 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    walker.m_nFacing = c.facing;
    const Walk w = StepAt(walker, c.x1);
    EXPECT_EQ(w.vx, c.vx);
    EXPECT_EQ(w.vy, 0);
    EXPECT_EQ(w.request, c.request);
  }
}

TEST_F(TurnBackTest, APushAgainstASideTurnsItRoundOnceAndMakesUpForItsPlatform) {
  Mover walker(0, 0, 20, 20);
  walker.m_nFacing = 1;
  walker.m_bPushedAside = 1;
  Walk w = StepAt(walker, Px(3));
  EXPECT_EQ(w.vx, -2);
  EXPECT_EQ(w.request, 1);
  EXPECT_EQ(walker.m_bPushedAside, 0);
  EXPECT_EQ(StepAt(walker, Px(3)).vx, 2) << "the mark is used up";

  // Riding a platform that moved 3 pixels right since it was last seen.
  cChara& platform = CharaList.emplace_back();
  platform.m_nId = 7;
  platform.m_Def.blockChara = 1;
  platform.m_Box.x1 = 503;
  walker.m_nRidingId = 7;
  walker.m_RidingBox.x1 = 500;
  const struct {
    int32_t facing;
    double vx;
  } cases[] = {{1, -2 + 3}, {0, 2 + 2 * 3}};  // counted twice when it moved against the new way
  for (const auto& c : cases) {
    walker.m_nFacing = c.facing;
    walker.m_bPushedAside = 1;
    EXPECT_EQ(StepAt(walker, Px(3)).vx, c.vx) << c.facing;
  }
  platform.m_Def.blockChara = 0;
  walker.m_bPushedAside = 1;
  EXPECT_EQ(StepAt(walker, Px(3)).vx, 2) << "only a block character carries";
}

// A walker 20 pixels wide starting on stage column 3 facing right, walking
// 2 pixels a sub-step by the turn-back move through the block collision:
// it paces between the obstacles on either side, turning at walls as at
// ledges, and never gets stuck.
TEST_F(TurnBackTest, AWalkerTurnsAtWallsAndLedgesAndPacesBetweenThem) {
  const struct {
    const char* name;
    std::vector<std::string> map;
    int32_t group;
    int32_t rightmostColumn;  // of its right edge
  } cases[] = {
      {"walls", {"#......#", "########"}, 0, 6},
      {"ledges", {"........", "..####.."}, 0, 6},
      {"a wall where the floor ends", {"#.....#.", "######.."}, 0, 5},
      {"a one-block step", {"#....#..", "########"}, 0, 4},
      {"a gate", {"#....g.#", "########"}, 0, 4},
      {"a gate of its own group", {"#....g.#", "########"}, 1, 6},
  };
  Stage.Gravity = 0.4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::DrawBlockMap(c.map);
    Mover walker(Px(3), Px(1) - 20, 20, 20, kKindChara, 0, c.group);
    walker.m_nFacing = 1;
    int turns = 0;
    int32_t rightmost = 0;
    for (int step = 0; step < 1000; ++step) {
      walker.SetupTurnBackMove(entry_, *command_.move);
      const int32_t facing = entry_.m_nDirType == 1 ? 0 : entry_.m_nDirType == 2 ? 1 : walker.m_nFacing;
      turns += facing != walker.m_nFacing ? 1 : 0;
      walker.m_nFacing = facing;
      walker.m_Box.x1 += entry_.m_dVelX;
      walker.ClampX(2);
      field_.BlockCollideX(walker);
      walker.ApplyGravity();
      walker.MoveYStep(2);
      field_.BlockCollideY(walker);
      rightmost = std::max(rightmost, walker.m_Cells.x2 - 10);
    }
    EXPECT_GE(turns, 8) << "paces to and fro";
    EXPECT_EQ(rightmost, c.rightmostColumn);
    EXPECT_EQ(walker.m_Cells.y2, 10) << "stays on the floor";
  }
}

TEST_F(TurnBackTest, ApproachesMoveOnTheAxesTheLocksLeave) {
  Mover mover(0, 0, 32, 32, kKindChara, 2);
  mover.MoveTo(Px(2), Px(2));
  mover.UpdateScreenRect();
  cEdMove& move = *command_.move;
  move.stopAtTarget = 0;
  // The target lies right of and below the centre of the picture.
  const double x = mover.m_rcScreen.left + 100;
  const double y = mover.m_rcScreen.top + 100;
  const struct {
    int8_t lockX;
    int8_t lockY;
    bool movesX;
    bool movesY;
  } cases[] = {{0, 0, true, true}, {1, 0, false, true}, {0, 1, true, false}, {1, 1, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.lockX} << int{c.lockY});
    move.lockX = c.lockX;
    move.lockY = c.lockY;
    entry_.m_dVelX = entry_.m_dVelY = 0;
    mover.ApproachTarget(entry_, move, nullptr, x, y);
    EXPECT_EQ(entry_.m_dVelX > 0, c.movesX);
    EXPECT_EQ(entry_.m_dVelY > 0, c.movesY);
  }
}

}  // namespace
