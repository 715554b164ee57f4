/*
 * Checks how a character is set up, activated, run and moved by calling those steps one by one
 * instead of playing whole frames. Setup fixes the position box and the two hit boxes; the tests
 * then change the state by hand and call CheckActivationRange before CheckActive, RunFlows for the
 * command pass, and MoveX and MoveY for their result codes. Stage sizes, SystemData and the scroll
 * axes are shared, so a test sets the values it depends on before the call.
 */
#include "world/chara.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/database.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "flow/flow_test_util.h"
#include "sound/sound_request_recorder.h"

namespace {

using testutil::Base;
using testutil::BoxValues;
using testutil::Collision;
using testutil::Current;

// A character fixture on a play field whose view stands at (1000, 1000) of
// a 10,000-pixel map, with the stage's collision sizes of the tests:
// walking 24 x 28 on the feet, flying 20 x 20 centred; body contact 20 x 24
// on the feet (flying 16 x 16); the shot box 16 x 20, the shot hit box 8 x 8.
class CharaTest : public testutil::FlowTest {
 protected:
  CharaTest() {
    AnimeSetStepTables.clear();  // the animation player plays nothing
    Stage.SetHitLevel(2);
    Stage.CharaBlockW = 24;
    Stage.CharaBlockH = 28;
    Stage.CharaBlockAlign = 1;
    Stage.CharaFlyBlockW = 20;
    Stage.CharaFlyBlockH = 20;
    Stage.CharaFlyBlockAlign = 0;
    Stage.CharaCharaW = 20;
    Stage.CharaCharaH = 24;
    Stage.CharaCharaAlign = 1;
    Stage.CharaFlyCharaW = 16;
    Stage.CharaFlyCharaH = 16;
    Stage.CharaFlyCharaAlign = 0;
    Stage.CharaShotW = 16;
    Stage.CharaShotH = 20;
    Stage.CharaShotHitW = 8;
    Stage.CharaShotHitH = 8;
    for (cScrollAxis* axis : {&field_.m_ScrollX, &field_.m_ScrollY}) {
      axis->m_dPos = 1000;
      axis->m_nMarginBlocks = 10;
    }
  }

  cChara& Make(const cCharaDef& def = cCharaDef(), const cItem* carried = nullptr) {
    cChara& chara = CharaList.emplace_back();
    chara.Setup(5, def, carried, 400, 300, 2);
    return chara;
  }
};

TEST_F(CharaTest, SetupSizesTheBoxAndTheHitBoxesByTheStage) {
  // A: the box chosen by the hit-range choice; B: the shot box centred on
  // the cell, both relative to the position box.
  const struct {
    const char* name;
    int8_t flying;
    int8_t choice;
    // In a 32-pixel cell a 24 x 28 walker gets (32 - 24) / 2 = 4 across and 32 - 28 = 4 down, feet
    // on the cell's floor. A centred 20 x 20 flyer gets 6 both ways.
    BoxValues position;  // offsets of the box in the cell, and its size
    BoxValues a;
  } cases[] = {
      {"walking, body box", 0, 0, {4, 4, 24, 28}, {2, 4, 20, 24}},
      {"flying, body box", 2, 0, {6, 6, 20, 20}, {2, 2, 16, 16}},
      {"shot box", 0, 1, {4, 4, 24, 28}, {4, 2, 16, 20}},
      {"shot hit box", 0, 2, {4, 4, 24, 28}, {8, 8, 8, 8}},
      {"its cell", 0, 3, {4, 4, 24, 28}, {-4, -4, 32, 32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cCharaDef def;
    def.flying = c.flying;
    def.hitBoxMode = c.choice;
    const cChara& chara = Make(def);
    EXPECT_EQ(Collision(chara), c.position);
    EXPECT_EQ(Base(chara.m_HitA), c.a);
    EXPECT_EQ(Current(chara.m_HitA), c.a);
    // The centred 16 x 20 box starts at 8, 6 in the cell. A position box at 4, 4 makes that 4, 2;
    // a flyer's at 6, 6 makes it 2, 0.
    const BoxValues b{16 - 8 - c.position.ofsX, 16 - 10 - c.position.ofsY, 16, 20};
    EXPECT_EQ(Base(chara.m_HitB), b);
    EXPECT_EQ(chara.m_nClone, 2);
    EXPECT_EQ(chara.m_dStartX, 400);
  }
}

// A hit box keeps two sizes: Base is unscaled and Current is multiplied by the giant factor,
// offsets included, so 2, 4, 20, 24 becomes 4, 8, 40, 48. For a block character the factor also
// changes the rule, as box A is empty at 1 and covers the scaled cell at 2.
TEST_F(CharaTest, BlockCharactersFillTheirCellAndGiantsScale) {
  cCharaDef def;
  def.blockChara = 1;
  const cChara& block = Make(def);
  EXPECT_EQ(Collision(block), (BoxValues{0, 0, 32, 32}));
  EXPECT_EQ(Current(block.m_HitA), (BoxValues{0, 0, 0, 0})) << "no body box";
  EXPECT_EQ(Current(block.m_HitB), (BoxValues{0, 0, 32, 32}));

  def.giantFactor = 2;
  const cChara& bigBlock = Make(def);
  EXPECT_EQ(Current(bigBlock.m_HitA), (BoxValues{0, 0, 64, 64})) << "a scaled block character is hit everywhere";
  EXPECT_EQ(Current(bigBlock.m_HitB), (BoxValues{0, 0, 64, 64}));

  def.blockChara = 0;
  const cChara& giant = Make(def);
  EXPECT_EQ(Current(giant.m_HitA), (BoxValues{4, 8, 40, 48}));
  EXPECT_EQ(Base(giant.m_HitA), (BoxValues{2, 4, 20, 24}));
  EXPECT_EQ(giant.m_nWidth, 48);

  def.giantFactor = 0;
  const cChara& zero = Make(def);
  EXPECT_EQ(zero.m_Def.giantFactor, 1) << "a giant factor of 0 is 1";
  EXPECT_EQ(Current(zero.m_HitA), (BoxValues{2, 4, 20, 24}));
}

TEST_F(CharaTest, SetupTakesTheCarriedItemActivationRangeAnimationAndFlows) {
  cItem item;
  item.m_nGraphicNo = 9;
  item.m_bCarried = 1;
  cCharaDef def;
  def.activationRange = 1;
  def.flows = {Flow(kTriggerAlways, {Command(1, 5)}), Flow(kTriggerDeath, {Command(1, 5)})};
  cChara& chara = Make(def, &item);
  EXPECT_EQ(chara.m_CarriedItem.m_nGraphicNo, 9);
  EXPECT_EQ(chara.GetCarriedItem(), &chara.m_CarriedItem);
  EXPECT_EQ(chara.m_FlowRuns.size(), 2u);
  EXPECT_EQ(chara.m_Anime.CurrentSequence(), 1) << "walking";

  chara.m_nIconCounter = 40;
  chara.m_bHasActed = 1;
  chara.Setup(5, cCharaDef(), nullptr, 0, 0, 0);
  EXPECT_EQ(chara.m_CarriedItem.m_nGraphicNo, 0) << "carries nothing";
  EXPECT_EQ(chara.m_nIconCounter + chara.m_bHasActed, 0);

  const struct {
    int8_t range;
    // The range works as two bits: 1 drops the test on Y, 2 the test on X, and 3 both.
    int32_t ignoreX, ignoreY;
  } ranges[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}};
  for (const auto& r : ranges) {
    def.activationRange = r.range;
    def.flying = 1;
    const cChara& c = Make(def);
    EXPECT_EQ(c.m_bRangeXIgnored, r.ignoreX) << int{r.range};
    EXPECT_EQ(c.m_bRangeYIgnored, r.ignoreY) << int{r.range};
    EXPECT_EQ(c.m_Anime.CurrentSequence(), 0) << "flying";
  }
}

TEST_F(CharaTest, PlacedOnABlockHalfAPixelIntoItAndGrownAboutItsCentre) {
  cChara& chara = Make();
  chara.PlaceAtBlock(3, 2);
  // Ten margin blocks come before block 3, so x1 is 13 * 32 + 4 + 0.5 = 420.5. Edges are
  // inclusive, which puts x2 23 further for a width of 24.
  EXPECT_EQ(chara.m_Box.x1, 13 * 32 + 4 + 0.5);
  EXPECT_EQ(chara.m_Box.y1, 12 * 32 + 4);
  EXPECT_EQ(chara.m_Box.x2, chara.m_Box.x1 + 23);
  EXPECT_EQ(chara.m_HitA.rect.x1, 13 * 32 + 4 + 2) << "hit boxes from the truncated position";
  EXPECT_EQ(chara.m_HitB.rect.y2, 12 * 32 + 4 + 2 + 19);

  cCharaDef def;
  def.giantFactor = 2;
  cChara& giant = Make(def);
  giant.PlaceAtBlock(3, 2);
  // The doubled box is 48 wide and moves 12 left to 408.5, so its middle stays where that of the
  // 24-wide box was.
  EXPECT_EQ(giant.m_Box.x1, 13 * 32 + 4 + 0.5 - 12) << "half the base width to the left";
}

// In range: the view is 1000..1639 x 1000..1479.
TEST_F(CharaTest, ActivationByRangeGroupAndFallingOn) {
  cCheckedVector<uint8_t> groups(kGroupActiveEntries);
  cCharaDef def;
  def.activationGroupOn = 1;
  def.activationGroup = 4;
  const struct {
    const char* name;
    int8_t range;
    double x, y;
    int32_t active;
  } cases[] = {
      {"on screen", 0, 1100, 1100, 1}, {"below", 0, 1100, 2000, 0},    {"x only, below", 1, 1100, 2000, 1},
      {"x only, beside", 1, 2000, 1100, 0}, {"y only, beside", 2, 2000, 1100, 1}, {"anywhere", 3, 5000, 5000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    def.activationRange = c.range;
    cChara& chara = Make(def);
    chara.m_Box = {c.x, c.y, c.x + 23, c.y + 27};
    // The cases share this vector, and CheckActivationRange writes into it. A flag left by one
    // case could activate the next character through its group.
    groups.Fill(0);
    EXPECT_EQ(chara.CheckActivationRange(groups), c.active);
    EXPECT_EQ(groups[4], c.active) << "its group is activated";
    EXPECT_EQ(chara.CheckActive(groups), c.active);
  }

  // Off screen, a character acts while its group was activated.
  def.activationRange = 0;
  // At 5000, 5000 the range check fails, so what CheckActive returns below comes from the group
  // flag or from the character's own motion. By the falling cases it has acted once, with
  // m_bHasActed at 1.
  cChara& member = Make(def);
  member.m_bAirborne = 0;  // standing
  member.m_Box = {5000, 5000, 5023, 5027};
  groups.Fill(0);
  EXPECT_EQ(member.CheckActivationRange(groups), 0);
  EXPECT_EQ(member.CheckActive(groups), 0);
  groups[4] = 1;
  EXPECT_EQ(member.CheckActive(groups), 1);
  EXPECT_EQ(member.m_bHasActed, 1);
  groups[4] = 0;
  EXPECT_EQ(member.CheckActive(groups), 0) << "standing off screen it stops";
  member.m_bAirborne = 1;
  EXPECT_EQ(member.CheckActive(groups), 1) << "in the air it falls on";
  member.m_bAirborne = 0;
  member.m_bJumping = 1;
  EXPECT_EQ(member.CheckActive(groups), 1) << "so does a jumping one";
  // m_bJumping is still 1 here, so fly mode outweighs it.
  member.SetFlyMode(1);
  EXPECT_EQ(member.CheckActive(groups), 0) << "not a flyer";
}

TEST_F(CharaTest, UnderRuleOneACharacterOnceActiveStaysActive) {
  cCheckedVector<uint8_t> groups(kGroupActiveEntries);
  for (int8_t rule : {int8_t{1}, int8_t{2}}) {
    cCharaDef def;
    def.activationRule = rule;
    cChara& chara = Make(def);
    // Cleared so that falling on cannot keep the character active off screen and hide the
    // difference between the two rules.
    chara.m_bAirborne = 0;
    chara.m_Box = {1100, 1100, 1123, 1127};
    chara.CheckActivationRange(groups);
    EXPECT_EQ(chara.CheckActive(groups), 1);
    chara.m_Box = {5000, 5000, 5023, 5027};
    chara.CheckActivationRange(groups);
    EXPECT_EQ(chara.CheckActive(groups), rule == 1 ? 1 : 0) << int{rule};
  }
}

TEST_F(CharaTest, TheFlowUpdateStartsFromTheScreensScrolling) {
  field_.m_ScrollX.m_dAutoSpeed = 1.5;
  field_.m_ScrollY.m_dAutoSpeed = -0.5;
  const struct {
    const char* name;
    int32_t compat214, synced, flyMode;
    double vx, vy;
  } cases[] = {
      {"synced flyer", 0, 1, 1, 1.5, -0.5}, {"synced walker keeps its fall", 0, 1, 0, 1.5, 7},
      {"unsynced flyer", 0, 0, 1, 0, 0},    {"unsynced walker", 0, 0, 0, 0, 7},
      {"old rule, synced", 1, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SystemData.Compat214 = c.compat214;
    cChara& chara = Make();
    chara.m_bScrollSync = c.synced;
    chara.SetFlyMode(c.flyMode);
    // Both speeds get 7, which no scroll axis has, to tell a kept speed from one set anew. A
    // walker's vertical 7 survives as its fall; the others become the scroll speed or 0.
    chara.m_dVX = chara.m_dVY = 7;
    EXPECT_EQ(chara.RunFlows(0), 0);
    EXPECT_EQ(chara.m_dVX, c.vx);
    EXPECT_EQ(chara.m_dVY, c.vy);
  }
  // The automatic speed is still 1.5, and the limit flag makes it count as 0. Compat214 has to go
  // back to 0, because the last case left it at 1, which gives 0 as well.
  field_.m_ScrollX.m_bAtLimit = 1;
  SystemData.Compat214 = 0;
  cChara& chara = Make();
  chara.m_bScrollSync = 1;
  chara.RunFlows(0);
  EXPECT_EQ(chara.m_dVX, 0) << "a scroll stopped at its limit";
}

TEST_F(CharaTest, TheFlowUpdateLeavesAtOnceWhenTheCharacterIsDone) {
  cCharaDef def;
  // The flow with command 2 stands behind the one that brings HP to 0, so a recorded 2 would mean
  // that the walk had gone on after the defeat.
  def.flows = {Flow(kTriggerAlways, {Command(1, 5)}), Flow(kTriggerDeath, {Command(1, 5)}),
               Flow(kTriggerAlways, {Command(2, 5)})};
  cChara& chara = Make(def);
  for (cFlowRun& run : chara.m_FlowRuns) run.Start(chara);
  recorder().actions[1] = [](cGameObj& object, cFlowCmdRun&) { object.m_nHP = 0; };
  EXPECT_EQ(chara.RunFlows(0), 1);
  EXPECT_EQ(TakeKinds(), "1") << "the walk ends with the flow that brought HP to 0";
  // The field's current pointers must be cleared on the early exit too, or they would go on naming
  // a character that may soon be removed.
  EXPECT_EQ(field_.m_pCurObj, nullptr);
  EXPECT_EQ(field_.m_pCurFlowRun, nullptr);
  EXPECT_EQ(field_.m_pCurCmd, nullptr);

  EXPECT_EQ(chara.RunFlows(1), 1);
  EXPECT_EQ(TakeKinds(), "1") << "a defeat runs the death flows alone";
  chara.m_nHP = 5;
  // HP is positive again, so the removal mark alone produces the 1.
  chara.m_bRemove = 1;
  EXPECT_EQ(chara.RunFlows(1), 1) << "marked for removal";
  EXPECT_EQ(field_.m_pCurObj, nullptr);
}

TEST_F(CharaTest, TheFlowUpdateResetsTheSubStepAndFallsBackToTheIdleAnimation) {
  cCharaDef def;
  def.flows = {Flow(kTriggerAlways, {Command(1, 5)})};
  cChara& chara = Make(def);
  chara.m_FlowRuns[0].Start(chara);
  // The state starts as the opposite of what RunFlows prepares: it clears the cancel and gravity
  // flags before the command runs, switches deceleration on for both axes and takes one from the
  // crush grace, 2 to 1.
  chara.m_bMoveCancelled = chara.m_bGravityOff = 1;
  chara.m_bDecelX = chara.m_bDecelY = 0;
  chara.m_nCrushGrace = 2;
  // Four one-step sequences that do not hold: idle, walking, idle in the
  // air, flying.
  const StepTable sequences(4, AnimeSequence{{1, 10, 0}, {kStepLoop, 0, 0}});
  chara.m_Anime.Build(&sequences);
  chara.m_Anime.Start(3, 1);
  chara.m_dAccelX = 1;
  recorder().actions[1] = [](cGameObj& object, cFlowCmdRun&) {
    EXPECT_EQ(PlayScene->m_pCurObj, &object);
    EXPECT_EQ(object.m_bMoveCancelled + object.m_bGravityOff, 0);
  };
  EXPECT_EQ(chara.RunFlows(0), 0);
  EXPECT_EQ(chara.m_bDecelX + chara.m_bDecelY, 2);
  EXPECT_EQ(chara.m_nCrushGrace, 1);
  EXPECT_EQ(chara.m_Anime.CurrentSequence(), 3) << "still sliding";
  chara.m_dAccelX = 0;
  recorder().actions[1] = [](cGameObj& object, cFlowCmdRun&) { object.m_bMoving = 1; };
  chara.RunFlows(0);
  EXPECT_EQ(chara.m_Anime.CurrentSequence(), 3) << "moved by a command";
  // Without sliding or a moving command the pass falls back to idle. m_bMoving was set in the pass
  // before, so RunFlows must clear it or the old animation would stay.
  recorder().actions[1] = nullptr;
  chara.RunFlows(0);
  EXPECT_EQ(chara.m_Anime.CurrentSequence(), 0) << "idle";
  chara.SetFlyMode(1);
  chara.RunFlows(0);
  EXPECT_EQ(chara.m_Anime.CurrentSequence(), 2) << "idle in the air";
}

// The map is 10,000 pixels on both axes; the stage 320..9680.
TEST_F(CharaTest, MovesTellThePlayFrameToRemoveOrDefeat) {
  const struct {
    const char* name;
    int32_t flyMode;
    double x, y, vx, vy;
    // The box is 24 x 28, so 9975 + 5 puts the right edge at 9980 + 23 = 10003, past the map's
    // last pixel 9999. At y 9691 the top is below the stage but the box is still on the map, and
    // walker and flyer get their own codes.
    int32_t codeX, codeY;
  } cases[] = {
      {"walks off the map's side", 0, 5, 5000, -10, 0, kMoveRemove, 0},
      {"walks off the other side", 0, 9975, 5000, 5, 0, kMoveRemove, 0},
      {"falls below the stage", 0, 5000, 9690, 0, 1, 0, kMoveFellOut},
      {"falls to the map's bottom", 0, 5000, 9970, 0, 10, 0, kMoveFellOut},
      {"flies off the top", 1, 5000, 5, 0, -10, 0, kMoveRemoveFlyer},
      {"flies off the bottom", 1, 5000, 9970, 0, 10, 0, kMoveRemoveFlyer},
      {"flies below the stage", 1, 5000, 9690, 0, 1, 0, 5},
      {"walks inside", 0, 5000, 5000, 3, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cChara& chara = Make();
    chara.SetFlyMode(c.flyMode);
    chara.m_Box.x1 = c.x;
    chara.m_Box.y1 = c.y;
    chara.m_dVX = c.vx;
    chara.m_dVY = c.vy;
    EXPECT_EQ(chara.MoveX(), c.codeX);
    EXPECT_EQ(chara.MoveY(), c.codeY);
  }
}

TEST_F(CharaTest, KnockBackDrivesTheMoveAndSlidingDecays) {
  cChara& chara = Make();
  chara.m_Box.x1 = chara.m_Box.y1 = 5000;
  chara.m_dDecel = 0.25;
  chara.m_bDecelX = 1;
  chara.m_dAccelX = 1;
  chara.m_dVX = 2;
  chara.MoveX();
  // The slide loses 0.25 before it is applied: 1 becomes 0.75, and the step is 2 + 0.75 = 2.75.
  EXPECT_EQ(chara.m_dAccelX, 0.75);
  EXPECT_EQ(chara.m_Box.x1, 5000 + 2.75);
  chara.m_dKnockX = -3;
  chara.m_dVX = 2;
  chara.MoveX();
  // The knock-back replaces the whole step: neither the speed of 2 nor the slide moves the body,
  // and the slide is kept undiminished.
  EXPECT_EQ(chara.m_dAccelX, 0.75) << "no sliding while knocked back";
  EXPECT_EQ(chara.m_Box.x1, 5000 + 2.75 - 3);

  chara.m_dAccelY = 1;
  chara.m_bDecelY = 1;
  chara.m_dVY = 0;
  chara.MoveY();
  EXPECT_EQ(chara.m_dAccelY, 1) << "a walker does not slide vertically";
  chara.SetFlyMode(1);
  chara.MoveY();
  EXPECT_EQ(chara.m_dAccelY, 0.75);
  EXPECT_EQ(chara.m_dVY, 0.75);
}

class CharaJumpTest : public CharaTest {
 protected:
  CharaJumpTest() {
    cCharaDef def;
    def.flows = {Flow(kTriggerAlways, {Command(kCmdJump, 10)})};
    def.flows[0].commands[0].sound = 4;
    chara_ = &Make(def);
    entry_ = &chara_->m_FlowRuns[0].m_Cmds[0];
    entry_->m_dSpeed = -6;
    entry_->m_nRemain = 50;
    chara_->m_bAirborne = 0;
  }
  // One call as the executor makes it.
  void Call() {
    chara_->Jump(*entry_);
    // The caller counts the steps, after the call, so a test that calls Jump directly has to do
    // the same.
    ++entry_->m_nMoveSteps;
  }

  cChara* chara_;
  cFlowCmdRun* entry_;
  testutil::SoundRequestRecorder sounds_;
};

TEST_F(CharaJumpTest, AJumpFromTheGroundEndsOnLanding) {
  Call();
  EXPECT_EQ(chara_->m_dVY, -6);
  EXPECT_EQ(chara_->m_bJumping + chara_->m_bJumpLocked + entry_->m_bStarted, 3);
  EXPECT_EQ(sounds_.Take(), (std::vector<int64_t>{4 + 16}));
  chara_->m_bRiding = 0;
  // With neither a platform nor a cell below there is no landing, and the command has to go on.
  chara_->m_nCellUnder = kNoCell;
  Call();
  EXPECT_EQ(entry_->m_nRemain, 50) << "rising";
  chara_->m_bRiding = 1;  // landed on a platform
  chara_->m_bKnockedBack = 1;
  Call();
  EXPECT_EQ(entry_->m_nRemain, 0);
  EXPECT_EQ(chara_->m_bJumping + chara_->m_bKnockedBack, 0);
  EXPECT_TRUE(sounds_.Take().empty());
}

TEST_F(CharaJumpTest, InTheAirTheCommandWaitsFourFramesForALanding) {
  // m_bAirborne is still 0 from the fixture, so m_nAirSteps is what makes this an airborne start.
  // At hit level 2 the wait is 4 * 2 = 8 calls: seven change nothing and the eighth spends the
  // command.
  chara_->m_nAirSteps = 1;
  const int32_t calls = 4 * Stage.SubStepsPerFrame;
  for (int32_t i = 1; i < calls; ++i) Call();
  EXPECT_EQ(entry_->m_nRemain, 50);
  EXPECT_EQ(entry_->m_bStarted, 0);
  Call();
  EXPECT_EQ(entry_->m_nRemain, 0) << "ends without a jump";
  EXPECT_EQ(entry_->m_bStarted, 1);
  EXPECT_EQ(chara_->m_dVY, 0);
  EXPECT_TRUE(sounds_.Take().empty());
}

TEST_F(CharaJumpTest, UnderTheOldRuleTheCommandJumpsWheneverTheCharacterStands) {
  SystemData.Compat749 = 1;
  chara_->m_bAirborne = 1;
  for (int i = 0; i < 20; ++i) Call();
  EXPECT_EQ(entry_->m_bStarted + entry_->m_nRemain, 50);
  chara_->m_bAirborne = 0;
  Call();
  EXPECT_EQ(chara_->m_dVY, -6);
  // Puts the character back as it was before the jump, while the entry is left as the first jump
  // made it; that must not prevent a second one.
  chara_->m_bJumping = 0;
  chara_->m_dVY = 0;
  Call();
  EXPECT_EQ(chara_->m_dVY, -6) << "again while the command lasts";
}

}  // namespace
