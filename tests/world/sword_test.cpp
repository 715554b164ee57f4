/*
 * Checks a sword swing, a shot placed beside its wielder. StartSwordSwing creates it from a sword
 * type in the database; each SwingSword call then counts one sub-step, places the box for the
 * current frame and returns 1 once the last frame is over. The tests call SwingSword directly or
 * go through MoveShots, which also takes an ended swing out of the lists. The swing lives in the
 * field's shot list, so a pointer from Swing must not be used after ShotList::Clear.
 */
#include <gtest/gtest.h>

#include "shot_test_util.h"

namespace {

// A swing of sword type 1 by the hero, whose 32 x 32 picture stands at
// (1000, 1000) facing right: a 20 x 10 frame in front for a tenth of a
// second, then a 30 x 30 frame above for two.
class SwordTest : public testutil::ShotTest {
 protected:
  SwordTest() {
    cSwordTypeDef sword;
    sword.frames.resize(2);
    sword.frames[0].width = 20;
    sword.frames[0].height = 10;
    sword.frames[0].offsetX = 4;
    sword.frames[0].time = 1;
    sword.frames[1].width = 30;
    sword.frames[1].height = 30;
    sword.frames[1].anchor = SwordAnchorAbove;
    sword.frames[1].time = 2;
    Database.SwordTypeList.resize(2);
    Database.SwordTypeList[1] = sword;
    command_.kind = kCmdSword;
    // A sword command carries its sword type in the movement field.
    params_.movement = 1;
    hero().m_nId = 5;
    Place(hero(), 1000, 1000);
  }

  cShot* Swing() { return StartSwordSwing(field_, hero(), params_); }
};

TEST_F(SwordTest, AFrameLastsItsTimeInSubStepsPlusOne) {
  for (const int32_t level : {1, 3}) {
    Stage.SetHitLevel(level);
    cShot* swing = Swing();
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->m_bProjectile, 0);
    // A tenth of a second is 6 frames: level 1 makes 7 + 13 = 20 calls, level 3 makes 19 + 37 =
    // 56.
    const int32_t steps = (1 * 6 * level + 1) + (2 * 6 * level + 1);
    for (int32_t step = 1; step < steps; ++step) ASSERT_EQ(swing->SwingSword(), 0) << level << " " << step;
    EXPECT_EQ(swing->SwingSword(), 1) << level;
    ShotList::Clear(field_);
  }
}

TEST_F(SwordTest, EachFrameIsPlacedByItsAnchorAndOffsetBesideTheWielder) {
  // (facing, mirror x) -> the first frame's box; the second frame is above.
  const struct {
    int32_t facing, mirrorX;
    double x;
  } cases[] = {{1, 1, 1032 - 4}, {1, 0, 1032 + 4}, {0, 1, 980 + 4}};
  // With mirrorX set, the x offset counts as written when facing left (980 + 4) and is negated
  // when facing right (1032 - 4).
  for (const auto& c : cases) {
    hero().m_nFacing = c.facing;
    Database.SwordTypeList[1].frames[0].mirrorX = c.mirrorX;
    cShot* swing = Swing();
    ASSERT_NE(swing, nullptr);
    swing->SwingSword();
    EXPECT_EQ(swing->m_Box.x1, c.x) << c.facing << " " << c.mirrorX;
    EXPECT_EQ(swing->m_Box.y1, 1000 + 16 - 5);
    EXPECT_EQ(swing->m_nFacing, c.facing);
    EXPECT_EQ(swing->m_Hit.rect.x2 - swing->m_Hit.rect.x1 + 1, 20) << "it hits with its whole cell";
    // The first frame lasts 7 calls at level 1, so the eighth call in all shows the second.
    for (int32_t step = 0; step < 7; ++step) swing->SwingSword();
    EXPECT_EQ(swing->m_nWidth, 30);
    EXPECT_EQ(swing->m_Box.x1, 1000 + 16 - 15);
    EXPECT_EQ(swing->m_Box.y1, 1000 - 30);
    ShotList::Clear(field_);
  }
}

TEST_F(SwordTest, ABackFrameFacesAwayBehindTheWielder) {
  Database.SwordTypeList[1].frames[0].anchor = SwordAnchorBack;
  Database.SwordTypeList[1].frames[0].offsetX = 0;
  cShot* swing = Swing();
  swing->SwingSword();
  EXPECT_EQ(swing->m_Box.x1, 1000 - 20);
  EXPECT_EQ(swing->m_nFacing, 0);
}

TEST_F(SwordTest, ASwingEndsWhenItsWielderIsGone) {
  ASSERT_NE(Swing(), nullptr);
  MoveShots(field_, true);
  EXPECT_EQ(field_.m_ShotList.size(), 1u);
  EXPECT_EQ(hero().m_ShotRelations.size(), 1u);
  hero().m_nId = 6;  // no object has the wielder's id any more
  MoveShots(field_, false);
  EXPECT_TRUE(field_.m_ShotList.empty());
  EXPECT_TRUE(hero().m_ShotRelations.empty());
}

TEST_F(SwordTest, AMissingSwordTypeOrLinkSlotStartsNothing) {
  Database.SwordTypeList.resize(3);
  Database.SwordTypeList[2].frames.clear();
  // Type 2 has no frames, 3 lies past the end of the list and -1 before its start.
  for (const int8_t type : {int8_t{2}, int8_t{3}, int8_t{-1}}) {
    params_.movement = type;
    EXPECT_EQ(Swing(), nullptr) << type;
  }
  params_.movement = 1;
  params_.linkSlot = 4;
  EXPECT_EQ(Swing(), nullptr);
  EXPECT_TRUE(field_.m_ShotList.empty());
  EXPECT_NE(ReportText().find("ソードの種類"), std::string::npos);
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
