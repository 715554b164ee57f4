#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "block_world.h"
#include "data/system_data.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

using testutil::DrawBlockMap;
using testutil::Mover;
using testutil::Px;
using Triggers = std::vector<int32_t>;

const Triggers kLeftWall{9, 10, 11};
const Triggers kRightWall{9, 10, 12};
const Triggers kFloor{9, 13, 15};
const Triggers kCeiling{9, 13, 14};

class BlockCollisionTest : public testutil::BlockWorldTest {
 protected:
  int32_t Cell(int32_t bx, int32_t by) const { return BlockMap.CellOfBlock(bx, by); }
};

// Samples along an edge: giant factor + 1 points a base size - 1 apart;
// deadly before solid, ties to the top, or along a row to the middle and
// then to the left.
TEST_F(BlockCollisionTest, EdgeSamplesPickTheMostRelevantCell) {
  struct Case {
    const char* name;
    std::vector<std::string> map;
    int32_t giant, baseW, baseH;
    int32_t ax, ay, bx, by;
    int32_t cellX, cellY;  // the expected cell's block
  };
  const std::vector<Case> cases = {
      {"a column: the first row", {"#", ".", "."}, 1, 32, 48, Px(0), Px(0) + 8, Px(0), Px(1) + 23, 0, 0},
      {"a column: the last row", {".", "#", "."}, 1, 32, 48, Px(0), Px(0) + 8, Px(0), Px(1) + 23, 0, 1},
      {"a column misses a row between two samples", {".", "#", "."}, 1, 32, 80, Px(0), Px(0), Px(0), Px(2) + 15, 0,
       0},
      {"a giant samples every base height", {".", "#", "."}, 2, 32, 40, Px(0), Px(0), Px(0), Px(2) + 14, 0, 1},
      {"a column: equal cells keep the top", {"#", "#"}, 1, 32, 48, Px(0), Px(0) + 8, Px(0), Px(1) + 23, 0, 0},
      {"a column: deadly wins", {"#", "X"}, 1, 32, 48, Px(0), Px(0) + 8, Px(0), Px(1) + 23, 0, 1},
      {"a row: the sample nearer the middle", {"##"}, 1, 32, 32, Px(0) + 16, Px(0), Px(2), Px(0), 1, 0},
      {"a row: equal distances keep the left", {"##"}, 1, 33, 32, Px(0) + 16, Px(0), Px(1) + 16, Px(0), 0, 0},
      {"a row: deadly wins", {"#X"}, 1, 32, 32, Px(0) + 16, Px(0), Px(1) + 15, Px(0), 1, 0},
      {"a giant's row: the middle", {"###"}, 2, 32, 32, Px(0) + 16, Px(0), Px(2) + 15, Px(0), 1, 0},
      {"a slanted segment", {"#"}, 1, 32, 32, Px(0), Px(0), Px(0) + 5, Px(0) + 5, -10, -10},
  };
  for (const Case& c : cases) {
    DrawBlockMap(c.map);
    Mover object(0, 0, c.baseW, c.baseH);
    object.m_Def.giantFactor = static_cast<int8_t>(c.giant);
    EXPECT_EQ(field_.PickEdgeBlock(object, c.ax, c.ay, c.bx, c.by), Cell(c.cellX, c.cellY)) << c.name;
  }
}

TEST_F(BlockCollisionTest, TheHerosFootLineAlwaysSamplesItsMiddle) {
  DrawBlockMap({"...", "###"});
  // A 64-pixel box over three columns: the edge samples its two ends and
  // takes the left one; the foot line takes the middle column.
  Mover hero(Px(0) + 16, Px(0) + 8, 64, 32, kKindHero);
  hero.m_dVY = 2;
  EXPECT_EQ(field_.PickFootBlock(hero), Cell(1, 1));
  EXPECT_EQ(field_.BlockCollideY(hero), 0);
  EXPECT_EQ(hero.m_nCellUnder, Cell(1, 1));
  EXPECT_EQ(hero.m_nLandedCell, Cell(1, 1));
  Mover chara(Px(0) + 16, Px(0) + 8, 64, 32);
  chara.m_dVY = 2;
  EXPECT_EQ(field_.BlockCollideY(chara), 0);
  EXPECT_EQ(chara.m_nLandedCell, Cell(0, 1));
}

TEST_F(BlockCollisionTest, WallsPushTheBoxOntoTheGridLineAndRaiseTheSideTriggers) {
  DrawBlockMap({"#.#"});
  // The left edge exactly on the boundary of a solid column moves a whole
  // block; the velocity stays, the acceleration goes.
  Mover object(Px(0), Px(0), 20, 32);
  object.m_dVX = -1.5;
  object.m_dAccelX = -0.25;
  EXPECT_EQ(field_.BlockCollideLeft(object), 0);
  EXPECT_EQ(object.m_Box.x1, Px(1));
  EXPECT_EQ(object.m_dVX, -1.5);
  EXPECT_EQ(object.m_dAccelX, 0);
  EXPECT_EQ(object.m_bContactLeft, 1);
  EXPECT_EQ(object.m_nLastWall, 0);
  EXPECT_EQ(TakeRaised(), kLeftWall);
  // The right edge 5 pixels into a wall puts it on the wall's last free
  // pixel; the fraction of the position stays.
  object.MoveTo(Px(2) + 5.75 - 19, Px(0));
  EXPECT_EQ(field_.BlockCollideRight(object), 0);
  EXPECT_EQ(object.m_Box.x1, Px(2) - 19.25);
  EXPECT_EQ(object.m_Box.x2, Px(2) - 0.25);
  EXPECT_EQ(object.m_bContactRight, 1);
  EXPECT_EQ(object.m_nLastWall, 1);
  EXPECT_EQ(TakeRaised(), kRightWall);
}

TEST_F(BlockCollisionTest, EachAxisTestsTheLeadingSideFirst) {
  DrawBlockMap({"#.#", "...", "###"});
  struct Case {
    double vx, vy;
    Triggers expected;
  };
  // A 40 x 32 box reaching into both walls of the first row, and a 20 x 40
  // box reaching into the block above and the floor of the middle column.
  for (const Case& c :
       {Case{1, 0, {9, 10, 12, 9, 10, 11}}, Case{0, 0, {9, 10, 11, 9, 10, 12}}, Case{-1, 0, {9, 10, 11, 9, 10, 12}}}) {
    Mover object(Px(0) + 28, Px(0), 40, 32);
    object.m_dVX = c.vx;
    EXPECT_EQ(field_.BlockCollideX(object), 0);
    EXPECT_EQ(TakeRaised(), c.expected) << c.vx;
  }
  DrawBlockMap({".#.", "...", ".#."});
  for (const Case& c : {Case{0, 1, {9, 13, 15, 9, 13, 14}}, Case{0, 0, {9, 13, 14, 9, 13, 15}}}) {
    Mover object(Px(1) + 6, Px(0) + 28, 20, 40);
    object.m_dVY = c.vy;
    EXPECT_EQ(field_.BlockCollideY(object), 0);
    EXPECT_EQ(TakeRaised(), c.expected) << c.vy;
  }
}

TEST_F(BlockCollisionTest, LandingAndHittingTheCeilingStopTheVerticalMove) {
  DrawBlockMap({"#", ".", "#"});
  Mover object(Px(0) + 6, Px(1) + 7.5, 20, 32);  // the feet 7 pixels into the floor
  object.m_dVY = 3;
  object.m_dAccelY = 0.5;
  object.m_nAirSteps = 5;
  object.m_bAirborne = object.m_bJumping = object.m_bJumpLocked = object.m_bCeilingBumped = object.m_bKnockedBack = 1;
  EXPECT_EQ(field_.BlockCollideY(object), 0);
  EXPECT_EQ(object.m_Box.y2, Px(2) - 0.5);
  EXPECT_EQ(object.m_dVY + object.m_dAccelY, 0);
  EXPECT_EQ(object.m_nAirSteps + object.m_bAirborne + object.m_bJumping + object.m_bJumpLocked, 0);
  EXPECT_EQ(object.m_bCeilingBumped + object.m_bKnockedBack, 0);
  EXPECT_EQ(object.m_bContactBottom, 1);
  EXPECT_EQ(object.m_nCellUnder, Cell(0, 2));
  EXPECT_EQ(object.m_nLandedCell, Cell(0, 2));
  EXPECT_EQ(TakeRaised(), kFloor);

  for (const int32_t compat781 : {0, 1}) {
    SystemData.Compat781 = compat781;
    object.MoveTo(Px(0) + 6, Px(1) - 3);  // the head 3 pixels into the block above
    object.m_dVY = -4;
    object.m_dKnockY = -1;
    EXPECT_EQ(field_.BlockCollideY(object), 0);
    EXPECT_EQ(object.m_Box.y1, Px(1));
    EXPECT_EQ(object.m_dVY, 0);
    EXPECT_EQ(object.m_dKnockY, compat781 != 0 ? -1 : 0);
    EXPECT_EQ(object.m_bJumping + object.m_bJumpLocked + object.m_bCeilingBumped + object.m_bContactTop, 4);
    EXPECT_EQ(TakeRaised(), kCeiling);
  }
}

// The hero (kind 0) dies on a deadly block, a character treats it as an
// ordinary block, an object that dies on blocks dies on any, and one that
// flies through blocks never touches them.
TEST_F(BlockCollisionTest, DeadlyBlocksAndObjectsThatDieOnBlocks) {
  struct Case {
    const char* name;
    int32_t kind, flyMode;
    char block;
    int32_t result;
    Triggers wall, floor;
    bool landedCell;
  };
  const std::vector<Case> cases = {
      {"hero, deadly", kKindHero, 0, 'X', 2, {}, {}, true},
      {"hero, solid", kKindHero, 0, '#', 0, kRightWall, kFloor, true},
      {"character, deadly", kKindChara, 0, 'X', 0, kRightWall, kFloor, true},
      {"character dying on blocks, solid", kKindChara, 3, '#', 2, {}, {}, false},
      {"character flying through blocks, deadly", kKindChara, 1, 'X', 0, {}, {}, false},
  };
  for (const Case& c : cases) {
    DrawBlockMap({std::string(".") + c.block, std::string(2, c.block)});
    Mover wall(Px(1) - 10, Px(0), 20, 20, c.kind, c.flyMode);
    wall.m_dVX = 1;
    EXPECT_EQ(field_.BlockCollideX(wall), c.result) << c.name;
    EXPECT_EQ(TakeRaised(), c.wall) << c.name;
    Mover floor(Px(0) + 6, Px(1) - 20, 20, 24, c.kind, c.flyMode);
    floor.m_dVY = 1;
    EXPECT_EQ(field_.BlockCollideY(floor), c.result) << c.name;
    EXPECT_EQ(TakeRaised(), c.floor) << c.name;
    // A deadly floor is the landed cell even of the hero it kills.
    EXPECT_EQ(floor.m_nLandedCell, c.landedCell ? Cell(0, 1) : kNoCell) << c.name;
  }
}

// A walker rising through a floor cell is not caught by it, unless the
// project keeps the old rule; a flyer always is.
TEST_F(BlockCollisionTest, RisingWalkersPassFloorsUnlessCompat677) {
  DrawBlockMap({".", "#"});
  struct Case {
    int32_t compat677, flyMode;
    bool lands;
  };
  for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 2, true}}) {
    SystemData.Compat677 = c.compat677;
    Mover object(Px(0) + 6, Px(1) - 20, 20, 24, kKindChara, c.flyMode);
    object.m_dVY = -2;
    EXPECT_EQ(field_.BlockCollideBottom(object), 0);
    EXPECT_EQ(object.m_nCellUnder, Cell(0, 1));
    EXPECT_EQ(object.m_Box.y1, c.lands ? Px(1) - 24 : Px(1) - 20) << c.compat677 << c.flyMode;
    EXPECT_EQ(object.m_nLandedCell, c.lands ? Cell(0, 1) : kNoCell);
    EXPECT_EQ(TakeRaised(), c.lands ? kFloor : Triggers{});
  }
}

TEST_F(BlockCollisionTest, AirStepsMakeAnObjectAirborneOnceTheyReachTheLimit) {
  Stage.SetHitLevel(2);  // 16 sub-steps
  DrawBlockMap({".", "."});
  cHero hero;
  hero.Init(1, kKindHero, 0, 0, 1, nullptr, 0, 0, 0, 20, 20, 20, 20, 0, 0, 0);
  hero.m_Def.giantFactor = 1;
  hero.m_Box = {double(Px(0)), double(Px(0)), Px(0) + 19.0, Px(0) + 19.0};
  Mover chara(Px(0), Px(0), 20, 20);
  cHero rider = hero;
  rider.m_bRiding = 1;
  for (cGameObj* object : std::initializer_list<cGameObj*>{&hero, &chara, &rider}) object->m_bAirborne = 0;
  for (int32_t step = 1; step <= 16; ++step) {
    for (cGameObj* object : std::initializer_list<cGameObj*>{&hero, &chara, &rider}) {
      object->m_dVY = 1;
      EXPECT_EQ(field_.BlockCollideY(*object), 0);
      EXPECT_EQ(object->m_nCellUnder, kNoCell);
    }
    EXPECT_EQ(hero.m_bAirborne, step == 16 ? 1 : 0) << step;
    EXPECT_EQ(chara.m_bAirborne, step == 16 ? 1 : 0) << step;
  }
  EXPECT_EQ(hero.m_bJumpReady, 1);
  EXPECT_EQ(rider.m_bAirborne + rider.m_bJumpReady, 0);
  EXPECT_EQ(rider.m_nAirSteps, 16);
}

TEST_F(BlockCollisionTest, AGroupPassesTheBlocksMadeForIt) {
  DrawBlockMap({".g", "gg"});
  for (const int32_t group : {0, 1}) {
    Mover object(Px(1) - 10, Px(1) - 10, 20, 20, kKindChara, 0, group);
    object.m_dVX = object.m_dVY = 1;
    EXPECT_EQ(field_.BlockCollideX(object) + field_.BlockCollideY(object), 0);
    EXPECT_EQ(TakeRaised().empty(), group == 1) << group;
    object.MoveTo(Px(1) - 10, Px(1) - 10);
    EXPECT_EQ(field_.TouchesSolid(object), group == 1 ? 0 : 1) << group;
    EXPECT_EQ(object.BlockAtCorners(), group == 1 ? 0 : 1) << group;
  }
}

// The re-check after block characters moved the object: the floor as the
// bottom edge (both cells set, no air counted), then the ceiling; a walker
// rising into a floor cell is left alone, its head included.
TEST_F(BlockCollisionTest, TheFloorAndCeilingRecheck) {
  DrawBlockMap({"#", "#"});
  Mover rising(Px(0) + 6, Px(0) + 20, 20, 20);
  rising.m_dVY = -1;
  EXPECT_EQ(field_.BlockCollideFloorCeiling(rising), 0);
  EXPECT_EQ(TakeRaised(), Triggers{});
  EXPECT_EQ(rising.m_Box.y1, Px(0) + 20);

  DrawBlockMap({"#..", "...", "XXX"});
  Mover hero(Px(0) + 16, Px(1) + 8, 64, 32, kKindHero);
  hero.m_nAirSteps = 3;
  EXPECT_EQ(field_.BlockCollideFloorCeiling(hero), 2);
  EXPECT_EQ(hero.m_nCellUnder, Cell(1, 2));  // the foot line's cell
  EXPECT_EQ(hero.m_nLandedCell, Cell(1, 2));
  EXPECT_EQ(hero.m_nAirSteps, 3);
  Mover chara(Px(0) + 16, Px(0) + 24, 64, 44);
  EXPECT_EQ(field_.BlockCollideFloorCeiling(chara), 0);
  EXPECT_EQ(chara.m_nLandedCell, Cell(0, 2));
  EXPECT_EQ(TakeRaised(), (Triggers{9, 13, 15, 9, 13, 14}));
}

// An edge found free is not sampled again while nothing it depends on has
// changed; a block put in its way, a block whose conditions came to hold,
// or another group, base size or giant factor of the object makes the next
// test sample it afresh and meet the block.
TEST_F(BlockCollisionTest, AnEdgeFoundFreeIsSampledAfreshOnceWhatItDependsOnChanged) {
  Player.resize(1);
  const cBlockDef solid = testutil::TestBlock(kHitSolid);
  const cBlockDef whenVariableIsOne = testutil::TestBlock(kHitSolid, true);
  using Check = int32_t (cPlayField::*)(cGameObj&);
  using Change = std::function<void(Mover&)>;
  struct Case {
    const char* name;
    std::vector<std::string> map;
    Check check;
    Triggers wall;
    Change before, change;
  };
  const auto put = [](int32_t bx, int32_t by, const cBlockDef& block) -> Change {
    return [=](Mover&) { BlockMap.SetCell(BlockMap.CellOfBlock(bx, by), block); };
  };
  const Change nothing = [](Mover&) {};
  const Check right = &cPlayField::BlockCollideRight;
  // A 20 x 20 box whose right edge lies in column 1, its top in row 0 and
  // its bottom in row 1; the right edge is sampled at its top and bottom
  // pixel (rows 0 and 1), the top and bottom at their ends (columns 0 and
  // 1).
  const std::vector<Case> cases = {
      {"a block put in its way", {"..", ".."}, right, kRightWall, nothing, put(1, 1, solid)},
      {"a block put above", {"..", ".."}, &cPlayField::BlockCollideTop, kCeiling, nothing, put(0, 0, solid)},
      {"a block put below", {"..", ".."}, &cPlayField::BlockCollideBottom, kFloor, nothing, put(1, 1, solid)},
      {"conditions that came to hold", {"..", ".."}, right, kRightWall, put(1, 1, whenVariableIsOne),
       [&](Mover&) { field_.m_StageVars[0] = 1; }},
      {"another group", {"..", ".g"}, right, kRightWall, [](Mover& object) { object.m_nGroup = 1; },
       [](Mover& object) { object.m_nGroup = 0; }},
      // Samples a base height - 1 apart from the top pixel (row 0, 4 above
      // row 1): 80 reaches below the stage, 40 row 2; 4 stays in row 0
      // unless a giant factor of 2 adds a third sample.
      {"a smaller base height", {"..", "..", ".#"}, right, kRightWall,
       [](Mover& object) { object.m_nBaseHeight = 80; }, [](Mover& object) { object.m_nBaseHeight = 40; }},
      {"a larger giant factor", {"..", ".#", ".."}, right, kRightWall,
       [](Mover& object) { object.m_nBaseHeight = 4; }, [](Mover& object) { object.m_Def.giantFactor = 2; }},
  };
  for (const Case& c : cases) {
    DrawBlockMap(c.map);
    field_.m_StageVars[0] = 0;
    Mover object(Px(0) + 16, Px(1) - 4, 20, 20);
    c.before(object);
    for (int32_t again = 0; again < 2; ++again) EXPECT_EQ((field_.*c.check)(object), 0) << c.name;
    EXPECT_EQ(TakeRaised(), Triggers{}) << c.name << ": free";
    c.change(object);
    EXPECT_EQ((field_.*c.check)(object), 0) << c.name;
    EXPECT_EQ(TakeRaised(), c.wall) << c.name;
  }
}

TEST_F(BlockCollisionTest, SpotTestsLookAtTheFourCornerCells) {
  DrawBlockMap({"..", ".X", "#."});
  struct Case {
    double x1, y1;
    int32_t cornerX, cornerY;  // the cell PickCornerBlock gives
    int32_t solid;
  };
  for (const Case& c : {Case{Px(0) + 4, Px(0) + 4, 0, 0, 0}, Case{Px(0) + 20, Px(0) + 20, 1, 1, 1},
                        Case{Px(0) + 20, Px(1) + 20, 1, 1, 1}, Case{Px(0) + 4, Px(1) + 20, 0, 2, 1}}) {
    Mover object(c.x1, c.y1, 20, 20);
    EXPECT_EQ(field_.PickCornerBlock(object.m_Cells, 0), Cell(c.cornerX, c.cornerY)) << c.x1 << "," << c.y1;
    EXPECT_EQ(field_.TouchesSolid(object), c.solid) << c.x1 << "," << c.y1;
    EXPECT_EQ(object.BlockAtCorners(), c.solid) << c.x1 << "," << c.y1;
  }
  Mover flyer(Px(0) + 20, Px(0) + 20, 20, 20, kKindChara, 1);
  EXPECT_EQ(field_.TouchesSolid(flyer), 0);

  Mover object(Px(1), Px(0), 20, 20);
  object.m_nCellUnder = Cell(1, 1);
  EXPECT_TRUE(object.IsOnGround());
  object.m_nCellUnder = Cell(0, 1);
  EXPECT_FALSE(object.IsOnGround());
  object.m_bRiding = 1;
  EXPECT_TRUE(object.IsOnGround());
}

// A walker moving right and falling into a corner in one sub-step: the
// wall first, then the floor.
TEST_F(BlockCollisionTest, ASubStepIntoACornerRaisesTheWallThenTheFloor) {
  Stage.Gravity = 1;
  Stage.SetHitLevel(1);
  DrawBlockMap({"..#", "###"});
  Mover object(Px(1) + 8, Px(0) + 6, 20, 24);
  object.m_dVX = 6;
  object.m_dVY = 3;
  object.MoveXStep(2);
  EXPECT_EQ(field_.BlockCollideX(object), 0);
  object.ApplyGravity();
  object.MoveYStep(2);
  EXPECT_EQ(field_.BlockCollideY(object), 0);
  EXPECT_EQ(TakeRaised(), (Triggers{9, 10, 12, 9, 13, 15}));
  EXPECT_EQ(object.m_Box.x2, Px(2) - 1);
  EXPECT_EQ(object.m_Box.y2, Px(1) - 1);
}

TEST_F(BlockCollisionTest, DamagedPositionsMeetNoBlock) {
  DrawBlockMap({"###", "###", "###"});
  for (const double bad : {std::nan(""), 1e300, -1e300, 3e9}) {
    Mover object(Px(1), Px(1), 20, 20);
    object.m_Box = {bad, bad, bad, bad};
    object.m_Cells = {bad > 0 ? 1 << 26 : -(1 << 26), 0, 0, 0};
    object.m_dVX = object.m_dVY = 1;
    EXPECT_EQ(field_.BlockCollideX(object) + field_.BlockCollideY(object) + field_.TouchesSolid(object), 0) << bad;
    EXPECT_EQ(field_.BlockCollideXRightLeft(object) + field_.BlockCollideFloorCeiling(object), 0) << bad;
  }
  EXPECT_TRUE(TakeRaised().empty());
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
