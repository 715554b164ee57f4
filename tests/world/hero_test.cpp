/*
 * Checks a hero's setup, boxes, camera, movement, flow update and jump by setting its fields and
 * the global Stage, then calling its methods and reading the result. Stage sizes must be in place
 * before Setup or ChangeFlyMode, which build the boxes from them. The jump is tested in two ways:
 * called directly, one sub-step a call, with the floor, the current flow run and the button put in
 * by hand, and through whole frames in which flows, movement, gravity and block collision hand the
 * hero's speed and contacts on. The global block map is cleared after each jump test.
 */
#include "world/hero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/stage.h"
#include "data/system_data.h"
#include "flow/command_table.h"
#include "flow/flow_test_util.h"
#include "input/input_state.h"
#include "sound/sound_request_recorder.h"
#include "world/block_map.h"
#include "world/block_world.h"

namespace {

using testutil::BoxValues;
using testutil::Collision;
using testutil::Current;

// A hero fixture with two sub-steps a frame and the stage's hero sizes of
// the tests: walking 20 x 30 on the feet, flying 24 x 24 centred; body box
// 16 x 28 on the feet (flying 20 x 20); the shot box 12 x 16, the item box
// 30 x 30 and the shot hit box 8 x 8.
class HeroTest : public testutil::FlowTest {
 protected:
  HeroTest() {
    Stage.SetHitLevel(2);
    Stage.HeroBlockW = 20;
    Stage.HeroBlockH = 30;
    Stage.HeroBlockAlign = 1;
    Stage.HeroFlyBlockW = 24;
    Stage.HeroFlyBlockH = 24;
    Stage.HeroFlyBlockAlign = 0;
    Stage.HeroCharaW = 16;
    Stage.HeroCharaH = 28;
    Stage.HeroCharaAlign = 1;
    Stage.HeroFlyCharaW = 20;
    Stage.HeroFlyCharaH = 20;
    Stage.HeroFlyCharaAlign = 0;
    Stage.HeroShotW = 12;
    Stage.HeroShotH = 16;
    Stage.HeroItemW = 30;
    Stage.HeroItemH = 30;
    Stage.HeroShotHitW = 8;
    Stage.HeroShotHitH = 8;
    Player.resize(1);
  }

  // Sets up the one hero anew and returns it. References from earlier calls name the same object,
  // so checks on an earlier setup must come before the next call.
  cHero& Make(const cCharaDef& def = Hero()) {
    cHero& hero = Player[0];
    hero.Setup(3, def, 400, 300);
    return hero;
  }
  static cCharaDef Hero() {
    cCharaDef def;
    def.controller = 0;
    return def;
  }
};

TEST_F(HeroTest, SetupStartsTheHeroWalkingFacingAsItsDefinitionSays) {
  cCharaDef def = Hero();
  def.initialFacing = 0;
  def.giantFactor = 0;
  def.flows = {Flow(kTriggerAlways, {Command(1, 5)})};
  cHero& hero = Make(def);
  // Centred across and standing on the feet of a 32 x 32 picture: (32 - 20) / 2 = 6 and 32 - 30 =
  // 2.
  EXPECT_EQ(Collision(hero), (BoxValues{6, 2, 20, 30}));
  EXPECT_EQ(Current(hero.m_HitA), (BoxValues{2, 2, 16, 28}));
  // The shot and item boxes are centred on the picture's middle, 16, 16, then made relative to the
  // collision box by taking off its offset 6, 2. The 30 x 30 item box is wider than the collision
  // box, so its offsets come out as -5 and -1.
  EXPECT_EQ(Current(hero.m_HitB), (BoxValues{16 - 6 - 6, 16 - 8 - 2, 12, 16}));
  EXPECT_EQ(Current(hero.m_HitC), (BoxValues{16 - 15 - 6, 16 - 15 - 2, 30, 30}));
  EXPECT_EQ(hero.m_nFacing, 0);
  EXPECT_EQ(hero.m_nPrevFacing, 0);
  EXPECT_EQ(hero.m_Def.giantFactor, 1) << "a giant factor of 0 is 1";
  EXPECT_EQ(hero.m_pInput, &PadInput[0]);
  EXPECT_EQ(hero.m_bJumpReady, 1);
  EXPECT_EQ(hero.m_dSpecialDecelBase, 2.0);
  EXPECT_EQ(hero.m_nCrushGrace, 0);
  EXPECT_EQ(hero.m_Areas.size(), 4u);
  EXPECT_EQ(hero.m_FlowRuns.size(), 1u);

  def.flying = 2;
  def.giantFactor = 2;
  cHero& flyer = Make(def);
  EXPECT_EQ(flyer.m_bFlying, 1);
  EXPECT_EQ(Collision(flyer), (BoxValues{8, 8, 48, 48})) << "the flying size, grown";
  EXPECT_EQ(Current(flyer.m_HitA), (BoxValues{4, 4, 40, 40}));
  EXPECT_EQ(flyer.m_nCrushGrace, 2);
}

TEST_F(HeroTest, ChangingTheFlyingModeRebuildsTheBoxesAndStopsAHeroThatLands) {
  cCharaDef def = Hero();
  def.giantFactor = 2;
  def.hitBoxMode = 1;
  cHero& hero = Make(def);
  EXPECT_EQ(Current(hero.m_HitA), (BoxValues{2 * 4, 2 * 6, 24, 32})) << "the shot box";
  hero.m_nCrushGrace = 0;
  // The first argument is the new mode and the second says whether the giant factor applies. Going
  // from walking to walking leaves the grace at the 0 set above.
  hero.ChangeFlyMode(0, 1);
  EXPECT_EQ(hero.m_nCrushGrace, 0) << "no change of state";

  hero.ChangeFlyMode(1, 0);
  EXPECT_EQ(hero.m_nCrushGrace, 2);
  EXPECT_EQ(hero.m_Def.flying, 1);
  EXPECT_EQ(Collision(hero), (BoxValues{4, 4, 24, 24})) << "not grown";
  EXPECT_EQ(Current(hero.m_HitB), (BoxValues{16 - 6 - 4, 16 - 8 - 4, 12, 16}));
  hero.m_dVX = hero.m_dVY = hero.m_dAccelX = hero.m_dAccelY = 3;
  // Mode 1 to mode 2 is still flying, so nothing stops, but the second argument brings the growth
  // back and the boxes double.
  hero.ChangeFlyMode(2, 1);
  EXPECT_EQ(hero.m_dVX + hero.m_dAccelY, 6) << "flying on keeps the speeds";
  EXPECT_EQ(Collision(hero), (BoxValues{8, 8, 48, 48}));
  EXPECT_EQ(hero.m_nPicWidth, 64);
  EXPECT_EQ(Current(hero.m_HitC), (BoxValues{2 * (16 - 15 - 4), 2 * (16 - 15 - 4), 60, 60}));
  hero.ChangeFlyMode(0, 1);
  EXPECT_EQ(hero.m_dVX + hero.m_dVY + hero.m_dAccelX + hero.m_dAccelY, 0) << "landing stops the hero";
}

TEST_F(HeroTest, OverlaysAreListedLargestFirstInTheirPaletteColours) {
  Stage.HeroBodyShow = 1;
  Stage.HeroBodyColor = 1;
  Stage.HeroItemBoxShow = 2;
  Stage.HeroItemBoxColor = 7;
  Stage.HeroCharaBoxColor = 9;  // beyond the eight colours: wraps
  // A negative colour wraps too, from -1 to 7. A colour's palette entries start at 208 + 4 x
  // colour, so 9 and 1 give 212, and -1 and 7 give 236.
  Stage.HeroShotBoxColor = -1;
  cHero& hero = Make();
  std::vector<int32_t> types;
  for (const cHeroArea& area : hero.m_Areas) types.push_back(area.type);
  EXPECT_EQ(types, (std::vector<int32_t>{2, 0, 1, 3})) << "30 x 30, 20 x 30, 16 x 28, 12 x 16";
  EXPECT_EQ(hero.m_Areas[0].mode, 2);
  EXPECT_EQ(hero.m_Areas[0].palette, 236);
  EXPECT_EQ(hero.m_Areas[1].palette, 212);
  EXPECT_EQ(hero.m_Areas[2].palette, 212);
  EXPECT_EQ(hero.m_Areas[3].palette, 236);
  EXPECT_EQ(hero.m_Areas[1].width * hero.m_Areas[1].height, 20 * 30);
}

TEST_F(HeroTest, TheCameraCentresTheHeroWithinTheScrollLimits) {
  cCharaDef def = Hero();
  cHero& hero = Make(def);
  cScrollAxis& axisX = field_.m_ScrollX;
  cScrollAxis& axisY = field_.m_ScrollY;
  axisX.m_nMin = 320;
  axisX.m_nMax = 4000;
  axisY.m_nMin = 320;
  axisY.m_nMax = 3000;
  hero.m_Box.x1 = 1000;
  Stage.HeroBlockW = 24;
  hero.ChangeFlyMode(0, 0);
  hero.OnMoveX();
  EXPECT_EQ(axisX.m_dPos, 692) << "1000 - (320 - 12)";
  const struct {
    double x;
    double scroll;
  } cases[] = {{400.5, 320}, {3900, 4000 - 640}, {3351.5, 3043.5}};
  // The camera would stand at 92.5, 3592 and 3043.5. The first is raised to the minimum 320; the
  // second is cut to 3360, since the maximum bounds the screen's right edge and the position is
  // its left.
  for (const auto& c : cases) {
    hero.m_Box.x1 = c.x;
    hero.OnMoveX();
    EXPECT_EQ(axisX.m_dPos, c.scroll) << c.x;
  }
  hero.m_Box.y1 = 1000.25;
  hero.OnMoveY();
  EXPECT_EQ(axisY.m_dPos, 1000.25 - (240 - 15));
  hero.m_Box.y1 = 2900;
  hero.OnMoveY();
  EXPECT_EQ(axisY.m_dPos, 3000 - 480);

  // The screen scrolling by itself leaves the camera alone.
  axisX.m_dAutoSpeed = 1;
  hero.m_Box.x1 = 1000;
  hero.OnMoveX();
  EXPECT_EQ(axisX.m_dPos, 3043.5) << "unchanged";
  axisX.m_bAtLimit = 1;
  hero.OnMoveX();
  EXPECT_EQ(axisX.m_dPos, 692) << "a scroll stopped at its limit follows again";
}

TEST_F(HeroTest, TheScreenBoxTruncatesApartWhileTheScreenScrolls) {
  cHero& hero = Make();
  field_.m_ScrollX.m_dPos = 50.6;
  field_.m_ScrollY.m_dPos = 20.5;
  hero.m_Box.x1 = 100.2;
  hero.m_Box.y1 = 40.25;
  hero.UpdateScreenRect();
  // The difference is truncated once: 100.2 - 50.6 = 49.6 gives 49. While the screen scrolls by
  // itself both positions are truncated first, 100 - 50 = 50, which can differ by a pixel.
  EXPECT_EQ(hero.m_rcScreen, (cScreenRect{49 - 6, 19 - 2, 49 - 6 + 31, 19 - 2 + 31}));
  field_.m_ScrollX.m_dAutoSpeed = 1;
  field_.m_ScrollY.m_dAutoSpeed = 1;
  hero.UpdateScreenRect();
  EXPECT_EQ(hero.m_rcScreen.left, 100 - 50 - 6);
  EXPECT_EQ(hero.m_rcScreen.top, 40 - 20 - 2);
}

TEST_F(HeroTest, MovesKnockBackSlidingBlocksAndFallingOut) {
  cHero& hero = Make();
  hero.m_Box.x1 = hero.m_Box.y1 = 5000;
  hero.m_dVX = 100;
  EXPECT_EQ(hero.MoveX(), 0);
  EXPECT_EQ(hero.m_Box.x1, 5000 + Stage.MaxSpeedPerStep) << "cut to the speed limit";

  // A sliding block of strength s changes the slide by
  // (4 / N) / N / 60 x (s - 1) per sub-step, after the deceleration.
  const double d = 2.0 / 2 / 60;
  hero.m_dDecel = 0.125;
  hero.m_bDecelX = 1;
  hero.m_nSpecialKind = 3;
  hero.m_nSpecialSteps = 5;
  const struct {
    double slide;
    double strength;
    double expected;
  } cases[] = {{1, 0.5, 0.875 - d * 0.5}, {1, 2, 0.875 + d}, {-1, 2, -0.875 - d}, {0.1, 0.5, 0}, {-0.1, 0.5, 0}};
  // With the slide at 1 the deceleration leaves 0.875, then strength 0.5 takes off d x 0.5 and
  // strength 2 adds d. A slide to the left mirrors this. A slide of 0.1 is less than the
  // deceleration of 0.125, so it ends at 0 instead of turning round, and the block does not start
  // it again.
  for (const auto& c : cases) {
    hero.m_dSpecialStrength = c.strength;
    hero.m_dAccelX = c.slide;
    hero.m_dVX = 0;
    hero.MoveX();
    EXPECT_DOUBLE_EQ(hero.m_dAccelX, c.expected) << c.slide << " at " << c.strength;
    EXPECT_DOUBLE_EQ(hero.m_dVX, c.expected);
  }
  hero.m_nSpecialSteps = 0;
  hero.m_dAccelX = 1;
  hero.MoveX();
  EXPECT_EQ(hero.m_dAccelX, 0.875) << "the effect has run out";
  // Knockback takes the place of the slide: the speed is -2 alone, and the slide is neither added
  // nor slowed.
  hero.m_dKnockX = -2;
  hero.m_dVX = 0;
  hero.MoveX();
  EXPECT_EQ(hero.m_dVX, -2);
  EXPECT_EQ(hero.m_dAccelX, 0.875);

  hero.m_Box.y1 = 9680;
  hero.m_dVY = 1;
  EXPECT_EQ(hero.MoveY(), kMoveFellOut) << "below the stage";
  hero.m_Box.y1 = 9980;
  hero.m_dVY = 5;
  EXPECT_EQ(hero.MoveY(), kMoveFellOut) << "at the map's bottom";
}

TEST_F(HeroTest, TheFlowUpdateAppliesQueuedFlowChangesAndReArmsAJumpNoCommandHandled) {
  cHero& hero = Make();
  // Two queued additions of one flow each.
  cFlowCmd add;
  add.kind = kItemCmdChangeFlows;
  add.parameters = {0, 0};
  add.flows.resize(1);
  add.flows[0].commands.resize(1);
  hero.m_QueuedFlowChanges = {add, add};
  const size_t flowsBefore = hero.m_FlowRuns.size();
  // The state of a jump that was used up. No jump command runs here, so the update itself must
  // clear the hold and make the jump ready.
  hero.m_nJumpHold = 4;
  hero.m_bJumpReady = 0;
  hero.m_bCeilingBumped = 1;
  EXPECT_EQ(hero.RunFlows(0), 0);
  EXPECT_TRUE(hero.m_QueuedFlowChanges.empty());
  EXPECT_EQ(hero.m_FlowRuns.size(), flowsBefore + 2);
  EXPECT_EQ(hero.m_nJumpHold, 0);
  EXPECT_EQ(hero.m_bJumpReady, 1);
  EXPECT_EQ(hero.m_bCeilingBumped, 0);

  // Compat214: a flyer moves with the scrolling screen, synced or not; a
  // walker never.
  field_.m_ScrollX.m_dAutoSpeed = 2;
  SystemData.Compat214 = 1;
  hero.m_bScrollSync = 1;
  hero.RunFlows(0);
  EXPECT_EQ(hero.m_dVX, 0);
  hero.m_bScrollSync = 0;
  hero.ChangeFlyMode(1, 0);
  hero.RunFlows(0);
  EXPECT_EQ(hero.m_dVX, 2);
  SystemData.Compat214 = 0;
  hero.RunFlows(0);
  EXPECT_EQ(hero.m_dVX, 0);
}

// The jump command on a hero standing on a floor block, called once per
// sub-step as the flow runner does.
class HeroJumpTest : public HeroTest {
 protected:
  // One solid block in a 4 x 4 stage. Tests put its cell into m_nCellUnder to stand the hero on
  // it; no collision is run in this fixture.
  HeroJumpTest() {
    cStage stage;
    stage.Width = 4;
    stage.Height = 4;
    cBlockDef floor;
    floor.posX = 1;
    floor.posY = 3;
    floor.hitType = kHitSolid;
    stage.PlacedBlocks.push_back(floor);
    BlockMap.Build(stage);
    floorCell_ = BlockMap.CellOfBlock(1, 3);
  }
  ~HeroJumpTest() override { BlockMap.Clear(); }

  // The hero with a flow of one jump command of height `mode`, lasting
  // `duration` sub-steps, with a key condition on button 1 when `withKey`.
  cFlowCmdRun& Prepare(int32_t mode, int32_t duration, bool withKey) {
    cFlow flow = Flow(kTriggerAlways, {Command(kCmdJump, 10)});
    flow.commands[0].parameters[0] = mode;
    flow.commands[0].sound = 3;
    if (withKey) {
      cKeyCond key;
      key.keys[11] = 1;
      key.anyHold = 1;
      flow.keyConditions = {key};
    }
    cCharaDef def = Hero();
    def.flows = {flow};
    hero_ = &Make(def);
    hero_->m_bAirborne = 0;
    hero_->m_nCellUnder = floorCell_;
    cFlowRun& run = hero_->m_FlowRuns[0];
    // Jump is called here without the flow runner, so the test itself sets the current flow run,
    // where the key conditions are, and the sub-step number.
    field_.m_pCurFlowRun = &run;
    field_.m_nSubStep = 1;
    cFlowCmdRun& entry = run.m_Cmds[0];
    // The entry takes the given duration in place of the command's own 10, and a fixed speed in
    // place of one worked out from a height. Up is negative.
    entry.m_nDuration = duration;
    entry.m_nRemain = duration;
    entry.m_dSpeed = -6;
    return entry;
  }
  // One sub-step of the jump command; `held` is button 1.
  void Step(cFlowCmdRun& entry, bool held = false) {
    Hold(0, held ? 1 : 0, 1);
    // Jump does nothing while this flag is set, and a jump sets it, so it is cleared before each
    // call.
    hero_->m_bJumpHandled = 0;
    hero_->Jump(entry);
  }
  // The hero leaves the floor.
  void TakeOff() { hero_->m_nCellUnder = kNoCell; }

  cHero* hero_ = nullptr;
  int32_t floorCell_ = kNoCell;
  testutil::SoundRequestRecorder sounds_;
};

TEST_F(HeroJumpTest, AFixedJumpRisesForTheWholeCommand) {
  cFlowCmdRun& entry = Prepare(kJumpFixed, 6, false);
  Step(entry);
  EXPECT_EQ(hero_->m_dVY, -6);
  EXPECT_EQ(hero_->m_bJumping + entry.m_bStarted + hero_->m_bJumpHandled, 3);
  EXPECT_EQ(sounds_.Take(), (std::vector<int64_t>{3 + 16}));
  TakeOff();
  // Sub-steps 2 to 5 of the 6. The sixth brings the hold up to the duration and locks the jump.
  for (int i = 2; i < 6; ++i) Step(entry);
  EXPECT_EQ(hero_->m_bJumpLocked, 0);
  Step(entry);
  EXPECT_EQ(hero_->m_nJumpHold, 6);
  EXPECT_EQ(hero_->m_bJumpLocked, 1) << "full height";
  EXPECT_EQ(hero_->m_bJumpReady, 0);
  EXPECT_EQ(hero_->m_dVY, -6) << "never cut";
  EXPECT_TRUE(sounds_.Take().empty());
}

TEST_F(HeroJumpTest, ReleasingTheKeyEarlyCutsTheRise) {
  cFlowCmdRun& entry = Prepare(kJumpHeld, 60, true);
  Step(entry, true);
  EXPECT_EQ(hero_->m_dVY, -6);
  TakeOff();
  Step(entry, true);
  Step(entry, true);
  // Letting go on the way up scales the speed once, -6 x 0.3 = -1.8, and locks the jump, so
  // pressing again below cannot raise it.
  Step(entry, false);
  EXPECT_DOUBLE_EQ(hero_->m_dVY, -6 * 0.3);
  EXPECT_EQ(hero_->m_bJumpLocked, 1);
  EXPECT_EQ(hero_->m_nJumpHold, 0);
  EXPECT_EQ(hero_->m_bJumpReady, 1);
  Step(entry, true);
  EXPECT_DOUBLE_EQ(hero_->m_dVY, -6 * 0.3) << "a locked jump rises no further";
}

TEST_F(HeroJumpTest, HeldHeightsNeedAKeyConditionAndAKeyPressedThisFrame) {
  for (int32_t mode : {kJumpHeld, kJumpBySpeed}) {
    cFlowCmdRun& entry = Prepare(mode, 60, false);
    for (int i = 0; i < 5; ++i) Step(entry, true);
    EXPECT_EQ(hero_->m_dVY, 0) << "never held without key conditions, mode " << mode;
    EXPECT_EQ(entry.m_bStarted, 0);
  }
  cFlowCmdRun& entry = Prepare(kJumpHeld, 60, true);
  hero_->m_bNoJump = 1;
  Step(entry, true);
  EXPECT_EQ(hero_->m_dVY, 0) << "a block that forbids jumping";
  hero_->m_bNoJump = 0;
  // The key stays down through three airborne sub-steps, so on the ground it is an old press and
  // starts nothing.
  hero_->m_bAirborne = 1;
  for (int i = 0; i < 3; ++i) Step(entry, true);
  hero_->m_bAirborne = 0;
  Step(entry, true);
  EXPECT_EQ(hero_->m_dVY, 0) << "a key held since before the landing frame";
}

TEST_F(HeroJumpTest, TheHeightBySpeedScalesBetweenTheThresholds) {
  // Upper speed 40 (2 pixels per sub-step) for 8 half blocks, lower speed 10
  // (0.5) for 2; between them 2 + 6 x v / 2.
  const struct {
    double slide;
    int32_t height;
  } cases[] = {{3, 8}, {2, 8}, {1, 5}, {-1, 5}, {0.6, 3}, {0.5, 2}, {0, 2}};
  // Speed 1 gives 2 + 6 x 1 / 2 = 5 and 0.6 gives 3.8, truncated to 3. The direction does not
  // matter, 3 is capped at the upper height, and at 0.5 or less the lower height 2 holds.
  for (const auto& c : cases) {
    cFlowCmdRun& entry = Prepare(kJumpBySpeed, 60, true);
    cFlowCmd& command = *entry.m_pCmd;
    command.parameters = {2, 40, 8, 10, 2};
    hero_->m_dAccelX = c.slide;
    Step(entry, true);
    EXPECT_DOUBLE_EQ(entry.m_dSpeed, hero_->JumpSpeed(c.height * 16.0)) << c.slide;
    EXPECT_DOUBLE_EQ(hero_->m_dVY, entry.m_dSpeed);
  }
}

TEST_F(HeroJumpTest, FromAPlatformTheJumpStartsInTheFramesLastSubStepAndStronger) {
  cFlowCmdRun& entry = Prepare(kJumpFixed, 60, false);
  hero_->m_bRiding = 1;
  Step(entry);
  // Sub-step 1 of 2: the jump waits, with the entry not started, so the next sub-step can begin
  // it.
  EXPECT_EQ(hero_->m_dVY, 0);
  EXPECT_EQ(entry.m_bStarted, 0);
  field_.m_nSubStep = 2;
  Step(entry);
  EXPECT_EQ(hero_->m_dVY, -6 * static_cast<double>(1.02f));
  EXPECT_EQ(hero_->m_bRiding, 0);
  EXPECT_EQ(entry.m_bStarted, 1);
  EXPECT_EQ(sounds_.Take().size(), 1u);
}

TEST_F(HeroJumpTest, LandingReArmsAJumpWithoutKeysAndEndsOneWithAReleasedKey) {
  cFlowCmdRun& entry = Prepare(kJumpFixed, 60, false);
  Step(entry);
  TakeOff();
  Step(entry);
  // Falling with the floor under the hero makes the command startable again, but this call does
  // not jump yet: the handled flag stays 0.
  hero_->m_dVY = 2;  // falling back
  hero_->m_nCellUnder = floorCell_;
  Step(entry);
  EXPECT_EQ(entry.m_bStarted, 0) << "the command may jump again";
  EXPECT_EQ(hero_->m_nJumpHold, 0);
  EXPECT_EQ(hero_->m_bJumpHandled, 0);
  hero_->m_bJumpLocked = 0;  // landed
  hero_->m_dVY = 0;
  Step(entry);
  EXPECT_EQ(hero_->m_dVY, -6) << "jumps again";

  cFlowCmdRun& keyed = Prepare(kJumpHeld, 60, true);
  Step(keyed, true);
  EXPECT_EQ(keyed.m_nRemain, 60);
  hero_->m_dVY = 0;
  Step(keyed, false);
  EXPECT_EQ(keyed.m_nRemain, 0) << "on the ground with the key up the command ends";
}

// Every new run of the jump command may jump again, also after a run that
// jumped from a platform and ended before the hero came down.
TEST_F(HeroJumpTest, EveryNewRunOfTheCommandMayJumpAgain) {
  cFlowCmdRun& entry = Prepare(kJumpFixed, 60, false);
  hero_->m_bRiding = 1;
  field_.m_nSubStep = 2;
  Step(entry);
  ASSERT_EQ(entry.m_bStarted, 1);
  TakeOff();
  // The landing is put in by hand and leaves m_bStarted at 1, so the Reset below must be what
  // allows the second jump.
  hero_->m_dVY = 0;
  hero_->m_bJumpLocked = 0;
  hero_->m_bJumping = 0;
  hero_->m_bRiding = 1;  // landed on the platform again
  entry.Reset(*hero_, hero_->m_FlowRuns[0]);
  Step(entry);
  EXPECT_EQ(hero_->m_dVY, -6 * static_cast<double>(1.02f));
  EXPECT_EQ(sounds_.Take().size(), 2u);
}

// The hero on a floor, with a flow that jumps 4 half blocks high while
// button 1 is down; each frame runs its flows, moves and block collision
// sub-step by sub-step as the play frame does.
class HeroJumpPlayTest : public HeroTest {
 protected:
  HeroJumpPlayTest() {
    testutil::DrawBlockMap({"........", "........", "........", "........", "........", "########"});
    Stage.Gravity = 0.4;
    Stage.SetHitLevel(2);
    // This action makes the recorder run the hero's real jump when the flow runner reaches the
    // command.
    recorder().actions[kCmdJump] = [](cGameObj& object, cFlowCmdRun& entry) { object.Jump(entry); };
    cFlowCmd jump = Command(kCmdJump);
    jump.parameters[0] = kJumpHeld;
    jump.parameters[2] = 4;
    jump.sound = 3;
    cFlow flow = Flow(kTriggerAlways, {jump});
    cKeyCond key;
    key.keys[11] = 1;
    key.anyHold = 1;
    flow.keyConditions = {key};
    cCharaDef def = Hero();
    def.flows = {flow};
    hero_ = &Make(def);
    hero_->m_Box.x1 = testutil::Px(3);
    // The 30-pixel hero starts with its feet 10 pixels above the floor and falls onto it; its
    // resting height after 30 frames is the zero from which rises are measured.
    hero_->m_Box.y1 = testutil::Px(5) - 40;
    hero_->OnMoveX();
    hero_->OnMoveY();
    Play(false, 30);
    ground_ = hero_->m_Box.y1;
  }
  ~HeroJumpPlayTest() override { BlockMap.Clear(); }

  // `frames` frames with button 1 `held`; the highest the hero rose above
  // the floor in them, in pixels.
  double Play(bool held, int frames) {
    double top = hero_->m_Box.y1;
    for (int frame = 0; frame < frames; ++frame) {
      Hold(0, held ? 1 : 0, 1);
      // Latches are cleared once a frame, contacts once a sub-step. The flows set the speeds that
      // the moves use, and each collision follows its own move, so that X is settled before
      // gravity and Y.
      hero_->ResetFlowLatches();
      for (int32_t subStep = 1; subStep <= Stage.SubStepsPerFrame; ++subStep) {
        field_.m_nSubStep = subStep;
        hero_->ClearContacts();
        hero_->Trigger(kTriggerAlways);
        hero_->RunFlows(0);
        hero_->MoveX();
        field_.BlockCollideX(*hero_);
        hero_->ApplyGravity();
        hero_->MoveY();
        field_.BlockCollideY(*hero_);
        top = std::min(top, hero_->m_Box.y1);
      }
    }
    return ground_ - top;
  }
  // Button 1 down for `frames` frames, then up for a second.
  double Press(int frames) {
    const double rise = Play(true, frames);
    // A tapped jump may peak after the button is up, so the higher of the two stretches counts.
    return std::max(rise, Play(false, 60));
  }

  cHero* hero_ = nullptr;
  double ground_ = 0;
  testutil::SoundRequestRecorder sounds_;
};

TEST_F(HeroJumpPlayTest, EveryPressJumpsAgainAfterLanding) {
  const struct {
    const char* name;
    int frames;
    double leastRise;
  } cases[] = {{"tapped", 3, 8}, {"held past the jump's steps", 40, 50}};
  // Four half blocks are 64 pixels, so a held press must come near the full height, while a tap,
  // cut early, need just leave the floor clearly.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> rises;
    for (int jump = 0; jump < 3; ++jump) rises.push_back(Press(c.frames));
    for (const double rise : rises) EXPECT_GT(rise, c.leastRise);
    // One sound a jump: three mean that a long hold does not jump a second time.
    EXPECT_EQ(sounds_.Take().size(), 3u);
  }
}

TEST_F(HeroJumpTest, AFlyingHeroOrOneAlreadyHandledDoesNotJump) {
  cFlowCmdRun& entry = Prepare(kJumpFixed, 60, false);
  hero_->ChangeFlyMode(1, 0);
  Step(entry);
  EXPECT_EQ(hero_->m_dVY, 0);
  hero_->ChangeFlyMode(0, 0);
  hero_->m_bJumpHandled = 1;
  // Called directly, because Step would clear the flag just set.
  hero_->Jump(entry);
  EXPECT_EQ(hero_->m_dVY, 0);
}

}  // namespace
