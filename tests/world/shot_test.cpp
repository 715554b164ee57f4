#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "block_world.h"
#include "data/system_data.h"
#include "shot_test_util.h"
#include "world/direction.h"

namespace {

using testutil::ShotTest;

class ShotInitTest : public ShotTest {
 protected:
  // A shot launched from (x, y) at `speed` pixels per frame to the right.
  cShot& Launch(double speed, int32_t range, int32_t x = 1000, int32_t y = 1000) {
    ShotLaunch launch;
    launch.speed = speed;
    launch.vx = speed;
    launch.range = range;
    launch.lifetime = params_.lifetime;
    launch.x = x;
    launch.y = y;
    shot_ = std::make_unique<cShot>();
    shot_->Init(7, *firer_, kCmdShot, params_, launch);
    return *shot_;
  }

  std::unique_ptr<cShot> shot_;
};

TEST_F(ShotInitTest, TheRangeCountsTheSubStepsOfTheDistanceLeftAfterTheShotsWidth) {
  // (sub-steps per frame, size factor, range in half-blocks, pixels per
  // frame) -> countdown and own velocity per sub-step.
  const struct {
    int32_t level, sizeFactor, range;
    double speed;
    int32_t countdown;
    double ownVX;
  } cases[] = {
      {1, 1, 10, 2.0, 72, 2.0},   // (160 - 16) / 2
      {1, 2, 10, 2.0, 64, 2.0},   // (160 - 32) / 2
      {2, 1, 2, 2.0, 16, 1.0},    // 16 / 1
      {2, 1, 0, 2.0, 2, 1.0},     // no distance: one frame at its speed
      {2, 1, 0, 20.0, 2, 0.0},    // faster than its width: it stands for the frame
      {2, 1, 2, 40.0, 2, 8.0},    // less than a frame: 16 pixels spread over it
      {2, 1, 10, 0.0, 2, 0.0},    // no speed: one frame's worth
  };
  params_.rangeOn = 1;
  for (const auto& c : cases) {
    Stage.SetHitLevel(c.level);
    params_.sizeFactor = static_cast<int8_t>(c.sizeFactor);
    const cShot& shot = Launch(c.speed, c.range);
    EXPECT_EQ(shot.m_nRangeLeft, c.countdown) << c.level << " " << c.range << " " << c.speed;
    EXPECT_DOUBLE_EQ(shot.m_dOwnVX, c.ownVX) << c.level << " " << c.range << " " << c.speed;
  }
}

TEST_F(ShotInitTest, TheHitBoxIsCentredOnTheCellAndGrowsWithTheSizeFactor) {
  Stage.CharaShotHitW = 10;
  Stage.CharaShotHitH = 6;
  params_.sizeFactor = 2;
  const cShot& shot = Launch(2, 0, 100, 200);
  EXPECT_EQ(shot.m_nWidth, 32);
  EXPECT_EQ(shot.m_nPicWidth, 32);
  EXPECT_EQ(shot.m_Hit.baseOfsX, 3);
  EXPECT_EQ(shot.m_Hit.baseOfsY, 5);
  EXPECT_EQ(shot.m_Hit.ofsX, 6);
  EXPECT_EQ(shot.m_Hit.width, 20);
  EXPECT_EQ(shot.m_Hit.rect.x1, 106);
  EXPECT_EQ(shot.m_Hit.rect.x2, 125);
  EXPECT_EQ(shot.m_Hit.rect.y1, 210);
  EXPECT_EQ(shot.m_Hit.rect.y2, 221);
  // The hero's shots take the hero's size.
  Stage.HeroShotHitW = 4;
  params_.sizeFactor = 1;
  firer_->m_nKind = kKindHero;
  EXPECT_EQ(Launch(2, 0).m_Hit.width, 4);
}

TEST_F(ShotInitTest, ASizeFactorOfZeroIsTakenAsOneInTheCommandToo) {
  params_.sizeFactor = 0;
  EXPECT_EQ(Launch(2, 0).m_nWidth, 16);
  EXPECT_EQ(params_.sizeFactor, 1);
}

TEST_F(ShotInitTest, AShotEndsWhenItsLifetimeOrRangeRunsOut) {
  params_.lifetimeOn = 1;
  params_.lifetime = 1;  // 6 sub-steps
  cShot& living = Launch(2, 0);
  for (int32_t i = 0; i < 6; ++i) ASSERT_EQ(living.Move(), 0) << i;
  EXPECT_EQ(living.Move(), 1);

  params_.lifetimeOn = 0;
  params_.rangeOn = 1;
  cShot& flying = Launch(2, 2);  // (32 - 16) / 2 = 8 sub-steps
  for (int32_t i = 0; i < 8; ++i) ASSERT_EQ(flying.Move(), 0) << i;
  EXPECT_EQ(flying.Move(), 1);
}

TEST_F(ShotInitTest, AShotStoppingAtItsRangeStandsStillOrRidesTheScroll) {
  params_.rangeOn = 1;
  params_.stopAtRange = 1;
  params_.movement = kShotWave;
  cShot& shot = Launch(2, 2);
  for (int32_t i = 0; i < 8; ++i) shot.Move();
  EXPECT_EQ(shot.Move(), 0);
  EXPECT_EQ(shot.m_Params.movement, kShotStraight);
  EXPECT_EQ(shot.m_dOwnVX, 0);
  EXPECT_EQ(shot.m_dOwnVY, 0);
  EXPECT_EQ(shot.m_dVX, 0);
  EXPECT_EQ(shot.m_dVY, 0);
  EXPECT_EQ(shot.Move(), 0) << "it stays";

  field_.m_ScrollX.m_dAutoSpeed = 1.5;
  params_.scrollSync = 1;
  cShot& riding = Launch(2, 2);
  for (int32_t i = 0; i < 9; ++i) riding.Move();
  EXPECT_EQ(riding.m_dOwnVX, 0);
  EXPECT_EQ(riding.m_dVX, 1.5);
}

TEST_F(ShotInitTest, AShotMovingWithTheScrollAddsTheScrollSpeedUnlessTheOldRuleSaysNot) {
  field_.m_ScrollX.m_dAutoSpeed = 1.5;
  params_.scrollSync = 1;
  cShot& shot = Launch(2, 0);
  shot.Move();
  EXPECT_EQ(shot.m_dVX, 3.5);
  field_.m_ScrollX.m_bAtLimit = 1;
  shot.Move();
  EXPECT_EQ(shot.m_dVX, 2);
  field_.m_ScrollX.m_bAtLimit = 0;
  SystemData.Compat214 = 1;
  shot.Move();
  EXPECT_EQ(shot.m_dVX, 2);
}

TEST_F(ShotInitTest, AccelerationGrowsTheOwnVelocityAlongItsCourse) {
  Stage.SetHitLevel(2);
  params_.accelOn = 1;
  params_.accel = 60;  // 3 per sub-step, then 3 / N / 60 per sub-step
  cShot& shot = Launch(4, 0);
  EXPECT_DOUBLE_EQ(shot.m_dAccel, 3);
  EXPECT_DOUBLE_EQ(shot.m_dAccelX, 3.0 / 2 / 60);
  EXPECT_EQ(shot.m_dAccelY, 0);
  shot.Move();
  EXPECT_DOUBLE_EQ(shot.m_dOwnVX, 2 + 3.0 / 2 / 60);
  // MoveX adds the acceleration once more to the working velocity.
  shot.MoveX();
  EXPECT_DOUBLE_EQ(shot.m_Box.x1, 1000 + 2 + 2 * (3.0 / 2 / 60));
}

TEST_F(ShotInitTest, AWideShotIsStoppedByABlockUnderAnyOfItsSamples) {
  // One solid cell, (32, 32): pixels 1024 to 1055 on both axes.
  std::set<std::pair<int32_t, int32_t>> tested;
  const auto oneSolidCell = [&](int32_t column, int32_t row) {
    tested.insert({column, row});
    return column == 32 && row == 32 ? 1 : 0;
  };
  params_.sizeFactor = 5;  // 80 x 80 from (1000, 1000): corners in cells 31 and 33
  const cShot& wide = Launch(2, 0, 1000, 1000);
  EXPECT_EQ(wide.FindStoppingCell(oneSolidCell), 1);

  params_.sizeFactor = 1;
  const cShot& clear = Launch(2, 0, 1000, 1000);  // cells 31 only
  tested.clear();
  EXPECT_EQ(clear.FindStoppingCell(oneSolidCell), 0);
  EXPECT_EQ(tested, (std::set<std::pair<int32_t, int32_t>>{{31, 31}}));
  const cShot& corner = Launch(2, 0, 1010, 1010);  // its far corner in cell 32
  EXPECT_EQ(corner.FindStoppingCell(oneSolidCell), 1);
}

// A standing shot is tested at the same place sub-step after sub-step; a
// block put there later, or one there whose conditions came to hold, stops
// it all the same, narrow or wider than a block.
TEST_F(ShotInitTest, AStandingShotIsStoppedByABlockThatAppearsUnderItLater) {
  Player.resize(1);
  cStage stage;
  stage.Width = stage.Height = 30;
  BlockMap.Build(stage);
  const int32_t cell = BlockMap.CellOfColumnRow(31, 31);  // under (1000, 1000)
  const cBlockDef open = testutil::TestBlock(kHitNone);
  const cBlockDef solid = testutil::TestBlock(kHitSolid);
  const cBlockDef whenVariableIsOne = testutil::TestBlock(kHitSolid, true);
  for (const int sizeFactor : {1, 5}) {
    params_.sizeFactor = static_cast<int8_t>(sizeFactor);
    cShot& shot = Launch(0, 0, 1000, 1000);
    BlockMap.SetCell(cell, open);
    EXPECT_EQ(shot.HitBlock() + shot.HitBlock(), 0) << sizeFactor;
    BlockMap.SetCell(cell, solid);
    EXPECT_EQ(shot.HitBlock(), 1) << sizeFactor << ": a block put under it";
    BlockMap.SetCell(cell, whenVariableIsOne);
    field_.m_StageVars[0] = 0;
    EXPECT_EQ(shot.HitBlock() + shot.HitBlock(), 0) << sizeFactor;
    field_.m_StageVars[0] = 1;
    EXPECT_EQ(shot.HitBlock(), 1) << sizeFactor << ": its conditions came to hold";
  }
  BlockMap.Clear();
}

TEST_F(ShotTest, MovingShotsErasesThoseThatEndFromTheListAndTheirGroupsIndex) {
  params_.lifetimeOn = 1;
  params_.extraVolleys = 2;
  params_.lifetimePerVolley = -1;  // the second volley lives 0, the third less
  params_.lifetime = 1;
  Fire();
  ASSERT_EQ(field_.m_ShotList.size(), 3u);
  const cShot* survivor = &field_.m_ShotList.front();
  MoveShots(field_, false);
  ASSERT_EQ(field_.m_ShotList.size(), 1u);
  EXPECT_EQ(&field_.m_ShotList.front(), survivor);
  EXPECT_EQ(field_.m_GroupShotList[1].size(), 1u);
  EXPECT_EQ(field_.m_GroupShotList[1].front(), survivor);
  EXPECT_EQ(survivor->m_Box.x1, 985 - 2);
}

TEST_F(ShotTest, OnlyAFramesFirstSubStepRemovesShotsOffTheScreen) {
  Stage.CharaShotRemoval.LeftOn = 1;
  field_.m_ScrollX.m_dPos = 2000;  // the shot lies left of the view
  Fire();
  MoveShots(field_, false);
  EXPECT_EQ(field_.m_ShotList.size(), 1u);
  MoveShots(field_, true);
  EXPECT_TRUE(field_.m_ShotList.empty());
  EXPECT_TRUE(field_.m_GroupShotList[1].empty());
}

TEST_F(ShotTest, ShotsAreLinkedToTheirOwnerAndTargetAndLeaveWithoutASearch) {
  cChara& target = AddChara();
  firer_->SetTarget(2, &target, 1);
  params_.linkSlot = 2;
  params_.movement = kShotHomeTarget;
  params_.extraVolleys = 5;
  Fire();
  ASSERT_EQ(firer_->m_ShotRelations.size(), 6u);
  ASSERT_EQ(target.m_ShotRelations.size(), 6u);
  // Erase every other shot, then check every remaining link both ways.
  int32_t n = 0;
  for (auto node = field_.m_ShotList.begin(); node != field_.m_ShotList.end();)
    node = n++ % 2 == 0 ? ShotList::Erase(field_, node) : std::next(node);
  ASSERT_EQ(firer_->m_ShotRelations.size(), 3u);
  ASSERT_EQ(target.m_ShotRelations.size(), 3u);
  for (cShot& shot : field_.m_ShotList) {
    EXPECT_TRUE(PairEquals(firer_->m_ShotRelations[shot.m_Places.ownerEntry], {&shot, 4}));
    EXPECT_TRUE(PairEquals(target.m_ShotRelations[shot.m_Places.targetEntry], {&shot, 0}));
  }
  ShotList::Clear(field_);
  EXPECT_TRUE(firer_->m_ShotRelations.empty());
  EXPECT_TRUE(target.m_ShotRelations.empty());

  // Any other movement keeps no target link.
  params_.movement = kShotHomeHero;
  Fire();
  EXPECT_EQ(Shots()[0]->m_pTarget, nullptr);
  EXPECT_TRUE(target.m_ShotRelations.empty());
}

TEST_F(ShotTest, AnOwnerThatGoesClearsItsShotsLinks) {
  auto owner = std::make_unique<cChara>();
  owner->Init(9, kKindChara, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0);
  owner->InitFlows(nullptr, 0, 0, 0);
  Place(*owner, 1000, 1000);
  params_.extraVolleys = 1;
  ExecShot(field_, *owner, entry_, params_);
  owner.reset();
  for (const cShot* shot : Shots()) EXPECT_EQ(shot->m_pOwner, nullptr);
  ShotList::Clear(field_);  // detaching touches nothing that went
}

}  // namespace
