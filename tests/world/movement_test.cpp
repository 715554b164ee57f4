/*
 * Checks how objects are moved, clamped, placed and range-tested on a scrolling map, and how a
 * hero is held inside the view. The fixture gives both scroll axes fixed limits. A test then
 * writes a box or a velocity straight into an object, calls one operation and compares positions,
 * contact flags and returned codes. Objects read the shared scroll axes and the global Stage, so
 * gravity, hit level and scroll positions have to be set before the call that uses them.
 */
#include <cstdint>
#include <utility>
#include <vector>

#include "block_world.h"
#include "data/stage.h"
#include "support/double_to_int.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

using testutil::Mover;

// The axes of a 40 x 30 block stage: the map 0..1920 x 0..1600, the stage
// 320..1600 x 320..1280, a scroll window 400..1500 x 350..1200.
class MovementTest : public testutil::WorldTest {
 protected:
  MovementTest() {
    SetAxis(field_.m_ScrollX, 400, 1500, 1600, 1920);
    SetAxis(field_.m_ScrollY, 350, 1200, 1280, 1600);
  }
  // The base is 320 on both axes, a margin of ten 32-pixel blocks. Across, 40 blocks end the stage
  // at 320 + 40 * 32 = 1600, and another margin ends the map at 1920. Down, 30 blocks give 1280
  // and 1600.
  static void SetAxis(cScrollAxis& axis, int32_t windowLow, int32_t windowHigh, int32_t stageEnd, int32_t edge) {
    axis.m_nMin = windowLow;
    axis.m_nMax = windowHigh;
    axis.m_nBase = 320;
    axis.m_nStageEnd = stageEnd;
    axis.m_nEdgeExtent = edge;
  }
};

// A 20-pixel box against the window, the stage and the map in each mode.
TEST_F(MovementTest, ClampsKeepTheBoxInItsRegionAndTellTheSide) {
  struct Case {
    int32_t mode;
    double fromX, toX;
    int32_t codeX;
    double fromY, toY;
    int32_t codeY;
  };
  // Modes 0, 1 and 2 clamp to window, stage and map; mode 3 leaves the position alone. The code
  // names the widest region the box reaches past: 1 window, 2 stage, 3 map. On Y the bottom side
  // adds 3, while X uses the same code for both sides. In mode 2, y = 1270 exceeds the stage's
  // last position, 1280 - 20 = 1260, but not the map's 1580, so the box stays and the code is 5.
  const std::vector<Case> cases = {
      {0, 390, 400, 0, 340, 350, 0},        {0, 1490.5, 1480, 0, 1190.5, 1180, 0}, {0, 700, 700, 0, 700, 700, 0},
      {1, 300, 320, 0, 300, 320, 0},        {1, 1590, 1580, 0, 1270, 1260, 0},     {1, 330, 330, 1, 330, 330, 1},
      {1, 1490, 1490, 1, 1190, 1190, 4},    {1, 700, 700, 0, 700, 700, 0},         {2, -0.5, 0, 3, -0.5, 0, 3},
      {2, 1901, 1900, 3, 1590, 1580, 6},    {2, 310, 310, 2, 310, 310, 2},         {2, 1590, 1590, 2, 1270, 1270, 5},
      {2, 330, 330, 1, 330, 330, 1},        {2, 1490, 1490, 1, 1190, 1190, 4},     {2, 700, 700, 0, 700, 700, 0},
      {3, -50, -50, 0, -50, -50, 0},
  };
  for (const Case& c : cases) {
    Mover object(0, 0, 20, 20);
    // Just the near corner is written, so the far edges are still those of a box at 0, 0. The
    // checks on x2, y2 and the cells therefore show that a clamp call recomputes them even when it
    // moves nothing, as in mode 3.
    object.m_Box.x1 = c.fromX;
    object.m_Box.y1 = c.fromY;
    EXPECT_EQ(object.ClampX(c.mode), c.codeX) << c.mode << " " << c.fromX;
    EXPECT_EQ(object.ClampY(c.mode), c.codeY) << c.mode << " " << c.fromY;
    EXPECT_EQ(object.m_Box.x1, c.toX) << c.mode << " " << c.fromX;
    EXPECT_EQ(object.m_Box.y1, c.toY) << c.mode << " " << c.fromY;
    EXPECT_EQ(object.m_Box.x2, c.toX + 19);
    EXPECT_EQ(object.m_Box.y2, c.toY + 19);
    EXPECT_EQ(object.m_Cells, (cCellBox{DoubleToInt(c.toX) >> 5, DoubleToInt(c.toY) >> 5,
                                        DoubleToInt(c.toX + 19) >> 5, DoubleToInt(c.toY + 19) >> 5}));
  }
}

// The velocity is cut to the limit before it is added, and stays cut.
TEST_F(MovementTest, StepsCapTheVelocityAtTheSpeedLimitFirst) {
  struct Case {
    int32_t level;
    double v, moved;
  };
  // The limit is 6 at levels 1 and 10 and 12 at level 15, and it works in both directions: -7
  // becomes -6, while -11.5 at level 15 is within the limit and passes unchanged.
  for (const Case& c : {Case{1, 7, 6}, Case{1, -7, -6}, Case{10, 6.5, 6}, Case{15, 13, 12}, Case{15, -11.5, -11.5}}) {
    Stage.SetHitLevel(c.level);
    Mover object(700, 700, 20, 20);
    object.m_dVX = object.m_dVY = c.v;
    EXPECT_EQ(object.MoveXStep(2), 0);
    EXPECT_EQ(object.MoveYStep(2), 0);
    EXPECT_DOUBLE_EQ(object.m_Box.x1 - 700, c.moved) << c.level << " " << c.v;
    EXPECT_DOUBLE_EQ(object.m_Box.y1 - 700, c.moved) << c.level << " " << c.v;
    EXPECT_DOUBLE_EQ(object.m_dVX, c.moved) << c.level << " " << c.v;
  }
  // A character walking off the map's right edge is stopped there.
  Stage.SetHitLevel(1);
  Mover walker(1899, 700, 20, 20);
  walker.m_dVX = 6;
  // 1899 + 6 = 1905 is beyond the last position 1920 - 20 = 1900, so the box ends at 1900..1919
  // and the step returns the map code 3.
  EXPECT_EQ(walker.MoveXStep(2), 3);
  EXPECT_EQ(walker.m_Box.x2, 1919);
}

TEST_F(MovementTest, GravityFallsOnWalkersThatNothingHoldsUp) {
  Stage.Gravity = 0.5;
  Stage.SetHitLevel(15);  // 5 sub-steps: 0.02 per sub-step
  struct Case {
    const char* name;
    int32_t flyMode, riding, gravityOff;
    double knockY, expected;
  };
  // Starting from a fall speed of 1, a held object stays at 1 and a falling one gets 1.02; the
  // 0.02 equals 0.5 / 25. Downward knock-back does not hold an object up, upward knock-back does.
  for (const Case& c : {Case{"walker", 0, 0, 0, 0, 1.02}, Case{"knocked down", 0, 0, 0, 0.5, 1.02},
                        Case{"flyer", 2, 0, 0, 0, 1}, Case{"rider", 0, 1, 0, 0, 1},
                        Case{"suspended", 0, 0, 1, 0, 1}, Case{"knocked up", 0, 0, 0, -0.5, 1}}) {
    Mover object(700, 700, 20, 20, kKindChara, c.flyMode);
    object.m_dVY = 1;
    object.m_bRiding = c.riding;
    object.m_bGravityOff = c.gravityOff;
    object.m_dKnockY = c.knockY;
    object.ApplyGravity();
    EXPECT_DOUBLE_EQ(object.m_dVY, c.expected) << c.name;
  }
  cItem item;
  item.m_dVY = 1;
  item.ApplyGravityFree();
  EXPECT_DOUBLE_EQ(item.m_dVY, 1.02);
  // The item has already fallen once, so an unchanged 1.02 shows that flying mode 1 stops the next
  // addition.
  item.SetFlyMode(1);
  item.ApplyGravityFree();
  EXPECT_DOUBLE_EQ(item.m_dVY, 1.02);
}

TEST_F(MovementTest, DecelerationStopsAtZero) {
  cItem object;
  object.m_dDecel = 0.25;
  struct Case {
    double from;
    int32_t enabled;
    double to;
  };
  // A speed smaller than the step of 0.25 becomes 0 instead of changing sign: 0.1 does not turn
  // into -0.15. The values are exact in binary, so plain equality works.
  for (const Case& c : {Case{1, 1, 0.75}, Case{0.1, 1, 0}, Case{-1, 1, -0.75}, Case{-0.1, 1, 0}, Case{0, 1, 0},
                        Case{1, 0, 1}}) {
    double speed = c.from;
    object.Decelerate(speed, c.enabled);
    EXPECT_EQ(speed, c.to) << c.from;
  }
}

// The view is at 1000.5, 500.25; the hero's 20 x 20 box sits 6 and 4
// pixels inside its 32 x 32 picture.
TEST_F(MovementTest, TheHeroIsKeptInsideAViewThatScrollsByItself) {
  cHero hero;
  hero.Init(1, kKindHero, 0, 0, 1, nullptr, 0, 6, 4, 20, 20, 32, 32, 0, 0, 0);
  struct Case {
    const char* name;
    int32_t autoX, autoY, flyMode;
    double x1, y1;
    double expectX, expectY;
    int32_t resultY, left, right, top, bottom;
  };
  // Limits apply on an axis that scrolls by itself, or to a flying hero. The far limits are 700.5
  // + 639 - 20 = 1319.5 and 500.25 + 479 - 20 = 959.25. Reaching the bottom returns 2 for a walker
  // but 0 for a flyer, though both get the contact flag.
  const std::vector<Case> cases = {
      {"no scrolling, walking", 0, 0, 0, 690, 490, 690, 490, 0, 0, 0, 0, 0},
      {"left and top", 1, 1, 0, 690, 490, 700.5, 500.25, 0, 1, 0, 1, 0},
      {"flying, left and top", 0, 0, 2, 690, 490, 700.5, 500.25, 0, 1, 0, 1, 0},
      {"right and bottom, walking", 1, 1, 0, 1325, 965, 1319.5, 959.25, 2, 0, 1, 0, 1},
      {"right and bottom, flying", 1, 1, 2, 1325, 965, 1319.5, 959.25, 0, 0, 1, 0, 1},
      {"inside", 1, 1, 0, 900, 700, 900, 700, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The camera follows a hero pushed back into a view that does not
    // scroll by itself, so each case starts from the same view.
    field_.m_ScrollX.m_dPos = 700.5;
    field_.m_ScrollY.m_dPos = 500.25;
    field_.m_ScrollX.m_bAutoScroll = c.autoX;
    field_.m_ScrollY.m_bAutoScroll = c.autoY;
    field_.m_ScrollX.m_dAutoSpeed = c.autoX;
    field_.m_ScrollY.m_dAutoSpeed = c.autoY;
    hero.SetFlyMode(c.flyMode);
    // One hero serves all cases, so contacts left by the case before would otherwise show up in
    // this one.
    hero.ClearContacts();
    hero.m_Box.x1 = c.x1;
    hero.m_Box.y1 = c.y1;
    field_.LimitToScreenX(hero);
    EXPECT_EQ(field_.LimitToScreenY(hero), c.resultY) << c.name;
    EXPECT_EQ(hero.m_Box.x1, c.expectX) << c.name;
    EXPECT_EQ(hero.m_Box.y1, c.expectY) << c.name;
    EXPECT_EQ((std::vector<int32_t>{hero.m_bContactLeft, hero.m_bContactRight, hero.m_bContactTop,
                                    hero.m_bContactBottom}),
              (std::vector<int32_t>{c.left, c.right, c.top, c.bottom}))
        << c.name;
  }
}

// Half a pixel into the cell plus the picture offset, grown from the
// centre by the giant factor.
TEST_F(MovementTest, PlacementOnABlockCentresTheBoxInTheCell) {
  testutil::Mover object(0, 0, 20, 24);
  object.m_nBasePicOfsX = 6;
  object.m_nBasePicOfsY = 8;
  object.SetBlockPos(3, 2);
  // Stage block 3 is map block 13 because of the ten-block margin, giving 416 + 6.5 = 422.5. The
  // half pixel is added on X alone; y is 384 + 8 = 392.
  EXPECT_EQ(object.m_Box.x1, 13 * 32 + 6.5);
  EXPECT_EQ(object.m_Box.y1, 12 * 32 + 8);
  EXPECT_EQ(object.m_Box.y2, 12 * 32 + 31);
  object.m_Def.giantFactor = 3;
  object.SetBlockX(3);
  // At factor 3 a 20-pixel box becomes 60 wide, so its left edge moves out by (60 - 20) / 2 = 20,
  // to 402.5.
  EXPECT_EQ(object.m_Box.x1, 13 * 32 + 6.5 - 20);
}

TEST_F(MovementTest, RangeTestsAgainstTheViewTheStageAndTheMap) {
  field_.m_ScrollX.m_dPos = 1000;
  field_.m_ScrollY.m_dPos = 500;
  struct Case {
    double x1, y1;
    bool onScreen, inRangeX, inRangeY, inStage, inMap;
  };
  // The box is 20 x 20.
  for (const Case& c : {Case{1000, 500, true, true, true, true, true}, Case{981, 500, true, true, true, true, true},
                        Case{979.5, 500, false, false, true, true, true},
                        Case{1639.5, 979.5, true, true, true, false, true},
                        Case{1640, 500, false, false, true, false, true},
                        Case{1200, 980, false, true, false, true, true},
                        Case{300, 300, false, false, false, false, true},
                        Case{-1, 300, false, false, false, false, false}}) {
    Mover object(0, 0, 20, 20);
    object.m_Box = {c.x1, c.y1, c.x1 + 19, c.y1 + 19};
    EXPECT_EQ(object.IsOnScreen(), c.onScreen) << c.x1 << "," << c.y1;
    // A non-zero argument waives the test on its axis, so (0, 1) tests X alone, (1, 0) tests Y
    // alone and (1, 1) is true everywhere.
    EXPECT_EQ(object.IsInRange(0, 1), c.inRangeX) << c.x1 << "," << c.y1;
    EXPECT_EQ(object.IsInRange(1, 0), c.inRangeY) << c.x1 << "," << c.y1;
    EXPECT_TRUE(object.IsInRange(1, 1));
    EXPECT_EQ(object.IsInsideStage(0), c.inStage) << c.x1 << "," << c.y1;
    EXPECT_EQ(object.IsInsideStage(1), c.inMap) << c.x1 << "," << c.y1;
  }
}

// The removal test never removes an object the activation found on screen.
TEST_F(MovementTest, RemovalSparesObjectsOnScreen) {
  field_.m_ScrollX.m_dPos = 1000;
  field_.m_ScrollY.m_dPos = 500;
  cIntSet8 range;
  range.Set(1, 1, 1, 1, 2, 2, 2, 2);
  Stage.PixelWidth = 1280;
  Stage.PixelHeight = 960;
  Mover object(0, 0, 20, 20);
  object.m_Box = {900, 700, 919, 719};  // 81 pixels left of the view: beyond 2 blocks
  EXPECT_TRUE(object.IsOutsideRemovalRange(range));
  // The box has not moved, so the flag alone turns the answer round.
  object.m_bOnScreen = 1;
  EXPECT_FALSE(object.IsOutsideRemovalRange(range));
}

}  // namespace
