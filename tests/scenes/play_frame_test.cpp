// The play frame and the rendering order, watched through recording world
// steps: the order of a sub-step, what each result of the world causes,
// the input of live and replayed play, and the order of the drawing.

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/replay.h"
#include "data/save_data.h"
#include "draw/picture_table.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "scenes/frame_timing.h"
#include "scenes/play_steps_recorder.h"
#include "scenes/scene_play.h"
#include "scenes/scene_test_util.h"
#include "world/chara.h"
#include "world/item.h"
#include "world/shot.h"

namespace {

using testutil::RequestedSounds;
using Log = std::vector<std::string>;

// Runs a real play scene whose world steps go to a recorder. Tests script a step's results with
// Script or change the world in the middle of a frame with OnStep, then call PlayFrame or Render
// and read the log. By default there is one sub-step per frame, no z layers, no recording and no
// running time, and the hero is the only one to act.
class PlayFrameTest : public testutil::SceneTest {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp, and the test body is then skipped, so scene_ is not used
    // while it is still null.
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    Stage.SetHitLevel(1);
    Stage.UseZOrder = 0;
    SystemData.bReplay = 0;
    SystemData.bKeepDefeated = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    steps_.Name(AddHero(), "hero");
    scene_ = &StartPlayScene(kPlayFrame);
    // The recorder takes over only after the scene has been started, so it must be set before the
    // first PlayFrame or Render.
    scene_->m_pSteps = &steps_;
    scene_->m_bTimeStopped = 1;
  }
  ~PlayFrameTest() override { SceneManager.Clear(); }  // the scene draws through the fixture's steps

  cHero& hero() { return Player[0]; }
  cScenePlay& scene() { return *scene_; }

  // A character present and acting in this sub-step.
  cChara& AddChara(const std::string& name, int8_t blockChara = 0, int8_t zOrder = 0) {
    // Tests hold this reference while they add further characters, so CharaList must not move its
    // elements when it grows.
    cChara& chara = CharaList.emplace_back();
    // Without this the life countdown could take the character out; tests of that countdown set
    // m_nLife themselves.
    chara.m_nLife = kUnlimitedLife;
    chara.m_bActive = chara.m_bActs = 1;
    chara.m_Def.blockChara = blockChara;
    chara.m_Def.zOrder = zOrder;
    steps_.Name(chara, name);
    return chara;
  }

  // Only addresses are compared, so the question can be put for a character that has already left
  // the list without reading it.
  bool InList(const cChara& chara) const {
    return std::ranges::any_of(CharaList, [&](const cChara& c) { return &c == &chara; });
  }

  // The log from the first entry `first` up to, without, the first entry
  // `end` after it (or to the end).
  Log Between(const std::string& first, const std::string& end) const {
    // The search for `end` starts one past `first`, so the two may be equal. If `first` was never
    // logged the result is empty, and an `end` that never occurs, such as "Nothing" in the tests
    // below, gives the rest of the log.
    const auto begin = std::ranges::find(steps_.log, first);
    return {begin, std::find(begin == steps_.log.end() ? begin : begin + 1, steps_.log.end(), end)};
  }

  bool Drew() const { return !steps_.Starting("Draw").empty(); }

  testutil::RecordingSteps steps_;
  cScenePlay* scene_ = nullptr;
};

// ---- The order of a sub-step

TEST_F(PlayFrameTest, ASubStepRunsBlockCharactersThenTheHeroThenTheOthersThenShotsAndCollisions) {
  // The walker enters the list before the block character. BeginSubStep keeps that list order,
  // while the turns go by kind, so b must finish its whole turn before c starts.
  cChara& walker = AddChara("c");
  AddChara("b", 1);
  walker.m_bRiding = 1;
  hero().m_bRiding = 1;
  scene().PlayFrame();
  EXPECT_EQ(Between("ResetFlowLatches hero", "UpdateActivation"),
            (Log{"ResetFlowLatches hero", "ResetFlowLatches c", "ResetFlowLatches b"}));
  // The hero is limited to the screen before and after the block collision on each axis; the
  // others have no such step. Block characters neither ride nor collide with block characters, and
  // they skip the two re-checks that close the walker's turn.
  EXPECT_EQ(Between("UpdateActivation", "StepBackgroundScroll"),
            (Log{"UpdateActivation", "BeginSubStep c", "BeginSubStep b", "BeginSubStep hero", "BeginHeroSubStep hero",
                 // Block characters first.
                 "Trigger0 b", "RunFlows b", "MoveX b", "BlockCollideX b", "ApplyGravity b", "MoveY b",
                 "BlockCollideY b", "DecayKnockback b",
                 // The hero.
                 "Trigger0 hero", "RunFlows hero", "SpecialBlockUnderHero hero", "RideBlockChara hero", "MoveX hero",
                 "LimitToScreenX hero", "BlockCollideX hero", "LimitToScreenX hero", "ApplyGravity hero", "MoveY hero",
                 "LimitToScreenY hero", "BlockCollideY hero", "LimitToScreenY hero", "BlockCharaCollision hero",
                 "DecayKnockback hero",
                 // The other characters.
                 "Trigger0 c", "RunFlows c", "RideBlockChara c", "MoveX c", "BlockCollideX c", "ApplyGravity c",
                 "MoveY c", "BlockCollideY c", "BlockCharaCollision c", "BlockCollideXRightLeft c",
                 "BlockCollideFloorCeiling c", "DecayKnockback c",
                 // Shots, then the item blocks and the collision passes.
                 "MoveShots 1", "ItemBlockUnderHero hero", "GroupCollision", "TakeItems hero"}));
}

TEST_F(PlayFrameTest, ShotsLeaveTheScreenOnlyOnTheFirstSubStepAndAllSubStepsRunBeforeTheDrawing) {
  // The hit level is the number of sub-steps in a frame, here three. The number logged with
  // MoveShots is 1 for the first of them and 0 for the other two.
  Stage.SetHitLevel(3);
  scene().PlayFrame();
  EXPECT_EQ(steps_.Starting("MoveShots"), (Log{"MoveShots 1", "MoveShots 0", "MoveShots 0"}));
  EXPECT_EQ(scene().m_nSubStep, 3);
  EXPECT_EQ(scene().m_nSubStepTotal, 3);
  EXPECT_EQ(*(std::ranges::find(steps_.log, "StepBackgroundScroll") - 1), "TakeItems hero")
      << "the drawing follows the last sub-step";
}

TEST_F(PlayFrameTest, ADyingHeroStopsTheWorldButNotTheShotsOrTheDrawing) {
  AddChara("c");
  AddChara("b", 1);
  // BeginSubStep still runs for everyone, the dying hero included. What drops out is every turn,
  // the item blocks, the group collision and the taking of items.
  hero().m_bDefeated = 1;
  scene().PlayFrame();
  EXPECT_EQ(Between("UpdateActivation", "StepBackgroundScroll"),
            (Log{"UpdateActivation", "BeginSubStep c", "BeginSubStep b", "BeginSubStep hero", "BeginHeroSubStep hero",
                 "MoveShots 1"}));
  EXPECT_TRUE(Drew());
}

TEST_F(PlayFrameTest, CharactersThatAreDyingAbsentOrIdleTakeNoTurn) {
  // Each of the three flags alone is enough to lose the turn. They differ in the latches: the
  // dying character's are left alone, those of the absent and the idle one are still reset.
  AddChara("dying").m_bDefeated = 1;
  AddChara("absent").m_bActive = 0;
  AddChara("idle").m_bActs = 0;
  scene().PlayFrame();
  EXPECT_EQ(steps_.Starting("RunFlows"), (Log{"RunFlows hero"}));
  EXPECT_EQ(steps_.Starting("ResetFlowLatches"), (Log{"ResetFlowLatches hero", "ResetFlowLatches absent",
                                                      "ResetFlowLatches idle"}));
}

// ---- The hero's deaths

struct DeathCase {
  const char* name;
  const char* step;
  // Handed out one per call of the step, so {0, 2} lets the first LimitToScreenY of the turn pass
  // and makes the second one deadly.
  std::deque<int32_t> results;
  int32_t contacts;  // bits 1 left, 2 top: the contacts the horizontal move leaves
};

class HeroDeathTest : public PlayFrameTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(HeroDeathTest, ADeathIsAMissThatStopsTheFrameWithoutDrawing) {
  const DeathCase& c = GetParam();
  // The re-checks run only for touched sides, so the two cases that die in them need a contact
  // first: 1 sets the left one and leads to BlockCollideXRightLeft, 2 sets the top one and leads
  // to BlockCollideFloorCeiling.
  steps_.OnStep("MoveX hero", [&] {
    hero().m_bContactLeft = c.contacts & 1;
    hero().m_bContactTop = (c.contacts >> 1) & 1;
  });
  steps_.Script(std::string(c.step) + " hero", c.results);
  // Its turn comes after the hero's, so a frame that went on after a death in the hero's turn
  // would log more steps behind "Defeat hero".
  AddChara("c");
  scene().PlayFrame();
  // Keeps size() - 2 below from wrapping round when the log is too short.
  ASSERT_GE(steps_.log.size(), 2u);
  EXPECT_EQ(steps_.log.back(), "Defeat hero");
  EXPECT_EQ(steps_.log[steps_.log.size() - 2], std::string(c.step) + " hero");
  EXPECT_FALSE(Drew());
  EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{8}));
  EXPECT_EQ(scene().m_nState, kPlayFrame) << "the dying display takes the miss later";
}

// The deadly result depends on the step: 1 from RunFlows, 7 from MoveY and 2 from the others.
// Dead3 and Dead5 are the same step before and after the vertical block collision.
INSTANTIATE_TEST_SUITE_P(
    Deaths, HeroDeathTest,
    ::testing::Values(DeathCase{"Flows", "RunFlows", {1}, 0}, DeathCase{"Dead1", "BlockCollideX", {2}, 0},
                      DeathCase{"Dead2", "MoveY", {7}, 0}, DeathCase{"Dead3", "LimitToScreenY", {2}, 0},
                      DeathCase{"Dead4", "BlockCollideY", {2}, 0}, DeathCase{"Dead5", "LimitToScreenY", {0, 2}, 0},
                      DeathCase{"Dead6", "BlockCharaCollision", {2}, 0},
                      DeathCase{"Dead7", "BlockCollideXRightLeft", {2}, 1},
                      DeathCase{"Dead8", "BlockCollideFloorCeiling", {2}, 2}, DeathCase{"TakenItem", "TakeItems", {2}, 0},
                      DeathCase{"ItemBlock", "ItemBlockUnderHero", {2}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayFrameTest, TheReChecksRunOnlyForTheSidesTheHeroTouches) {
  scene().PlayFrame();
  // The hero touches nothing here, so both re-checks are left out, whereas the walker of the first
  // test goes through both.
  EXPECT_TRUE(steps_.Starting("BlockCollideXRightLeft hero").empty());
  EXPECT_TRUE(steps_.Starting("BlockCollideFloorCeiling hero").empty());
}

TEST_F(PlayFrameTest, ASqueezedHeroSurvivesWhileTheCrushGraceRuns) {
  // The hero gets both signs of being crushed at once, opposite contacts and the result 2 that is
  // deadly without the grace. One frame of grace must cover both.
  steps_.OnStep("BlockCharaCollision hero", [&] { hero().m_bContactLeft = hero().m_bContactRight = 1; });
  steps_.Script("BlockCharaCollision hero", {2});
  hero().m_nCrushGrace = 1;
  scene().PlayFrame();
  EXPECT_TRUE(steps_.Starting("Defeat").empty());
  EXPECT_TRUE(steps_.Starting("RestorePos").empty());
  EXPECT_TRUE(Drew());
}

TEST_F(PlayFrameTest, ASqueezeWithoutGraceIsDeadSpAfterTheHeroIsPutBack) {
  // No step reports a death here: contacts above and below are enough. The test for them comes
  // after the last vertical screen limit, and the hero's position is restored before the defeat is
  // handled, so that order matters.
  steps_.OnStep("MoveY hero", [&] { hero().m_bContactTop = hero().m_bContactBottom = 1; });
  scene().PlayFrame();
  EXPECT_EQ(Between("BlockCollideY hero", "Nothing"),
            (Log{"BlockCollideY hero", "LimitToScreenY hero", "RestorePos hero", "Defeat hero"}));
}

TEST_F(PlayFrameTest, TheSecondSqueezeTestFollowsTheReChecks) {
  steps_.OnStep("BlockCharaCollision hero", [&] { hero().m_bContactLeft = hero().m_bContactRight = 1; });
  // The grace of 1 carries the hero past the first squeeze test. The left and right contacts then
  // start the first re-check, whose hook adds a top contact so that the second one runs too; that
  // one's hook ends the grace, and the second squeeze test finds the hero still held from both
  // sides.
  hero().m_nCrushGrace = 1;
  steps_.OnStep("BlockCollideFloorCeiling hero", [&] { hero().m_nCrushGrace = 0; });
  steps_.OnStep("BlockCollideXRightLeft hero", [&] { hero().m_bContactTop = 1; });
  scene().PlayFrame();
  EXPECT_EQ(Between("BlockCharaCollision hero", "Nothing"),
            (Log{"BlockCharaCollision hero", "BlockCollideXRightLeft hero", "BlockCollideFloorCeiling hero",
                 "RestorePos hero", "Defeat hero"}));
}

TEST_F(PlayFrameTest, AHeroDefeatThatEndsTheStageShowsTheResult) {
  steps_.Script("BlockCollideX hero", {2});
  // A result of 1 from the hero's defeat means that the stage is over, so the state changes at
  // once instead of staying at kPlayFrame as after an ordinary miss.
  steps_.Script("Defeat hero", {1});
  scene().PlayFrame();
  EXPECT_EQ(scene().m_nState, kPlayResult);
  EXPECT_FALSE(Drew());
}

// ---- Stop codes, stage end and the defeat sweep

struct StopCase {
  const char* name;
  int32_t stopCode;
  int32_t state;
  bool defeated;
};

class StopCodeTest : public PlayFrameTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopCodeTest, TheStopCodeOfTheHerosFlowsEndsTheStageOrIsAMiss) {
  const StopCase& c = GetParam();
  steps_.OnStep("RunFlows hero", [&] { scene().m_nStopCode = c.stopCode; });
  scene().PlayFrame();
  EXPECT_EQ(scene().m_nState, c.state);
  EXPECT_EQ(!steps_.Starting("Defeat hero").empty(), c.defeated);
  EXPECT_FALSE(Drew());
  // The code is read straight after the flows that set it, so the hero must not move any more in
  // this frame, whichever code it was.
  EXPECT_TRUE(steps_.Starting("MoveX hero").empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, StopCodeTest,
                         ::testing::Values(StopCase{"StageEnd", kStopStageEnd, kPlayResult, false},
                                           StopCase{"Miss", kStopHeroMiss, kPlayFrame, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayFrameTest, ACollisionPassThatEndsTheStageStopsTheFrame) {
  steps_.Script("GroupCollision", {1});
  scene().PlayFrame();
  EXPECT_EQ(scene().m_nState, kPlayResult);
  // TakeItems follows GroupCollision in a full sub-step, so its absence shows that the frame
  // stopped right there.
  EXPECT_EQ(steps_.log.back(), "GroupCollision");
}

TEST_F(PlayFrameTest, TheDefeatSweepRunsAfterEachTurnsFlowsOnlyWhenACommandAskedForIt) {
  AddChara("c");
  scene().m_bCheckDefeat = 1;
  scene().PlayFrame();
  // One sweep for the hero's turn and one for c's: the request is still set when the second turn
  // comes. Each sweep stands directly behind the flows, before the character does anything else.
  EXPECT_EQ(steps_.Starting("RemoveDefeated"), (Log{"RemoveDefeated", "RemoveDefeated"}));
  EXPECT_EQ(Between("RunFlows hero", "SpecialBlockUnderHero hero"), (Log{"RunFlows hero", "RemoveDefeated"}));
}

TEST_F(PlayFrameTest, ASweepThatTakesOutTheNextCharacterLeavesTheWalkOnLivingNodes) {
  cChara& first = AddChara("first");
  AddChara("second");
  cChara& third = AddChara("third");
  scene().m_bCheckDefeat = 1;
  steps_.OnStep("RunFlows first", [&] {
    // Takes "second" out while "first" is still in its turn. A walk that had fetched its successor
    // before the flows ran would now stand on a removed node, so the successor must be looked up
    // after them.
    scene().RemoveChara(std::next(CharaList.begin()));
    first.m_nHP = 1;
  });
  scene().PlayFrame();
  EXPECT_EQ(steps_.Starting("RunFlows"), (Log{"RunFlows hero", "RunFlows first", "RunFlows third"}));
  EXPECT_TRUE(InList(third));
}

// ---- Character defeats

struct KeepCase {
  const char* name;
  int32_t keepDefeated;
  bool stays;
  std::vector<WPARAM> sounds;
};

class KeepDefeatedTest : public PlayFrameTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepDefeatedTest, ACharacterDefeatedByItsFlowsStaysDyingOnlyUnderTheSwitch) {
  const KeepCase& c = GetParam();
  SystemData.bKeepDefeated = c.keepDefeated;
  cChara& chara = AddChara("c");
  steps_.Script("RunFlows c", {1});
  // The recorder only logs HandleDefeat, so the hook sets the dying flag that the kept character
  // needs for its display.
  steps_.OnStep("HandleDefeat c", [&] { chara.m_bDefeated = 1; });
  scene().PlayFrame();
  EXPECT_EQ(InList(chara), c.stays);
  // Sound 9 belongs to the dying display: it is requested when the character is kept and not when
  // it is taken out at once.
  EXPECT_EQ(RequestedSounds(), c.sounds);
  EXPECT_TRUE(steps_.Starting("MoveX c").empty());
  // Unlike a death of the hero, a character's defeat does not keep the frame from being drawn.
  EXPECT_TRUE(Drew());
  if (!c.stays) return;
  // The dying display runs until it has ended; then the character goes.
  steps_.Script("StepCharaLook c", {0, 1});
  // This frame takes the scripted 0 and the character stays; the next one takes the 1 and removes
  // it.
  scene().PlayFrame();
  EXPECT_TRUE(InList(chara));
  scene().PlayFrame();
  EXPECT_FALSE(InList(chara));
}

INSTANTIATE_TEST_SUITE_P(Switch, KeepDefeatedTest,
                         ::testing::Values(KeepCase{"On", 1, true, {9}}, KeepCase{"Off", 0, false, {}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayFrameTest, AFlowDefeatThatEndsTheStageTakesTheCharacterOutAndStopsTheFrame) {
  SystemData.bKeepDefeated = 1;
  cChara& chara = AddChara("c");
  steps_.Script("RunFlows c", {1});
  // The 1 ends the stage, and then the character goes even though the switch would otherwise keep
  // it for its dying display.
  steps_.Script("HandleDefeat c", {1});
  scene().PlayFrame();
  EXPECT_FALSE(InList(chara));
  EXPECT_FALSE(Drew());
}

TEST_F(PlayFrameTest, ACharacterMarkedForRemovalLeavesWithoutADefeat) {
  cChara& chara = AddChara("c");
  // The removal mark is stronger than the 1 that the flows return, which alone would count as a
  // defeat.
  chara.m_bRemove = 1;
  steps_.Script("RunFlows c", {1});
  scene().PlayFrame();
  EXPECT_FALSE(InList(chara));
  EXPECT_TRUE(steps_.Starting("HandleDefeat").empty());
}

// One result of one step in a character's turn and what it must lead to. With `defeated` and
// `removed` both false the turn is expected to run to its end.
struct TurnEndCase {
  const char* name;
  bool block;
  const char* step;
  int32_t result;
  bool squeezed;
  bool defeated;
  bool removed;
};

class TurnEndTest : public PlayFrameTest, public ::testing::WithParamInterface<TurnEndCase> {};

TEST_P(TurnEndTest, AKillIsADefeatWithSound9AndARemovalIsNone) {
  const TurnEndCase& c = GetParam();
  cChara& chara = AddChara("c", c.block ? 1 : 0);
  steps_.Script(std::string(c.step) + " c", {c.result});
  if (c.squeezed) steps_.OnStep("MoveY c", [&] { chara.m_bContactTop = chara.m_bContactBottom = 1; });
  scene().PlayFrame();
  EXPECT_EQ(!steps_.Starting("HandleDefeat c").empty(), c.defeated);
  EXPECT_EQ(RequestedSounds(), c.defeated ? std::vector<WPARAM>{9} : std::vector<WPARAM>{});
  // SetUp leaves bKeepDefeated at 0, under which a defeat by the flows takes the character out. A
  // defeat by one of these later steps leaves it in the list all the same.
  EXPECT_EQ(InList(chara), !c.removed) << "a defeated character stays, dying";
  // DecayKnockback is the last step of a turn, so finding it in the log means that nothing cut the
  // turn short.
  EXPECT_EQ(!steps_.Starting("DecayKnockback c").empty(), !c.defeated && !c.removed);
}

// Results 2 and 7 kill, 4 and 8 remove. The same squeeze kills a walker but lets a block character
// finish its turn; in those two cases the scripted 0 has no effect and the contacts alone decide.
INSTANTIATE_TEST_SUITE_P(
    Results, TurnEndTest,
    ::testing::Values(TurnEndCase{"BlockFellOut", true, "MoveY", 7, false, true, false},
                      TurnEndCase{"BlockCrushed", true, "BlockCollideY", 2, false, true, false},
                      TurnEndCase{"BlockLeftTheMap", true, "MoveX", 4, false, false, true},
                      TurnEndCase{"BlockFlewOff", true, "MoveY", 8, false, false, true},
                      TurnEndCase{"BlockSqueezed", true, "MoveX", 0, true, false, false},
                      TurnEndCase{"WalkerKilledByABlockChara", false, "BlockCharaCollision", 2, false, true, false},
                      TurnEndCase{"WalkerSqueezed", false, "MoveX", 0, true, true, false},
                      TurnEndCase{"WalkerLeftTheMap", false, "MoveX", 4, false, false, true},
                      TurnEndCase{"WalkerKilledAndLeaving", false, "BlockCollideX", 2, false, true, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayFrameTest, LivesRunOutOnlyWhileTheHeroLives) {
  cChara& mortal = AddChara("mortal");
  cChara& immortal = AddChara("immortal");
  mortal.m_nLife = 0;
  immortal.m_nLife = kUnlimitedLife;
  cItem& item = ItemList.emplace_back();
  // A life is tested before it is counted down: the 1 becomes 0 in the first frame with the item
  // still there, and the second frame finds the 0 and removes it.
  item.m_nLife = 1;
  scene().PlayFrame();
  EXPECT_FALSE(InList(mortal));
  EXPECT_TRUE(InList(immortal));
  EXPECT_EQ(Between("UpdateActivation", "BeginSubStep hero"), (Log{"UpdateActivation", "BeginSubStep immortal"}))
      << "a character whose life ran out leaves before its sub-step begins";
  ASSERT_EQ(ItemList.size(), 1u);
  EXPECT_EQ(item.m_nLife, 0);
  scene().PlayFrame();
  EXPECT_TRUE(ItemList.empty());

  cChara& late = AddChara("late");
  late.m_nLife = 0;
  // With the hero dying lives stand still, so even a character whose life is already 0 stays and
  // its count does not fall below 0.
  hero().m_bDefeated = 1;
  scene().PlayFrame();
  EXPECT_TRUE(InList(late));
  EXPECT_EQ(late.m_nLife, 0);
}

TEST_F(PlayFrameTest, OffScreenCharactersAndItemsGoOnlyWhereTheStageRemovesThem) {
  Stage.CharaRemoval.Set(1, 1, 1, 1, 0, 0, 0, 0);
  Stage.BlockCharaRemoval.Set(0, 0, 0, 0, 0, 0, 0, 0);
  cChara& walker = AddChara("walker");
  cChara& platform = AddChara("platform", 1);
  // Both get the same box, 32 by 32 and far off to the upper left, so only the different removal
  // settings can explain why one goes and the other stays.
  for (cChara* chara : {&walker, &platform}) chara->m_Box = {-5000, -5000, -4968, -4968};
  scene().m_bCullCharas = 1;
  scene().m_bCullBlockCharas = 0;
  scene().PlayFrame();
  EXPECT_FALSE(InList(walker));
  EXPECT_TRUE(InList(platform));
}

// ---- Input

struct InputCase {
  const char* name;
  int32_t playMode;
  int32_t dirLocked;
  int32_t buttonsLocked;
  int32_t latch;
  int16_t expectedDir;
  int16_t expectedButtons;
  int32_t recordedFrames;  // frames the recorder holds after the frame
};

class FrameInputTest : public PlayFrameTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(FrameInputTest, AReplayPlaysAsRecordedWhateverTheLocksAndOnlyLivePlayRecords) {
  const InputCase& c = GetParam();
  SceneManager.m_nPlayMode = c.playMode;
  SystemData.bReplay = 1;
  Replay.Clear();
  // The replay holds one frame, right with buttons 3, while the keys held below give left and up
  // with button 1. The words in PadInput therefore show which source was used.
  if (c.playMode == kPlayReplay) Replay.AddFrame({kDirRight, 3});
  hero().m_bDirLocked = c.dirLocked;
  hero().m_bButtonsLocked = c.buttonsLocked;
  scene().m_bButtonLatch = c.latch;
  Hold(kDirLeft | kDirUp, 1);
  scene().PlayFrame();
  const cInputState& input = PadInput[0];
  EXPECT_EQ(input.m_wDir, c.expectedDir);
  EXPECT_EQ(input.m_wButton, c.expectedButtons);
  EXPECT_EQ(input.GetRunBack(cInputState::kDirChannel, 0), c.expectedDir) << "the history has the frame's words";
  // The runs hold repeat counts, so their sum is the number of frames. In the replay case the 1 is
  // the frame added above, which proves that playing it back recorded nothing on top.
  EXPECT_EQ(std::accumulate(Replay.ARuns.begin(), Replay.ARuns.end(), 0), c.recordedFrames);
  if (c.playMode == kPlayReplay) {
    EXPECT_EQ(input.m_nNumpad, 6);
  } else {
    ReplayFrame recorded;
    ASSERT_TRUE(Replay.NextFrame(recorded));
    // The words are recorded after the locks and the latch have had their effect: the locked case
    // records 0 and 0, not the keys that were held. A replay can therefore ignore the locks
    // without playing differently.
    EXPECT_EQ(recorded, (ReplayFrame{c.expectedDir, c.expectedButtons}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FrameInputTest,
    ::testing::Values(InputCase{"Live", kPlayFree, 0, 0, 0, kDirLeft | kDirUp, 1, 1},
                      InputCase{"LiveLocked", kPlayStory, 1, 1, 0, 0, 0, 1},
                      InputCase{"LiveLatched", kPlayFree, 0, 0, 1, kDirLeft | kDirUp, 0, 1},
                      InputCase{"ReplayIgnoresTheLocks", kPlayReplay, 1, 1, 0, kDirRight, 3, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayFrameTest, TheButtonLatchHoldsUntilEveryButtonIsLetGo) {
  scene().m_bButtonLatch = 1;
  Hold(0, 1);
  // The button is still down from before, so it is swallowed and the latch stays. Only the
  // following frame without a button clears it, and the press after that gets through.
  scene().PlayFrame();
  EXPECT_EQ(PadInput[0].m_wButton, 0);
  EXPECT_EQ(scene().m_bButtonLatch, 1);
  Hold(0, 0);
  scene().PlayFrame();
  EXPECT_EQ(scene().m_bButtonLatch, 0);
  Hold(0, 1);
  scene().PlayFrame();
  EXPECT_EQ(PadInput[0].m_wButton, 1);
}

TEST_F(PlayFrameTest, WithoutTheReplaySwitchLivePlayIsNotRecorded) {
  // SetUp has set bReplay to 0, so the emptied recorder must still be empty after a live frame.
  Replay.Clear();
  scene().PlayFrame();
  EXPECT_TRUE(Replay.AValues.empty());
}

// ---- Time, pause and shutdown

TEST_F(PlayFrameTest, TheTimeRunningOutIsAMissUnlessTheHeroIsDyingAlready) {
  for (int32_t dying : {0, 1}) {
    // Both passes share one scene, so the sounds, the log and the time are set back before each.
    RequestedSounds().clear();
    steps_.log.clear();
    hero().m_bDefeated = dying;
    scene().m_bTimeStopped = 0;
    scene().m_nTime = 1;
    CountEveryN(0, 0);
    // A time of 1 lasts 60 frames: these 59 pass without a miss, and the one after the loop brings
    // m_nTime to 0.
    for (int frame = 1; frame < 60; ++frame) scene().PlayFrame();
    EXPECT_TRUE(steps_.Starting("Defeat").empty());
    steps_.log.clear();
    scene().PlayFrame();
    EXPECT_EQ(scene().m_nTime, 0);
    EXPECT_EQ(steps_.Starting("Defeat hero").size(), dying != 0 ? 0u : 1u);
    // The miss stops the frame before the drawing. A hero who is already dying gets no second
    // miss, so that frame is drawn.
    EXPECT_EQ(Drew(), dying != 0) << "dying " << dying;
  }
}

TEST_F(PlayFrameTest, TheFrameCountsPlayFramesButNotThoseThatStopBeforeTheWorld) {
  scene().PlayFrame();
  scene().PlayFrame();
  EXPECT_EQ(scene().m_nFrame, 2);
  EXPECT_EQ(scene().m_nPlayFrames, 2);
  cFakeInput keys;
  keys.HoldOnly({VK_SPACE});
  // A step other than 0 shows both halves of the change: the 5 is saved for the return and the
  // pause menu starts at step 0.
  scene().m_nStep = 5;
  scene().PlayFrame();
  EXPECT_EQ(scene().m_nState, kPlayPauseMenu);
  EXPECT_EQ(scene().m_nStep, 0);
  EXPECT_EQ(scene().m_nSavedState, kPlayFrame);
  EXPECT_EQ(scene().m_nSavedStep, 5);
  // Still 2, because the frame that opened the pause menu stopped before the world and was not
  // counted.
  EXPECT_EQ(scene().m_nFrame, 2);
  EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{4}));
}

// Whatever state the close found play in (a loop or a dialog of the
// results, of a flow or of the stage end), each frame only asks to close.
TEST_F(PlayFrameTest, AnAbortAsksToCloseEveryFrameInEveryStateAndRunsNothing) {
  scene().m_bAbort = 1;
  int32_t closes = 0;
  // The loop relies on the play states being consecutive numbers from kPlayFadeIn to kPlayFadeOut.
  for (int32_t state = kPlayFadeIn; state <= kPlayFadeOut; ++state) {
    SCOPED_TRACE(state);
    scene().m_nState = state;
    scene().Run();
    // The second run shows that the request is repeated in every frame and not made once per
    // state, so the expected count rises by two each time.
    scene().Run();
    closes += 2;
    EXPECT_EQ(CloseRequestCount(), closes);
    EXPECT_EQ(scene().m_nState, state);
  }
  EXPECT_TRUE(steps_.log.empty());
}

// ---- Rendering order

TEST_F(PlayFrameTest, WithoutZLayersTheHeroItemsCharactersAndShotsAreSteppedThenDrawnInOnePass) {
  // The z order of 5 must have no effect: without layers everything is handled in a single pass,
  // and the shots get -1 in place of a layer number.
  AddChara("c", 0, 5);
  cItem& item = ItemList.emplace_back();
  item.m_bOnScreen = 1;
  steps_.Name(item, "i");
  cItem& hidden = ItemList.emplace_back();
  hidden.m_bOnScreen = 1;
  hidden.m_Def.hidden = 1;
  // Neither this item off the screen nor the hidden one above may appear in the log; they are left
  // out of the step before drawing as well as of the drawing.
  cItem& away = ItemList.emplace_back();
  away.m_bOnScreen = 0;
  // The second argument reaches DrawScreenColor as its number, 0 here and 1 in the layer test
  // below.
  scene().Render(1, 0, 1, 1);
  EXPECT_EQ(steps_.log,
            (Log{// The step before drawing,
                 "StepBackgroundScroll", "StepPictures 0 1", "StepHeroLook 0", "StepItemLook i", "StepCharaLook c",
                 "StepShots -1", "StepRangeGuides", "StepPictures 1 1", "StepEffects 0", "StepMessages 0",
                 // then the drawing in the same order,
                 "DrawBackgrounds 0", "DrawPictures 0", "DrawBlockLayer 0", "DrawHero", "DrawItem i", "DrawChara c",
                 "DrawShots -1", "DrawBlockLayer 1", "DrawBackgrounds 1", "DrawRangeGuides", "DrawSight hero",
                 "DrawPictures 1", "DrawEffects", "DrawMessages",
                 // then the finished frame's own steps.
                 "RunScreenEffect 0", "DrawStatusBar", "DrawTimeLimit 1", "DrawCaption", "AnimateFlashColors",
                 "DrawScreenColor 0"}));
}

TEST_F(PlayFrameTest, WithZLayersEachLayerDrawsTheHeroItemsCharactersAndShotsOfItsOwn) {
  Stage.UseZOrder = 1;
  hero().m_Def.zOrder = 2;
  // Added in the reverse of their layer order, so the expected log shows that the layer decides
  // and not the place in the list.
  AddChara("c2", 0, 2);
  AddChara("c0", 0, 0);
  cItem& item = ItemList.emplace_back();
  item.m_bOnScreen = 1;
  steps_.Name(item, "i");
  scene().Render(0, 1, 0, 0);
  // Within a layer the order is hero, items, characters, shots. Layer 0 has the item and c0, layer
  // 2 the hero and c2, and the shots are still handled in all eight layers, 0 to 7, even where
  // nothing else stands.
  EXPECT_EQ(Between("StepPictures 0 0", "StepRangeGuides"),
            (Log{"StepPictures 0 0", "StepItemLook i", "StepCharaLook c0", "StepShots 0", "StepShots 1",
                 "StepHeroLook 1", "StepCharaLook c2", "StepShots 2", "StepShots 3", "StepShots 4", "StepShots 5",
                 "StepShots 6", "StepShots 7"}));
  EXPECT_EQ(Between("DrawBlockLayer 0", "DrawBlockLayer 1"),
            (Log{"DrawBlockLayer 0", "DrawItem i", "DrawChara c0", "DrawShots 0", "DrawShots 1", "DrawHero",
                 "DrawChara c2", "DrawShots 2", "DrawShots 3", "DrawShots 4", "DrawShots 5", "DrawShots 6",
                 "DrawShots 7"}));
  EXPECT_EQ(steps_.log.back(), "DrawScreenColor 1");
  EXPECT_TRUE(steps_.Starting("DrawCaption").empty());
  EXPECT_EQ(steps_.Starting("DrawTimeLimit"), (Log{"DrawTimeLimit 0"}));
}

// A character whose defeat display ends leaves play in the step before
// drawing, so the steps after it no longer find it, yet its last picture is
// still drawn where it stood among the others, in its own layer.
TEST_F(PlayFrameTest, ACharacterWhoseDefeatDisplayEndsLeavesBeforeTheDrawingButIsDrawnInItsPlace) {
  Stage.UseZOrder = 1;
  cChara& first = AddChara("a", 0, 1);
  cChara& leaving = AddChara("c", 0, 1);
  // A second character ends right behind the first, so the walk has to cope with two removals in a
  // row and still reach b.
  cChara& after = AddChara("d", 0, 1);
  AddChara("b", 0, 1);
  steps_.Script("StepCharaLook c", {1});
  steps_.Script("StepCharaLook d", {1});
  bool foundLeaving = true;
  // StepMessages is the last step before the drawing, so the list is examined between the two
  // halves of Render. The flag starts as true, so the test also fails if the hook never runs.
  steps_.OnStep("StepMessages 0", [&] { foundLeaving = InList(leaving) || InList(after); });
  scene().Render(1, 0, 1, 1);
  EXPECT_FALSE(foundLeaving);
  EXPECT_EQ(Between("DrawShots 0", "DrawShots 2"),
            (Log{"DrawShots 0", "DrawChara a", "DrawChara c", "DrawChara d", "DrawChara b", "DrawShots 1"}));
  EXPECT_FALSE(InList(leaving));
  EXPECT_FALSE(InList(after));
  EXPECT_TRUE(InList(first));
}

// `state` is the scene's state while Render is called and `hides` the system switch. The stage
// disappears only when the switch is on and the state is the pause menu itself.
struct HideCase {
  const char* name;
  int32_t playing;
  int32_t state;
  int32_t hides;
  bool onlyBackgrounds;
};

class PauseHidingTest : public PlayFrameTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(PauseHidingTest, ThePauseMenuMayHideTheStageBehindItsBackgrounds) {
  const HideCase& c = GetParam();
  SystemData.bPauseHidesStage = c.hides;
  scene().m_nState = c.state;
  scene().Render(c.playing, 1, 0, 1);
  if (c.onlyBackgrounds) {
    // With the stage hidden no Step entry may appear either: nothing is advanced, and only the two
    // background layers and the screen colour are drawn.
    EXPECT_EQ(steps_.log, (Log{"DrawBackgrounds 0", "DrawBackgrounds 1", "DrawScreenColor 1"}));
  } else {
    EXPECT_EQ(steps_.log.back(), "DrawScreenColor 1");
    EXPECT_GT(steps_.log.size(), 3u);
  }
  EXPECT_EQ(steps_.Starting("StepBackgroundScroll").size(), c.state == kPlayPauseMenu ? 0u : 1u)
      << "the backgrounds stand still under the pause menu";
}

INSTANTIATE_TEST_SUITE_P(Pause, PauseHidingTest,
                         ::testing::Values(HideCase{"Hidden", 0, kPlayPauseMenu, 1, true},
                                           HideCase{"SwitchOff", 0, kPlayPauseMenu, 0, false},
                                           HideCase{"PauseThreadOfAnotherState", 0, kPlayResult, 1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- The shot sheets

TEST_F(PlayFrameTest, ShotSheetsAreRebuiltWithAMarginWhenTheirPicturesWereLost) {
  UseTestPalette();
  // Sheets 20 and 21 are the red sources; 63 and 64 are twice as wide and high. A cell of 16
  // pixels thus gets one of 32, with a margin of 8 on every side.
  for (int32_t n : {20, 21}) {
    ASSERT_TRUE(DDCreateSurface(&PictureSD[n], 128, 480, 1, 0, 0, 0, 0));
    DDClear(&PictureSD[n], testutil::kRed);
  }
  for (int32_t n : {63, 64}) {
    ASSERT_TRUE(DDCreateSurface(&PictureSD[n], 256, 960, 1, 0, 0, 0, 0));
    DDClear(&PictureSD[n], testutil::kBlue);
  }
  // Only one of the two padded sheets is marked as lost, yet both must hold the rebuilt picture
  // afterwards.
  PictureSD[64].bLost = 1;
  scene().Render(1, 0, 0, 0);
  EXPECT_EQ(PictureSD[63].bLost, 0);
  EXPECT_EQ(PictureSD[64].bLost, 0);
  const auto colourAt = [](DDSURFACEDATA& sd, int x, int y) {
    // Drops the alpha byte, so the results compare with plain red, green and blue values.
    return PixelToArgb(testutil::Memory(sd).Format(), testutil::Memory(sd).Pixel(x, y)) & 0xFFFFFF;
  };
  for (DDSURFACEDATA* padded : {&PictureSD[63], &PictureSD[64]}) {
    // Cell (3, 29): the right cell of pair 1 in the last row.
    EXPECT_EQ(colourAt(*padded, 64 + 40, 32 * 29 + 8), 0xFF0000u);
    // The cell begins at x = 3 * 32 = 96 and its picture at 96 + 8 = 104, which is 64 + 40. Offset
    // 15 is the last red pixel; offset 16 and the pixel at 64 + 39 lie in the margin.
    EXPECT_EQ(colourAt(*padded, 64 + 40 + 15, 32 * 29 + 8 + 15), 0xFF0000u);
    EXPECT_NE(colourAt(*padded, 64 + 40 + 16, 32 * 29 + 8), 0xFF0000u) << "the margin stays empty";
    EXPECT_NE(colourAt(*padded, 64 + 39, 32 * 29 + 8), 0xFF0000u);
    // The corner lies in a margin where no source pixel is copied, so the blue from the setup
    // would still be there if the sheet had not been cleared first.
    EXPECT_NE(colourAt(*padded, 0, 0), 0x0000FFu) << "the sheet was cleared";
  }
  // The test created these four surfaces in the shared picture table itself, so it also releases
  // them.
  for (int32_t n : {20, 21, 63, 64}) DDReleaseSurface(&PictureSD[n]);
}

}  // namespace
