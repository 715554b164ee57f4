#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "block_world.h"
#include "collision_world.h"

namespace {

using testutil::Body;
using testutil::DrawBlockMap;
using testutil::PlaceBody;
using testutil::Px;
using Strings = std::vector<std::string>;

constexpr int32_t kCrushed = 2;

// Block characters in CharaList and a walking object `o` of 32 x 32.
class BlockCharaTest : public testutil::CollisionTest {
 protected:
  BlockCharaTest() {
    DrawBlockMap({"...."});
    o_ = &AddBody("o", 1, 1000, 1000);
    PlaceBody(*o_, 1000, 1000, 32, 32, 0);
  }

  // A block character named `name` with a w x h box at (x, y).
  cChara& Block(const std::string& name, double x, double y, int32_t w = 32, int32_t h = 32) {
    cCharaDef def = Def();
    def.blockChara = 1;
    cChara& block = AddChara(name, 2, x, y, def);
    PlaceBody(block, x, y, w, h);
    return block;
  }

  // The object's box at (x, y), where it also stood at the sub-step's
  // start unless told otherwise.
  void Put(cGameObj& object, double x, double y) {
    object.m_Box = {x, y, x + object.m_nWidth - 1, y + object.m_nHeight - 1};
    object.ClampX(2);
    object.ClampY(2);
    object.m_SavedBox = object.m_Box;
  }

  int32_t Collide(cGameObj& object) { return field_.BlockCharaCollision(object, CharaList); }

  Body& o() { return *o_; }

 private:
  Body* o_ = nullptr;
};

TEST_F(BlockCharaTest, AWalkerLandsOnAPlatformAndRidesIt) {
  cChara& platform = Block("platform", 1000, 1029);
  o().m_dVY = 1;
  o().m_bJumping = 1;
  EXPECT_EQ(Collide(o()), 0);
  EXPECT_EQ(o().m_Box.y1, 1029 - 32);
  EXPECT_EQ(o().m_bRiding, 1);
  EXPECT_EQ(o().m_nRidingId, platform.m_nId);
  EXPECT_EQ(o().m_dVY, 0);
  EXPECT_EQ(o().m_bJumping, 0);
  EXPECT_EQ(TakeTriggers(), (Strings{"platform 17 by o", "o 5", "o 6"}));

  // Standing on it touches nothing, but rides.
  EXPECT_EQ(Collide(o()), 0);
  EXPECT_EQ(TakeTriggers(), (Strings{"o 5", "o 6"}));
  EXPECT_EQ(o().m_bRiding, 1);
}

TEST_F(BlockCharaTest, TheHerosLandingIsAlsoReportedAsTheHeros) {
  Block("platform", 5000, 5029);
  hero().m_dVY = 1;
  hero().m_bNoJump = 1;
  PlaceBody(hero(), 5000, 5000, 32, 32, 0);
  Collide(hero());
  EXPECT_EQ(TakeTriggers(), (Strings{"platform 16 by hero", "platform 17 by hero", "hero 5", "hero 6"}));
  EXPECT_EQ(hero().m_bNoJump, 0);
}

TEST_F(BlockCharaTest, ARiderKeepsItsPlatformWithinFivePixelsUnderItsFeet) {
  for (const int32_t gap : {1, 5, 6}) {
    cChara& platform = Block("platform", 1000, 1031 + gap);
    o().m_bRiding = 1;
    o().m_nRidingId = platform.m_nId;
    o().m_bPushedAside = 0;
    o().m_dVY = 0.5;
    Collide(o());
    EXPECT_EQ(o().m_bRiding, gap <= 5 ? 1 : 0) << gap;
    EXPECT_EQ(o().m_bPushedAside, gap <= 5 ? 0 : 1) << gap;
    EXPECT_EQ(o().m_dVY, gap <= 5 ? 0.5 : 0) << gap;
    platform.m_bActive = 0;
  }
  // Another platform under the feet takes over.
  cChara& other = Block("other", 1010, 1033);
  o().m_bRiding = 1;
  Collide(o());
  EXPECT_EQ(o().m_bRiding, 1);
  EXPECT_EQ(o().m_nRidingId, other.m_nId);
  // A rider knocked upward leaves.
  o().m_dKnockY = -1;
  Collide(o());
  EXPECT_EQ(o().m_bRiding, 0);
}

TEST_F(BlockCharaTest, ARiderMovesWithItsPlatform) {
  cChara& platform = Block("platform", 1003, 1040);
  PlaceBody(platform, 1003, 1040, 32, 32, 0);
  PlaceBody(hero(), 5000, 5000, 32, 32, 0);
  for (cGameObj* rider : {static_cast<cGameObj*>(&o()), static_cast<cGameObj*>(&hero())}) {
    rider->m_nRidingId = platform.m_nId;
    rider->m_RidingBox = {1000, 1045, 1031, 1076};
    rider->m_dVX = 1;
    rider->m_dVY = 9;
    platform.m_bAirborne = 0;
    EXPECT_EQ(field_.RideBlockChara(*rider, CharaList), 0);
    EXPECT_EQ(rider->m_dVX, 4);
    EXPECT_EQ(rider->m_dVY, 9) << "a platform on the ground leaves vy alone";
    platform.m_bAirborne = 1;
    field_.RideBlockChara(*rider, CharaList);
    EXPECT_EQ(rider->m_dVY, -5);
  }
  EXPECT_EQ(TakeTriggers(), (Strings{"platform 17 by o", "platform 17 by o", "platform 16 by hero",
                                     "platform 17 by hero", "platform 16 by hero", "platform 17 by hero"}));
  o().m_bFlying = 1;
  o().m_dVX = 0;
  field_.RideBlockChara(o(), CharaList);
  EXPECT_EQ(o().m_dVX, 0) << "a flyer rides nothing";
}

// At one sub-step a frame a fall faster than 2 pixels onto a platform the
// object was above lands it, though its upper half overlaps the platform.
TEST_F(BlockCharaTest, AFastFallLandsWhereASlowOneIsPushedAside) {
  Block("platform", 1000, 1010);
  o().m_SavedBox.y1 = 950;
  o().m_dVY = 40;
  Collide(o());
  EXPECT_EQ(o().m_Box.y1, 1010 - 32);
  EXPECT_EQ(o().m_bRiding, 1);

  Put(o(), 1000, 1000);
  o().m_SavedBox.y1 = 999;
  o().m_bRiding = 0;
  o().m_dVY = 1;
  Collide(o());
  EXPECT_EQ(o().m_Box.x1, 1000 - 32 - 0.5) << "its upper half meets the platform's side";
  EXPECT_EQ(o().m_bRiding, 0);
}

TEST_F(BlockCharaTest, SqueezedWithoutAFloorTheWalkerIsNeitherPushedNorCrushed) {
  Block("left", 969, 990, 32, 20);
  Block("right", 1031, 990, 32, 20);
  EXPECT_EQ(Collide(o()), 0);
  EXPECT_EQ(o().m_Box.x1, 1000);
  EXPECT_EQ(o().m_bContactLeft + o().m_bContactRight, 0);
  EXPECT_EQ(o().m_Box.y1, 1010) << "put under the first one over its upper half";
  EXPECT_EQ(o().m_bCeilingBumped, 1);
}

TEST_F(BlockCharaTest, SqueezedOnAFloorTheWalkerIsCrushed) {
  Block("floor", 1000, 1031);
  Block("left", 969, 1000);
  Block("right", 1031, 1000);
  EXPECT_EQ(Collide(o()), kCrushed);
}

TEST_F(BlockCharaTest, ABlockCharacterComingDownOnAGroundedWalkerCrushesIt) {
  cChara& press = Block("press", 1000, 971);
  press.m_dVY = 2;
  o().m_bContactBottom = 1;  // it landed on blocks in this sub-step
  EXPECT_EQ(Collide(o()), kCrushed);
  EXPECT_EQ(o().m_bContactTop, 1);
  EXPECT_EQ(o().m_Box.y1, 1003);

  // Without the ground it is only pushed down.
  Put(o(), 1000, 1000);
  o().ClearContacts();
  EXPECT_EQ(Collide(o()), 0);
  EXPECT_EQ(o().m_dVY, 2);
  EXPECT_EQ(o().m_bJumpLocked, 1);
}

TEST_F(BlockCharaTest, ARisingCeilingDoesNotPressTheObjectIntoAnotherBlockCharacter) {
  cChara& ceiling = Block("ceiling", 1000, 971);
  ceiling.m_dVY = -2;
  Block("beside", 1028, 1010, 10, 10);
  Collide(o());
  EXPECT_EQ(o().m_Box.y1, 1000) << "refused";
  EXPECT_EQ(o().m_bJumpLocked, 0);
  EXPECT_EQ(o().m_Box.x1, 1028 - 32 - 0.5) << "the side push still happens";

  CharaList.back().m_bActive = 0;
  Put(o(), 1000, 1000);
  Collide(o());
  EXPECT_EQ(o().m_Box.y1, 1003);
  EXPECT_EQ(o().m_dVY, -2);
}

// Pushed into a wall, the object steps back 0.1 pixel at a time, 15 times
// at most.
TEST_F(BlockCharaTest, APushIntoAWallIsTakenBackByAtMostOneAndAHalfPixels) {
  DrawBlockMap({"..#"});
  Put(o(), Px(0) + 30, Px(0));
  Block("pusher", Px(0), Px(0), 46, 32);
  EXPECT_EQ(Collide(o()), 0);
  EXPECT_NEAR(o().m_Box.x1, Px(0) + 45 + 1.5 - 1.5, 1e-9);
  EXPECT_EQ(o().m_bPushedAside, 1);

  // A short push out of the wall ends as soon as the corners are free: its
  // right edge at 384.1 and then 384.0 is in the wall, at 383.9 no more.
  Put(o(), Px(0) + 30, Px(0));
  CharaList.back().m_Box.x2 = Px(0) + 31.6;
  Collide(o());
  EXPECT_NEAR(o().m_Box.x1, Px(0) + 31.6 + 1.5 - 0.2, 1e-9);
}

TEST_F(BlockCharaTest, FlyersArePushedOutOrDie) {
  struct Case {
    const char* name;
    int32_t flyMode;
    double x, y;  // of the block character
    int32_t result;
    double x1, y1;  // of the flyer afterwards
  };
  const std::vector<Case> cases = {
      {"from the left", 2, 972, 1000, 0, 1004, 1000},
      {"from the right", 2, 1028, 1000, 0, 996, 1000},
      {"from above", 2, 1000, 972, 0, 1000, 1004},
      {"from below", 2, 1000, 1028, 0, 1000, 996},
      {"dies on block characters", 3, 972, 1000, 2, 1000, 1000},
      {"passes them", 1, 972, 1000, 0, 1000, 1000},
  };
  for (const Case& c : cases) {
    cChara& block = Block("block", c.x, c.y);
    PlaceBody(o(), 1000, 1000, 32, 32, c.flyMode);
    EXPECT_EQ(Collide(o()), c.result) << c.name;
    EXPECT_EQ(o().m_Box.x1, c.x1) << c.name;
    EXPECT_EQ(o().m_Box.y1, c.y1) << c.name;
    EXPECT_EQ(TakeTriggers(), c.flyMode == 1 ? Strings{} : Strings{"o 5"}) << c.name;
    block.m_bActive = 0;
  }
}

// A flyer is marked pushed aside by a block character coming at it from a
// side; one moving away does not drag it along but pushes it out through
// the push-out routine, which spares a rider's own platform the mark.
TEST_F(BlockCharaTest, AFlyersOwnPlatformMovingAwayDoesNotMarkItPushedAside) {
  struct Case {
    const char* name;
    double x;   // of the block character
    double vx;  // its velocity
    int32_t pushedAside;
    double x1;  // of the flyer afterwards
  };
  const std::vector<Case> cases = {
      {"on the left, coming", 972, 1, 1, 1004},
      {"on the left, moving away", 972, -1, 0, 1004},
      {"on the right, coming", 1028, -1, 1, 996},
      {"on the right, moving away", 1028, 1, 0, 996},
  };
  for (const Case& c : cases) {
    cChara& block = Block("block", c.x, 1000);
    block.m_dVX = c.vx;
    PlaceBody(o(), 1000, 1000, 32, 32, 2);
    o().m_bRiding = 1;
    o().m_nRidingId = block.m_nId;
    o().m_bPushedAside = 0;
    EXPECT_EQ(Collide(o()), 0) << c.name;
    EXPECT_EQ(o().m_bPushedAside, c.pushedAside) << c.name;
    EXPECT_EQ(o().m_Box.x1, c.x1) << c.name;
    TakeTriggers();
    block.m_bActive = 0;
  }
}

TEST_F(BlockCharaTest, WhichBlockCharactersAreInTheWay) {
  cChara& block = Block("block", 1000, 1000);
  EXPECT_EQ(field_.BlockCharaAt(o(), CharaList), 1);
  EXPECT_EQ(field_.BlockCharaAtExcept(o(), CharaList, block.m_nId), 0);
  EXPECT_EQ(field_.TouchesSolid(o()), 1);
  EXPECT_EQ(field_.BlockCharaAt(block, CharaList), 0) << "not itself";
  for (int32_t* flag : {&block.m_bDefeated, &block.m_bActive}) {
    const int32_t kept = *flag;
    *flag = 1 - kept;
    EXPECT_EQ(field_.BlockCharaAt(o(), CharaList), 0);
    *flag = kept;
  }
  block.m_Def.blockChara = 0;
  field_.m_nSubStepTotal++;  // the block characters are gathered again each sub-step
  EXPECT_EQ(field_.BlockCharaAt(o(), CharaList), 0);
  block.m_Def.blockChara = 1;
  PlaceBody(o(), 1000, 1000, 32, 32, 1);
  EXPECT_EQ(field_.BlockCharaAt(o(), CharaList), 0) << "a flyer through blocks passes them";
}

// The object's box is (1000, 1000)-(1031, 1031); boxes whose edges touch
// it overlap it, and a NaN edge overlaps nothing.
TEST_F(BlockCharaTest, ABlockCharacterIsInTheWayWhenItsBoxSharesAPixel) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    ObjectBox box;
    int32_t inTheWay;
  } cases[] = {
      {"inside", {1010, 1010, 1020, 1020}, 1},
      {"around", {900, 900, 1100, 1100}, 1},
      {"touching the right edge", {1031, 1000, 1060, 1031}, 1},
      {"touching the bottom left corner", {970, 1031, 1000, 1060}, 1},
      {"a pixel to the left", {900, 1000, 999.5, 1031}, 0},
      {"a pixel below", {1000, 1031.5, 1031, 1060}, 0},
      {"upside down inside it", {1020, 1020, 1010, 1010}, 1},
      {"upside down across its corner", {1040, 1040, 990, 990}, 0},
      {"reaching to infinity", {-kInf, -kInf, kInf, kInf}, 1},
      {"NaN left edge", {kNaN, 1000, 1031, 1031}, 0},
      {"NaN bottom edge", {1000, 1000, 1031, kNaN}, 0},
  };
  cChara& block = Block("block", 0, 0);
  for (const auto& c : cases) {
    block.m_Box = c.box;
    EXPECT_EQ(field_.BlockCharaAt(o(), CharaList), c.inTheWay) << c.name;
  }
}

// Block characters are tested in runs of several; the first in the list
// order that is alive and overlaps wins, wherever the runs split.
TEST_F(BlockCharaTest, TheFirstPlatformInListOrderIsFoundAmongMany) {
  std::vector<cChara*> blocks;
  for (int32_t i = 0; i < 40; ++i) blocks.push_back(&Block("block " + std::to_string(i), 3000 + 40 * i, 3000));
  for (const int32_t under : {5, 15, 16, 37}) PlaceBody(*blocks[static_cast<size_t>(under)], 1000, 1032, 32, 32);
  for (const int32_t expected : {5, 15, 16, 37}) {
    cChara* found = field_.FindPlatformBelow(o());
    ASSERT_EQ(found, blocks[static_cast<size_t>(expected)]);
    found->m_bActive = 0;
  }
  EXPECT_EQ(field_.FindPlatformBelow(o()), nullptr);
}

TEST_F(BlockCharaTest, EnclosedWhenEveryCornerLiesInABlockCharacter) {
  Block("top", 990, 990, 60, 12);
  EXPECT_EQ(field_.IsEnclosedByBlockCharas(o(), o().m_Box), 0);
  cChara& bottom = Block("bottom", 990, 1025, 60, 12);
  EXPECT_EQ(field_.IsEnclosedByBlockCharas(o(), o().m_Box), 1);
  bottom.m_Box.y1 = 1031;  // the bottom corners are tested a row above the bottom
  EXPECT_EQ(field_.IsEnclosedByBlockCharas(o(), o().m_Box), 0);
  EXPECT_EQ(field_.IsEnclosedByBlockCharas(o(), {1000, 1002, 1031, 1033}), 1) << "or the given box's corners";
}

}  // namespace
