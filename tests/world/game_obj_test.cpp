/*
 * Checks how a cGameObj is set up and copied, and how it changes HP, SP, gauges, hit box and
 * position. Its run states in m_FlowRuns hold pointers into the object's own m_Def, so whatever
 * copies runs or definitions has to bind them again. SetUpWithFlows builds such an object in the
 * needed order: InitFlows copies the definition, BuildRuns sizes the runs from it, and
 * BindFlowRuns sets the pointers. ExpectBoundToItself then compares addresses, which equal
 * contents in another object cannot satisfy.
 */
#include "world/game_obj.h"

#include <memory>
#include <vector>

#include "world/chara.h"
#include "world/units.h"
#include "world_test_util.h"

namespace {

class GameObjTest : public testutil::WorldTest {
 protected:
  // A definition with two flows: the first with two key conditions and
  // three commands, the second with one command.
  static cCharaDef DefinitionWithFlows() {
    cCharaDef def;
    def.maxHP = 100;
    def.maxSP = 40;
    def.flows.resize(2);
    def.flows[0].keyConditions.resize(2);
    def.flows[0].commands.resize(3);
    // A mark that the copy test reads back after the source has been changed and destroyed.
    def.flows[0].commands[2].kind = 19;
    def.flows[1].commands.resize(1);
    return def;
  }

  // One run per flow, with an entry per key condition and command, as
  // flow building makes them.
  static void BuildRuns(cGameObj& object) {
    object.m_FlowRuns.clear();
    for (const cFlow& flow : object.m_Def.flows) {
      cFlowRun& run = object.m_FlowRuns.emplace_back();
      run.m_KeyConds.resize(flow.keyConditions.size());
      run.m_Cmds.resize(flow.commands.size());
    }
    // Binding comes last, once the runs have their entries. Resizing the flows, key conditions or
    // commands of m_Def after this can leave the pointers dangling, so bind again after such a
    // change.
    object.BindFlowRuns();
  }

  // `object` set up from DefinitionWithFlows with its run states.
  static void SetUpWithFlows(cGameObj& object) {
    // This definition ends with the function, so the object must work from its own copy.
    const cCharaDef def = DefinitionWithFlows();
    object.InitFlows(&def, 0, 0, 0);
    BuildRuns(object);
  }

  // Every run state of `object` points into its own definition copy.
  static void ExpectBoundToItself(const cGameObj& object) {
    // The loop indexes the flows by the number of runs, so a mismatch has to stop here.
    ASSERT_EQ(object.m_FlowRuns.size(), object.m_Def.flows.size());
    for (size_t i = 0; i < object.m_FlowRuns.size(); ++i) {
      const cFlowRun& run = object.m_FlowRuns.at(i);
      const cFlow& flow = object.m_Def.flows[i];
      EXPECT_EQ(run.m_nIndex, static_cast<int32_t>(i));
      EXPECT_EQ(run.m_pFlow, &flow);
      for (size_t j = 0; j < run.m_KeyConds.size(); ++j) EXPECT_EQ(run.m_KeyConds.at(j), &flow.keyConditions[j]);
      for (size_t j = 0; j < run.m_Cmds.size(); ++j) EXPECT_EQ(run.m_Cmds.at(j).m_pCmd, &flow.commands[j]);
    }
  }
};

TEST_F(GameObjTest, InitFlowsStartsEveryTableAndStateAfresh) {
  Stage.SetHitLevel(2);
  cCharaDef def = DefinitionWithFlows();
  def.autoScrollSync = 1;
  def.sightRange = 5;
  def.stopEase = 10;
  def.animeSet = 3;
  def.startEffect = 2;
  def.startEffectMode = EffectPlayRoundTrip;
  Database.CharaEffectList.resize(3);
  Database.CharaEffectList[2].kind = 16;  // ぼかし
  // An effect starts only when its template exists, so the tables are built before InitFlows
  // starts effect 2.
  BuildDatabaseTables();
  cGameObj object;
  // The tables get wrong sizes as well as stale values, so a reset that cleared the values but
  // kept the lengths would fail.
  object.m_Targets.assign(7, &object);
  object.m_Vars.assign(3, 5);
  object.m_RunningIds.assign(5, 1);
  object.m_Relations.push_back({&object, 4});
  object.m_pParent = &object;
  object.m_RecentHits.push_back({3, 9});
  object.m_SubAnimes.emplace_back();
  object.m_nLastWall = 1;
  object.m_bAirborne = 0;
  object.m_bDefeated = object.m_bRemove = object.m_bActsForParent = 1;
  object.m_nInvincible = 30;
  object.m_nCellUnder = 55;

  object.InitFlows(&def, 336.5, 352, 2);
  EXPECT_EQ(object.m_Targets, (cCheckedVector<cGameObj*>(4, nullptr)));
  EXPECT_EQ(object.m_Vars, cCheckedVector<int32_t>(9, 0));
  for (const auto* ids : {&object.m_RunningIds, &object.m_EndedIds, &object.m_StartedIds})
    EXPECT_EQ(*ids, cCheckedVector<uint8_t>(27, 0));
  EXPECT_TRUE(object.m_Relations.empty() && object.m_RecentHits.empty() && object.m_SubAnimes.empty());
  EXPECT_EQ(object.m_pParent, nullptr);
  EXPECT_EQ(object.m_nLastWall, -1);
  EXPECT_EQ(object.m_bAirborne, 1);
  EXPECT_EQ(object.m_bDefeated + object.m_bRemove + object.m_bActsForParent + object.m_nInvincible, 0);
  EXPECT_EQ(object.m_nCellUnder, kNoCell);
  EXPECT_EQ(object.m_nClone, 2);
  EXPECT_EQ(object.m_dStartX, 336.5);
  EXPECT_EQ(object.m_Def.flows.size(), 2u);
  EXPECT_EQ(object.m_nHP, 100);
  EXPECT_EQ(object.m_nSP, 40);
  EXPECT_EQ(object.m_bScrollSync, 1);
  // The range is multiplied by 16: 5 gives 80.
  EXPECT_EQ(object.m_nSightRange, 80);
  // 10 * 0.01 is 0.1, and hit level 2 divides it by 4, giving 0.025.
  EXPECT_DOUBLE_EQ(object.m_dDecel, 10 * 0.01 / 4);
  EXPECT_EQ(object.m_nAnimeSet, 3);
  EXPECT_EQ(object.m_CharaEffect.effectNumber, 2);
  EXPECT_EQ(object.m_CharaEffect.playMode, EffectPlayRoundTrip);
  EXPECT_EQ(object.m_CharaEffect.repeat, 1);  // the definition's start-effect flag

  // Without a definition the copy stays, and HP and SP start at 0.
  object.m_Targets.clear();
  object.InitFlows(nullptr, 0, 0, 0);
  EXPECT_EQ(object.m_Targets.size(), 4u);
  EXPECT_EQ(object.m_Def.maxHP, 100);
  EXPECT_EQ(object.m_nHP + object.m_nSP, 0);
}

TEST_F(GameObjTest, HitBoxAIsCentredOrStandsOnTheCellBottom) {
  cGameObj object;
  object.Init(1, kKindChara, 0, 1, 0, nullptr, 0, 6, 4, 20, 24, 32, 32, 0, 0, 0);
  object.SetHitBoxA(1, 20, 24);
  // Offsets count from the object's box, which lies at (6, 4) in the 32 x 32 cell. Mode 1 centres
  // across, 16 - 6 - 10 = 0, and puts the bottom on the cell's bottom, 32 - 4 - 24 = 4.
  EXPECT_EQ(object.m_HitA.ofsX, 0);
  EXPECT_EQ(object.m_HitA.ofsY, 4);
  object.SetHitBoxA(0, 9, 13);
  // Mode 0 centres both ways, with halves rounded down: 9 / 2 is 4 and 13 / 2 is 6, so both
  // offsets come to 6.
  EXPECT_EQ(object.m_HitA.ofsX, 16 - 6 - 4);
  EXPECT_EQ(object.m_HitA.ofsY, 16 - 4 - 6);
  EXPECT_EQ(object.m_HitA.baseOfsX, object.m_HitA.ofsX);
  EXPECT_EQ(object.m_HitA.baseOfsY, object.m_HitA.ofsY);
  // Size and base size are both set, 9 + 9 across and 13 + 13 down.
  EXPECT_EQ(object.m_HitA.width + object.m_HitA.baseWidth, 18);
  EXPECT_EQ(object.m_HitA.height + object.m_HitA.baseHeight, 26);
}

TEST_F(GameObjTest, ChangeHPKeepsWithinItsRangeAndRespectsInvincibility) {
  struct Case {
    const char* name;
    int32_t hp, maxHP, invincible, delta, forced;
    // The result is 1 when HP ends at 0, which includes an object with no maximum that was given
    // HP.
    int32_t result, hpAfter;
    double gaugeChange;  // 0: no gauge shown
    int32_t bar;
  };
  // The gauge is 50 long. Losing 5 of 100 is a change of -2.5 and leaves a bar of 45 * 50 / 100,
  // cut to 22. A gain is cut at the maximum first, so 95 + 100 shows a change of 5, or 2.5.
  // Invincibility stops a loss that is not forced but lets healing through. The int32 extremes
  // must be limited without the sum wrapping round.
  const std::vector<Case> cases = {
      {"loss", 50, 100, 0, -5, 0, 0, 45, -2.5, 22},
      {"loss while invincible", 50, 100, 1, -5, 0, 0, 50, 0, 0},
      {"nothing while invincible", 50, 100, 1, 0, 0, 0, 50, 0, 0},
      {"forced loss while invincible", 50, 100, 1, -5, 1, 0, 45, -2.5, 22},
      {"gain cut at the maximum", 95, 100, 0, 100, 0, 0, 100, 2.5, 50},
      {"healing through invincibility", 60, 100, 1, 30, 0, 0, 90, 15, 45},
      {"down to 0", 50, 100, 0, -80, 0, 1, 0, 0, 0},
      {"a loss of the whole int32 range", 50, 100, 0, INT32_MIN, 0, 1, 0, 0, 0},
      {"a gain of the whole int32 range", 50, 100, 0, INT32_MAX, 0, 0, 100, 25, 50},
      {"no maximum", 0, 0, 0, 10, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cGameObj object;
    object.m_Def.maxHP = c.maxHP;
    object.m_Def.invincible = static_cast<int8_t>(c.invincible);
    object.m_nHP = c.hp;
    EXPECT_EQ(object.ChangeHP(c.delta, c.forced, 1), c.result) << c.name;
    EXPECT_EQ(object.m_nHP, c.hpAfter) << c.name;
    EXPECT_EQ(object.m_HPGauge.change, c.gaugeChange) << c.name;
    EXPECT_EQ(object.m_HPGauge.timer, c.gaugeChange != 0 ? 120 : 0) << c.name;
    EXPECT_EQ(object.m_HPGauge.bar, c.bar) << c.name;
    // A sixtieth of the change is taken per step, half of the 120 that the timer holds.
    EXPECT_EQ(object.m_HPGauge.shrink, c.gaugeChange / 60) << c.name;
  }
}

TEST_F(GameObjTest, ChangeSPReportsAnObjectWithoutSP) {
  struct Case {
    // Unlike HP, running out of SP gives 0; the result is 1 only without a positive maximum, and
    // SP is then set to 0.
    int32_t sp, maxSP, delta, result, spAfter;
    // A gain is cut at the maximum before it is shown, 95 + 10 giving 5 * 50 / 100 = 2.5. A loss
    // is shown in full: 30 taken from 20 gives -15, although SP stops at 0.
    double gaugeChange;
  };
  for (const Case& c : {Case{95, 100, 10, 0, 100, 2.5}, Case{20, 100, -30, 0, 0, -15}, Case{0, 0, 10, 1, 0, 0},
                        Case{5, -3, 1, 1, 0, 0}}) {
    cGameObj object;
    object.m_Def.maxSP = c.maxSP;
    object.m_Def.invincible = 1;  // SP ignores it
    object.m_nSP = c.sp;
    EXPECT_EQ(object.ChangeSP(c.delta, 1), c.result) << c.sp << " " << c.delta;
    EXPECT_EQ(object.m_nSP, c.spAfter) << c.sp << " " << c.delta;
    EXPECT_EQ(object.m_SPGauge.change, c.gaugeChange) << c.sp << " " << c.delta;
  }
}

TEST_F(GameObjTest, GaugesNeedAChangeAndAMaximum) {
  cGameObj object;
  object.m_nHP = 5;
  object.m_Def.maxHP = 0;  // a status operation may leave HP above a maximum of 0
  // The bar is a share of the maximum, so with a maximum of 0 no gauge may start.
  object.StartHPGauge(5);
  object.m_Def.maxHP = 10;
  object.StartHPGauge(0);
  EXPECT_EQ(object.m_HPGauge.timer, 0);
  object.ChangeHP(-1, 0, 0);  // not asked to show it
  EXPECT_EQ(object.m_HPGauge.timer, 0);
  object.StartHPGauge(-1);
  // The bar uses the HP held at the time of the call, 4 of 10 here, so HP has to be changed before
  // the gauge is started.
  EXPECT_EQ(object.m_HPGauge.bar, 20);
  EXPECT_EQ(object.m_HPGauge.timer, 120);
}

TEST_F(GameObjTest, CopiesAreDeepAndTheirFlowsArmTheirOwnDefinition) {
  // Held by pointer so that the source can be destroyed before the copy is examined.
  auto source = std::make_unique<cGameObj>();
  SetUpWithFlows(*source);
  source->m_FlowRuns.at(0).m_bRunning = 1;
  source->m_FlowRuns.at(0).m_nCur = 2;
  source->m_Vars.at(3) = 17;
  source->m_SubAnimes.push_back({cAnime{}, 1, 30, 0, 5, 0});
  source->m_nHP = 64;
  source->m_bTempCopy = 1;
  source->m_bGravityOff = 1;

  cGameObj copy(*source);
  // These two flags belong to one object and are not copied: a new copy starts with both at 0,
  // while assignment leaves the target's as they were.
  EXPECT_EQ(copy.m_bTempCopy, 0);
  EXPECT_EQ(copy.m_bGravityOff, 0);
  source->m_Def.flows[0].commands[2].kind = 0;
  source->m_bTempCopy = 0;
  source.reset();  // nothing of the copy may point into it

  ExpectBoundToItself(copy);
  EXPECT_EQ(copy.m_FlowRuns.at(0).m_Cmds.at(2).m_pCmd->kind, 19);
  EXPECT_EQ(copy.m_FlowRuns.at(0).m_nCur, 2);
  EXPECT_EQ(copy.m_FlowRuns.at(0).m_bRunning, 1);
  EXPECT_EQ(copy.m_Vars.at(3), 17);
  EXPECT_EQ(copy.m_SubAnimes.front().key, 5);
  EXPECT_EQ(copy.m_nHP, 64);
}

TEST_F(GameObjTest, AssignmentKeepsTheTemporaryAndGravityFlagsOfTheTarget) {
  cGameObj source;
  SetUpWithFlows(source);
  cGameObj target;
  target.m_bTempCopy = 1;
  target.m_bGravityOff = 1;
  target = source;
  EXPECT_EQ(target.m_bTempCopy, 1);
  EXPECT_EQ(target.m_bGravityOff, 1);
  ExpectBoundToItself(target);
  // Assignment must not empty the tables it is about to read from.
  target = target;  // a self-copy changes nothing
  ExpectBoundToItself(target);
}

TEST_F(GameObjTest, CharactersInTheListHaveTheirOwnFlowsAndCarriedItem) {
  cChara local;
  SetUpWithFlows(local);
  local.m_CarriedItem.m_nGraphicNo = 9;
  local.m_nIconCounter = 70;
  CharaList.push_back(local);
  // The second entry is copied from one already in the list, so a copy of a copy is checked too.
  CharaList.push_back(CharaList.back());
  for (const cChara& chara : CharaList) {
    ExpectBoundToItself(chara);
    EXPECT_EQ(chara.m_CarriedItem.m_nGraphicNo, 9);
    EXPECT_EQ(chara.m_nIconCounter, 70);
  }
  // The item returned is the one inside this entry, so it lasts only as long as the entry does. A
  // plain object has none and returns null, which callers have to expect.
  EXPECT_EQ(CharaList.front().GetCarriedItem(), &CharaList.front().m_CarriedItem);
  cGameObj base;
  EXPECT_EQ(base.GetCarriedItem(), nullptr);
}

TEST_F(GameObjTest, CopyFlowRunsBindsAnotherObjectsRunsToItsOwnFlows) {
  cGameObj source;
  SetUpWithFlows(source);
  cGameObj target;
  const cCharaDef def = DefinitionWithFlows();
  // The target needs its own definition first, because binding takes its addresses from there.
  target.InitFlows(&def, 0, 0, 0);
  // CopyFlowRuns binds the runs itself; no separate call is needed.
  target.CopyFlowRuns(source.m_FlowRuns);
  ExpectBoundToItself(target);

  // Runs beyond the flow list point at nothing.
  target.m_FlowRuns.push_back(source.m_FlowRuns.at(0));
  target.BindFlowRuns();
  // The third run came with pointers into the source. Binding keeps its entries but sets them to
  // null, as there is no third flow to point into.
  EXPECT_EQ(target.m_FlowRuns.at(2).m_pFlow, nullptr);
  EXPECT_EQ(target.m_FlowRuns.at(2).m_KeyConds.at(0), nullptr);
  EXPECT_EQ(target.m_FlowRuns.at(2).m_Cmds.at(0).m_pCmd, nullptr);
}

TEST_F(GameObjTest, CentringMovesThePictureCentreToTheViewPoint) {
  cGameObj object;
  object.Init(1, kKindChara, 0, 1, 0, nullptr, 0, 6, 4, 20, 24, 32, 48, 0, 0, 0);
  object.m_Box = {1000, 800, 1019, 823};
  // The centre is rounded up: (100 + 131 + 1) / 2 = 116 across and (60 + 107 + 1) / 2 = 84 down.
  // The box moves by the distance from there to the view point, so 200 moves it 84 to the right.
  object.m_rcScreen = {100, 60, 131, 107};
  cFlowCmdRun entry;
  entry.m_dVelX = 2;
  entry.m_dVelY = -1;
  object.SetCenterX(200);
  EXPECT_EQ(object.m_Box.x1, 1000 + 200 - 116);
  EXPECT_EQ(entry.m_dVelX, 2);
  object.SetCenterYStop(50, entry);
  EXPECT_EQ(object.m_Box.y1, 800 + 50 - 84);
  // The stopping forms clear both velocities, even when only one axis is centred.
  EXPECT_EQ(entry.m_dVelX, 0);
  EXPECT_EQ(entry.m_dVelY, 0);
  object.m_Box = {1000, 800, 1019, 823};
  entry.m_dVelX = 3;
  // The view point equals the centre of the screen rectangle, which the earlier calls left alone,
  // so the box stays put but the velocity is still cleared.
  object.SetCenterStop(116, 84, entry);
  EXPECT_EQ(object.m_Box.x1, 1000);
  EXPECT_EQ(object.m_Box.y1, 800);
  EXPECT_EQ(entry.m_dVelX, 0);
}

}  // namespace
