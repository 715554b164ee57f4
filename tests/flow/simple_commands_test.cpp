/*
 * Runs flow commands on a character and checks what they leave behind: its facing, shots in the
 * play field, requested sounds, background visibility, sub-animations and graphic numbers. Some
 * tests build a command and hand it to Exec; those about repeated steps call ExecCommand with an
 * entry kept between calls, because the step count in that entry decides whether a step is the
 * first of its run. Sounds are read through Take, which also empties the record, so a check sees
 * just what was requested since the one before. The recorded number is the command's sound number
 * plus 16: 2 gives 18 and 4 gives 20.
 */
#include <memory>
#include <vector>

#include "data/common_palette.h"
#include "data/database.h"
#include "data/stage.h"
#include "flow/executor_test_util.h"
#include "world/shot_test_util.h"

namespace {

using testutil::ExecutorTest;

// ---- Facing

class FacingTest : public ExecutorTest {
 protected:
  FacingTest() : chara_(AddChara()), left_(AddChara()), right_(AddChara()) {
    // The command turns a character only while its facing is fixed, so without this the table of
    // codes below would see no change.
    chara_.m_Def.facingFixed = 1;
    Place(chara_, 1000, 1000);
    Place(left_, 900, 1000);
    Place(right_, 1100, 1000);
    // Slots count from 0, while the codes speak of targets from 1: slot 0 is target 1. Slots 2 and
    // 3 stay empty for the cases that need an empty target.
    chara_.SetTarget(0, &left_, 1);
    chara_.SetTarget(1, &right_, 1);
  }

  // The facing after the command with `code`, from `start`.
  int32_t Face(int32_t code, int32_t start) {
    chara_.m_nFacing = start;
    cFlowCmd command = Command(kCmdFacing, {code});
    Exec(chara_, command);
    return chara_.m_nFacing;
  }

  cChara& chara_;
  cChara& left_;
  cChara& right_;
};

TEST_F(FacingTest, EachCodeFacesItsSideAndAnEmptySlotOrNoWallLeavesTheFacing) {
  // The last wall is on the right (1), which codes 10 and 11 turn toward and away from.
  chara_.m_nLastWall = 1;
  struct Case {
    int32_t code, start, expected;
    const char* what;
  };
  // Codes 2 to 9 work in pairs: slot (code - 2) / 2, with an even code turning toward it and an
  // odd one away. Code 5 takes slot 1, on the right, and so faces left (0). Rows that must change
  // nothing expect their own start value back.
  const Case cases[] = {
      {0, 1, 0, "left"},
      {1, 0, 1, "right"},
      {2, 1, 0, "toward target 1, on the left"},
      {3, 1, 1, "away from target 1"},
      {4, 0, 1, "toward target 2, on the right"},
      {5, 1, 0, "away from target 2"},
      {6, 0, 0, "toward target 3: empty slot"},
      {9, 1, 1, "away from target 4: empty slot"},
      {10, 0, 1, "toward the last wall, on the right"},
      {11, 1, 0, "away from the last wall"},
      {12, 0, 0, "no such code"},
      {-1, 1, 1, "no such code"},
  };
  for (const Case& c : cases) EXPECT_EQ(Face(c.code, c.start), c.expected) << c.what;
  // -1 stands for no wall, and then codes 10 and 11 both leave the start value.
  chara_.m_nLastWall = -1;
  EXPECT_EQ(Face(10, 0), 0) << "no wall touched yet";
  EXPECT_EQ(Face(11, 1), 1) << "no wall touched yet";
}

TEST_F(FacingTest, TargetsAreComparedByTheCentresOfTheirBoxes) {
  // Same left edge, but the wider target's centre lies to the right.
  Place(left_, 1000, 1000);
  // With the left edges level, a width of 40 puts the centre 20 from the edge against 16 for a
  // width of 32, so the target counts as being to the right.
  left_.m_nWidth = 40;
  EXPECT_EQ(Face(2, 0), 1);
  left_.m_nWidth = 32;
  EXPECT_EQ(Face(2, 1), 0) << "equal centres face left";
}

TEST_F(FacingTest, OnlyAFixedFacingTurnsOnceAPerRunWithItsSoundOnOrOffScreen) {
  cFlowCmd command = Command(kCmdFacing, {1});
  command.sound = 4;
  // The same entry serves all three calls, since its step count is what limits the turn to once
  // per run.
  cFlowCmdRun entry;
  entry.m_pCmd = &command;
  // A refused turn leaves the step count at 0, so the entry is still at its start when the facing
  // becomes fixed below.
  chara_.m_Def.facingFixed = 0;
  chara_.m_nFacing = 0;
  chara_.ExecCommand(entry);
  EXPECT_EQ(chara_.m_nFacing, 0);
  EXPECT_TRUE(sounds_.Take().empty());
  EXPECT_EQ(entry.m_nMoveSteps, 0) << "not counted";

  chara_.m_Def.facingFixed = 1;
  chara_.m_bOnScreen = 0;
  chara_.ExecCommand(entry);
  EXPECT_EQ(chara_.m_nFacing, 1);
  EXPECT_EQ(sounds_.Take(), std::vector<int64_t>{20});
  // Turned back by hand, so that a second turn in the same run would show.
  chara_.m_nFacing = 0;
  chara_.ExecCommand(entry);
  EXPECT_EQ(chara_.m_nFacing, 0) << "once per run";
  EXPECT_TRUE(sounds_.Take().empty());
}

// ---- Firing commands

class FiringTest : public testutil::ShotTest {
 protected:
  FiringTest() {
    command_.sound = 3;
    firer_->m_bOnScreen = 1;
    // Gives the global tables the entries these commands can refer to: one sword type with one
    // frame, and two block definitions.
    Database.SwordTypeList.resize(1);
    Database.SwordTypeList[0].frames.resize(1);
    CommonPalette.BlockDefs.resize(2);
  }

  // The entry of a command of `kind` run from its start for `steps` steps.
  void RunSteps(int8_t kind, int32_t steps) {
    command_.kind = kind;
    command_.shot = std::make_shared<cEdShot>(params_);
    // A step count of 0 makes this a new run; without it a second call would continue the last run
    // and fire nothing.
    entry_.m_nMoveSteps = 0;
    for (int32_t i = 0; i < steps; ++i) firer_->ExecCommand(entry_);
  }

  testutil::ExecutorTables tables_;
  testutil::SoundRequestRecorder sounds_;
};

// A play field that counts the block summons asked of it.
struct BlockSummons : cPlayField {
  // Counts the request and makes no blocks, so the test measures how often the command asks.
  void SummonBlocks(int32_t /*x*/, int32_t /*y*/, const cEdShot& /*action*/, const cBlockDef& /*definition*/) override {
    ++count;
  }
  int32_t count = 0;
};

TEST_F(FiringTest, ShotSwordAndSummonsActOnTheFirstStepOfTheirRunOnly) {
  RunSteps(kCmdShot, 5);
  EXPECT_EQ(field_.m_ShotList.size(), 1u);
  // Later steps are counted although they do nothing more.
  EXPECT_EQ(entry_.m_nMoveSteps, 5);
  RunSteps(kCmdSword, 5);
  EXPECT_EQ(field_.m_ShotList.size(), 2u);
  EXPECT_EQ(sounds_.Take(), (std::vector<int64_t>{19, 19}));

  BlockSummons summons;
  summons.m_ScrollX = field_.m_ScrollX;
  summons.m_ScrollY = field_.m_ScrollY;
  // The counting field is in place for this one run. PlayScene must point back at field_ before
  // the last run, whose shot is looked for there, and before the local object goes away.
  PlayScene = &summons;
  RunSteps(kCmdSummonBlock, 5);
  PlayScene = &field_;
  EXPECT_EQ(summons.count, 1);

  RunSteps(kCmdShot, 1);  // a new run acts again
  EXPECT_EQ(field_.m_ShotList.size(), 3u);
}

TEST_F(FiringTest, AnOffScreenFirerFiresSilentlyWhenTheCommandIsHeardOnlyOnScreen) {
  firer_->m_bOnScreen = 0;
  RunSteps(kCmdShot, 1);
  EXPECT_EQ(field_.m_ShotList.size(), 1u);
  EXPECT_TRUE(sounds_.Take().empty());
  // The firer is still off screen; the sound now comes because the command no longer asks for an
  // object on screen.
  command_.onScreenOnly = 0;
  RunSteps(kCmdShot, 1);
  EXPECT_EQ(sounds_.Take(), std::vector<int64_t>{19});
}

// ---- Commands on the object and the play field

class SimpleCommandTest : public ExecutorTest {
 protected:
  SimpleCommandTest() {
    // Two equal sequences of one step with pattern 5, so that animation numbers 0 and 1 both
    // exist.
    AnimeStepTable.assign(2, AnimeSequence{{5, 10, 0}, {kStepEnd, 0, 0}});
  }
};

TEST_F(SimpleCommandTest, OnlyAnExistingBackgroundIsShownHiddenOrToggled) {
  Stage.Backgrounds.assign(2, cBackground{});
  // Runs one change and returns the visibility of both backgrounds, so a change to the wrong one
  // shows too. The state carries over from call to call.
  const auto change = [&](int32_t number, int32_t mode) {
    cFlowCmd command = Command(kCmdChangeBack, {number, mode});
    Exec(hero(), command);
    return std::vector<int32_t>{Stage.Backgrounds[0].Shown, Stage.Backgrounds[1].Shown};
  };
  // Numbers count from 1, so 2 is the second entry. Mode 0 shows, 1 hides and 2 toggles.
  EXPECT_EQ(change(2, 1), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(change(2, 2), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(change(1, 2), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(change(1, 0), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(change(1, 3), (std::vector<int32_t>{1, 1})) << "no such mode";
  EXPECT_EQ(change(0, 1), (std::vector<int32_t>{1, 1})) << "background 0";
  EXPECT_EQ(change(3, 1), (std::vector<int32_t>{1, 1})) << "one beyond the table";
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(SimpleCommandTest, ARunAnimationGoesFirstTaggedWithTheRunningFlow) {
  cFlowRun run;
  run.m_nKey = 6;
  field_.m_pCurFlowRun = &run;
  cFlowCmd first = Command(kCmdRunAnime, {0});
  Exec(hero(), first);
  // The pointer refers to a local run, so it is cleared after use; that also sets up the case with
  // no flow running.
  field_.m_pCurFlowRun = nullptr;
  cFlowCmd second = Command(kCmdRunAnime, {1});
  Exec(hero(), second);
  ASSERT_EQ(hero().m_SubAnimes.size(), 2u);
  // New animations go in at the front, so the first command's one, with key 6, is at the back.
  const cSubAnime& newest = hero().m_SubAnimes.front();
  EXPECT_EQ(newest.key, -1) << "no flow running";
  EXPECT_EQ(newest.priority, 1);
  EXPECT_EQ(newest.anime.GetPattern(), 5);
  EXPECT_EQ(hero().m_SubAnimes.back().key, 6);
}

TEST_F(SimpleCommandTest, AGraphicChangeKeepsTheLowBitsOfEachValueInBothPlaces) {
  // The type keeps 8 bits, so 0x102 becomes 2; the number keeps 16, so 0x10007 becomes 7. The
  // picture keeps its sign.
  cFlowCmd command = Command(kCmdChangeGraphic, {0x102, 0x10007, -3});
  Exec(hero(), command);
  EXPECT_EQ(hero().m_Def.graphicType, 2);
  EXPECT_EQ(hero().m_Def.graphicNo, 7);
  EXPECT_EQ(hero().m_nGraphicNo, 7);
  EXPECT_EQ(hero().m_Def.picture, -3);
}

TEST_F(SimpleCommandTest, ASoundEffectHeardOnlyOnScreenIsSilentForAnObjectOffScreen) {
  cFlowCmd command = Command(kCmdPlaySe, {2});
  hero().m_bOnScreen = 0;
  Exec(hero(), command);
  EXPECT_TRUE(sounds_.Take().empty());
  command.onScreenOnly = 0;
  Exec(hero(), command);
  EXPECT_EQ(sounds_.Take(), std::vector<int64_t>{18});
}

}  // namespace
