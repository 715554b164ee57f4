/*
 * Tests what firing a command does apart from the formations' layouts: the speed and angle of each
 * volley, the random draws a spread uses, the inputs that fire nothing, and summoning. The
 * fixture's Fire runs the command held in params_, and the resulting shots are read back from the
 * play field. Random results are checked by seeding with 1 and replaying the same draws through
 * NthDraw. Summons go to a play field that only records the calls.
 */
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/common_palette.h"
#include "shot_test_util.h"
#include "world/direction.h"

namespace {

using testutil::ShotTest;

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The draws a fresh generator of seed 1 makes before its `n`-th.
int32_t NthDraw(int32_t n) {
  // Reseeds the thread's own generator, so calling this loses the state Fire left behind. Read the
  // next draw before comparing it with NthDraw.
  GameSrand(1);
  int32_t value = 0;
  for (int32_t i = 0; i < n; ++i) value = GameRand();
  return value;
}

TEST_F(ShotTest, EachVolleyFliesAtItsOwnSpeedAndAngle) {
  // Extra volleys come on top of the first, so three shots fly.
  params_.extraVolleys = 2;
  params_.speedPerVolley = 10;  // +1 pixel per frame
  params_.anglePerVolley = 30;
  params_.direction = kDirCodeLeft;
  Fire();
  const std::vector<cShot*> shots = Shots();
  ASSERT_EQ(shots.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    const cShot& shot = *shots[static_cast<size_t>(i)];
    const double speed = 2.0 + i;
    // Angle 0 points left and 90 up, and screen y grows downward, hence the two minus signs below.
    // Volley 2 flies at speed 4 and 60 degrees: vx -2, vy about -3.46.
    const double angle = 30.0 * i * kRadiansPerDegree;
    EXPECT_EQ(shot.m_nClone, i);
    EXPECT_NEAR(shot.m_dOwnVX, -speed * std::cos(angle), 1e-12) << i;
    EXPECT_NEAR(shot.m_dOwnVY, -speed * std::sin(angle), 1e-12) << i;
  }
}

TEST_F(ShotTest, MirroredAngleOfARightFacingFirerAddsToTheDirectionsAngle) {
  firer_->m_nFacing = 1;
  // For a firer facing right the mirrored 30 degrees become 360 - 30 = 330.
  params_.angleMirror = 1;
  params_.angle = 30;
  params_.direction = kDirCodeFront;
  Fire();
  // 330 degrees from 前 (180) is 150: up and to the right.
  EXPECT_NEAR(Shot().m_dOwnVX, -2 * std::cos(150 * kRadiansPerDegree), 1e-12);
  EXPECT_NEAR(Shot().m_dOwnVY, -2 * std::sin(150 * kRadiansPerDegree), 1e-12);
  EXPECT_GT(Shot().m_dOwnVX, 0);
  EXPECT_LT(Shot().m_dOwnVY, 0);
}

TEST_F(ShotTest, ASpreadCommandDrawsOnceMoreThanItFiresVolleys) {
  params_.extraVolleys = 3;
  params_.spread = 10;
  params_.direction = kDirCodeLeft;
  GameSrand(1);
  Fire();
  ASSERT_EQ(Shots().size(), 4u);
  // Volley i flew at the angle of draw i + 1.
  for (int32_t i = 0; i < 4; ++i) {
    // A spread of 10 has 21 outcomes, -10 to 10. The first draw is 41, and 41 % 21 - 10 = 10
    // degrees.
    const int32_t deviation = NthDraw(i + 1) % 21 - 10;
    const cShot& shot = *Shots()[static_cast<size_t>(i)];
    EXPECT_NEAR(std::atan2(-shot.m_dOwnVY, -shot.m_dOwnVX), deviation * kRadiansPerDegree, 1e-9) << i;
  }
  // The loop above left the generator wherever NthDraw stopped, so it is seeded again before
  // counting.
  GameSrand(1);
  Fire();
  // Four volleys take draws 1 to 4 and one more is used up, which makes this the sixth. It is held
  // in a variable because NthDraw reseeds.
  const int32_t next = GameRand();
  EXPECT_EQ(next, NthDraw(6));
}

TEST_F(ShotTest, ATargetSlotOutsideTheFourFiresNothing) {
  for (const int8_t slot : {int8_t{4}, int8_t{-1}}) {
    params_.targetSlot = slot;
    // With a spread set, a command that got as far as its volleys would draw; the check below
    // shows that the slot is rejected before that.
    params_.spread = 10;
    GameSrand(1);
    Fire();
    EXPECT_TRUE(field_.m_ShotList.empty());
    const int32_t next = GameRand();
    EXPECT_EQ(next, NthDraw(1)) << "no draw";
  }
  // The target slot is valid again, so the link slot alone causes the report. The command is
  // dropped without asking the game to close.
  params_.targetSlot = 0;
  params_.linkSlot = 9;
  Fire();
  EXPECT_TRUE(field_.m_ShotList.empty());
  EXPECT_NE(ReportText().find("ターゲット番号が範囲外"), std::string::npos);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(ShotTest, UnknownFormationsAndDirectionsSpawnNothing) {
  params_.formation = 6;
  Fire();
  // Back to a known formation, so that only the direction is at fault.
  params_.formation = kFormStraightA;
  params_.direction = 13;
  Fire();
  EXPECT_TRUE(field_.m_ShotList.empty());
}

TEST_F(ShotTest, AShotTakesItsFirersGroupAndIsIndexedUnderIt) {
  firer_->m_Def.group = 3;
  params_.extraVolleys = 1;
  Fire();
  ASSERT_EQ(field_.m_GroupShotList[3].size(), 2u);
  for (cShot* shot : field_.m_GroupShotList[3]) EXPECT_EQ(shot->m_nGroup, 3);
  // Ids are handed out one per shot from 0, so two shots leave the counter at 2.
  EXPECT_EQ(field_.m_nNextShotId, 2);
}

// A play field that records what it is asked to summon.
class SummonField : public cPlayField {
 public:
  struct Summon {
    int32_t x, y, facing, group;
  };
  void SummonChara(cCheckedList<cChara>& /*list*/, int32_t x, int32_t y, int32_t facing, int32_t group,
                   const cEdShot& /*action*/, const cCharaDef& /*definition*/, int32_t& /*idCounter*/,
                   cGameObj* /*parent*/) override {
    charas.push_back({x, y, facing, group});
  }
  void SummonItem(cCheckedList<cItem>& /*list*/, int32_t x, int32_t y, const cEdShot& /*action*/,
                  const cItemDef& /*definition*/, int32_t& /*idCounter*/) override {
    // Items and blocks are summoned without a facing or group, so 0 fills those places.
    items.push_back({x, y, 0, 0});
  }
  void SummonBlocks(int32_t x, int32_t y, const cEdShot& /*action*/, const cBlockDef& /*definition*/) override {
    blocks.push_back({x, y, 0, 0});
  }
  std::vector<Summon> charas, items, blocks;
};

class SummonTest : public ShotTest {
 protected:
  // Entry 1 is the usable character, entry 2 a hero that can't be summoned, and index 3 is just
  // past the end of the table.
  SummonTest() {
    CommonPalette.CharaDefs.resize(3);
    CommonPalette.ItemDefs.resize(2);
    CommonPalette.BlockDefs.resize(2);
    CommonPalette.CharaDefs[1].group = 5;
    CommonPalette.CharaDefs[1].giantFactor = 2;
    CommonPalette.CharaDefs[2].controller = 0;  // a hero
    params_.summonIndex = 1;
  }

  SummonField summons_;
};

TEST_F(SummonTest, SummonsHandEachFormationPositionToThePlayField) {
  command_.kind = kCmdSummonChara;
  params_.count = 2;
  params_.direction = kDirCodeRight;
  ExecSummonChara(summons_, *firer_, entry_, params_);
  // Two 64-pixel characters (size factor 2) in a column right of the firer.
  ASSERT_EQ(summons_.charas.size(), 2u);
  // The column starts at the firer's right edge, 1000 + 32. Two characters of 64 make 128 pixels
  // centred on 1016, so their tops are 952 and 1016.
  EXPECT_EQ(summons_.charas[0].x, 1032);
  EXPECT_EQ(summons_.charas[0].y, 1016 - 64);
  EXPECT_EQ(summons_.charas[1].y, 1016);
  EXPECT_EQ(summons_.charas[0].group, 5);
  EXPECT_EQ(summons_.charas[0].facing, 0);

  summons_.charas.clear();
  params_.count = 1;
  params_.faceAway = 1;
  // Mode 2 takes the group from the command, 6, instead of the definition's 5.
  params_.summonGroupMode = 2;
  params_.group = 6;
  ExecSummonChara(summons_, *firer_, entry_, params_);
  ASSERT_EQ(summons_.charas.size(), 1u);
  EXPECT_EQ(summons_.charas[0].facing, 1);
  EXPECT_EQ(summons_.charas[0].group, 6);

  command_.kind = kCmdSummonItem;
  ExecSummonItem(summons_, *firer_, entry_, params_);
  command_.kind = kCmdSummonBlock;
  params_.blockSummonMode = 2;
  // An arbitrary value to recognise: summoning blocks in mode 2 must carry it over to
  // m_nBlockToggleWork.
  summons_.m_nBlockToggle = 7;
  ExecSummonBlock(summons_, *firer_, entry_, params_);
  EXPECT_EQ(summons_.items.size(), 1u);
  EXPECT_EQ(summons_.blocks.size(), 1u);
  EXPECT_EQ(summons_.m_nBlockToggleWork, 7);
}

TEST_F(SummonTest, MissingDefinitionsHeroesAndUnknownGroupModesSummonNothing) {
  command_.kind = kCmdSummonChara;
  // A hero's definition, one past the end, and a negative index.
  for (const int16_t index : {int16_t{2}, int16_t{3}, int16_t{-1}}) {
    params_.summonIndex = index;
    ExecSummonChara(summons_, *firer_, entry_, params_);
  }
  // The index is good again, so the unknown group mode alone must stop the summon.
  params_.summonIndex = 1;
  params_.summonGroupMode = 3;
  ExecSummonChara(summons_, *firer_, entry_, params_);
  params_.summonSource = 1;  // the stage palette, which holds nothing here
  command_.kind = kCmdSummonItem;
  ExecSummonItem(summons_, *firer_, entry_, params_);
  EXPECT_TRUE(summons_.charas.empty());
  EXPECT_TRUE(summons_.items.empty());
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
