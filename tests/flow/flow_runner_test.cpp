/*
 * Builds an object from a few small flow definitions, raises trigger events on it by hand and
 * checks which flows run, which are held back and which are removed. A frame begins with
 * ResetFlowLatches; then Trigger may start flows, StepFlows runs their commands and EndFlowPass
 * closes the pass. Command executors are recorders, so a test sees which kinds ran and can make
 * one change the object in the middle of a pass. Latches, exclusive ids and held input last from
 * one call to the next, so the order of calls is part of each test.
 */
#include <gtest/gtest.h>

#include "data/system_data.h"
#include "flow/flow_test_util.h"
#include "world/game_obj.h"

namespace {

using testutil::FlowTest;

// Both constants are 1 but go to different parameters of Hold: a button bit to the second, a
// direction word to the first.
constexpr int16_t kButton1 = 1;
constexpr int16_t kLeft = 1;

class FlowRunnerTest : public FlowTest {
 protected:
  // Key condition: button 1 pressed, held for any time.
  static cKeyCond Button1Pressed() {
    cKeyCond keyCond;
    // Key conditions count keys by index, not by bit: index 11 is button 1, and the value 1 asks
    // for it to be pressed.
    keyCond.keys[11] = 1;
    keyCond.anyHold = 1;
    return keyCond;
  }
  // `flow` waiting for button 1, in hold mode.
  static cFlow OnButton1(cFlow flow) {
    flow.keyConditions = {Button1Pressed()};
    // In hold mode a button that stays down passes in later frames too, so a test can press it
    // once and trigger again afterwards.
    flow.keyRepeat = 1;
    return flow;
  }
  // One digit for each run in the order of m_FlowRuns, so "011" means that the first flow is idle
  // and the next two run.
  static std::string Running(const cGameObj& object) {
    std::string running;
    for (const cFlowRun& run : object.m_FlowRuns) running += run.m_bRunning != 0 ? "1" : "0";
    return running;
  }
};

TEST_F(FlowRunnerTest, TheOncePerFrameLatchFollowsTheCompatibilitySwitches) {
  enum Mode { kNew, kEarly, kNone };
  enum Scenario { kRetested, kBusy, kStartedThisFrame };
  struct Case {
    Mode mode;
    Scenario scenario;
    bool startsAgain;
  };
  // Retested: the keys fail at the first trigger of a frame and hold at the
  // second. Busy: running at the first trigger, stopped before the second.
  // Started this frame: started by the first trigger, stopped before the
  // second.
  const Case cases[] = {
      {kNew, kRetested, false},          {kEarly, kRetested, false},  {kNone, kRetested, true},
      {kNew, kBusy, true},               {kEarly, kBusy, false},      {kNone, kBusy, true},
      {kNew, kStartedThisFrame, false},  {kEarly, kStartedThisFrame, false}, {kNone, kStartedThisFrame, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " scenario " << c.scenario);
    // The two switches give three modes: both 0 is kNew, only Compat744 set is kEarly, and both
    // set is kNone.
    SystemData.Compat525 = c.mode == kNone ? 1 : 0;
    SystemData.Compat744 = c.mode == kNew ? 0 : 1;
    PadInput[0].ResetEdgeLists();
    cGameObj object;
    const cFlow flow = Flow(kTriggerHitChara, {Command(1, 5)});
    SetUp(object, {c.scenario == kRetested ? OnButton1(flow) : flow});
    cFlowRun& run = object.m_FlowRuns.at(0);
    // Opens the frame; the latch under test is whatever the first trigger after this leaves
    // behind.
    object.ResetFlowLatches();
    if (c.scenario == kRetested) {
      object.Trigger(kTriggerHitChara);
      ASSERT_EQ(run.m_bRunning, 0);
      // The same frame goes on, with the keys now passing. A latch set by the failed try still
      // blocks the start; without one the flow starts.
      Hold(0, kButton1, 1);
    } else {
      object.Trigger(kTriggerHitChara);
      ASSERT_EQ(run.m_bRunning, 1);
      if (c.scenario == kBusy) {
        // Clears the latch left by the start itself, so the next trigger meets a flow that is
        // merely busy. Without this the case would be the same as kStartedThisFrame.
        object.ResetFlowLatches();
        object.Trigger(kTriggerHitChara);
      }
      // The flow must be idle again before the last trigger, since a running flow would be found
      // running whether or not it was started anew.
      run.Stop(object);
    }
    object.Trigger(kTriggerHitChara);
    EXPECT_EQ(run.m_bRunning != 0, c.startsAgain);
  }
}

TEST_F(FlowRunnerTest, AlwaysFlowsOfOneExclusiveIdStartOneAtATimeAndNotTwiceInAFrame) {
  cFlow waitsForKey = OnButton1(Flow(kTriggerAlways, {Command(1, 1)}));
  // Without a duration it ends in its first sub-step, which frees the flow itself while its
  // exclusive id is still taken.
  cFlow brief = Flow(kTriggerAlways, {Command(9)});
  cFlow otherId = Flow(kTriggerAlways, {Command(22, 5)});
  waitsForKey.group = brief.group = 5;
  otherId.group = 6;
  cGameObj object;
  SetUp(object, {waitsForKey, brief, otherId});
  // The trigger comes before the step, so a flow that ends in a sub-step still blocks its id at
  // that sub-step's trigger.
  auto subStep = [&] {
    object.Trigger(kTriggerAlways);
    object.StepFlows(0);
    object.EndFlowPass();
  };

  // The first that passes its keys starts; the brief one then ends in the
  // sub-step, but the id stays taken for the frame.
  object.ResetFlowLatches();
  object.Trigger(kTriggerAlways);
  EXPECT_EQ(Running(object), "011");
  object.StepFlows(0);
  object.EndFlowPass();
  EXPECT_EQ(Running(object), "001");
  // The key flow would pass from here on, but no latch reset has come since the brief flow
  // started, so id 5 is still refused.
  Hold(0, kButton1, 1);
  subStep();
  EXPECT_EQ(Running(object), "001");

  // Next frame the key flow starts, and blocks the other while it runs.
  object.ResetFlowLatches();
  object.Trigger(kTriggerAlways);
  EXPECT_EQ(Running(object), "101");
  for (int step = 0; step < 5; ++step) {
    // Resetting in each round takes away the once-per-frame block, which leaves the running key
    // flow as the reason why the brief one stays idle.
    object.ResetFlowLatches();
    subStep();
    EXPECT_EQ(Running(object)[1], '0');
  }
  subStep();
  // Just the two flows of id 5 are compared; the third may have ended and started again during the
  // loop.
  EXPECT_EQ(Running(object).substr(0, 2), "00") << "the key flow ended in its sixth step";
}

TEST_F(FlowRunnerTest, TheWalkStartsOnlyIdleFlowsOfTheKindAndFlowNumber) {
  cFlow numbered = Flow(kTriggerHitShot, {Command(1, 5)});
  numbered.flowId = 3;
  cFlow highNumber = numbered;
  // The number is kept in a signed byte, where 200 becomes -56. The walk below asks for 200 and
  // must still find this flow.
  highNumber.flowId = static_cast<int8_t>(200);
  cFlow paused = numbered;
  cFlow ended = numbered;
  cGameObj object;
  SetUp(object, {numbered, highNumber, paused, ended, Flow(kTriggerHitItem, {Command(1, 5)})});
  object.m_FlowRuns.at(2).Pause();
  object.m_FlowRuns.at(3).m_bEnded = 1;
  Hold(kLeft, 0, 1);

  object.RunTriggeredFlows(kTriggerHitShot, nullptr, 200);
  EXPECT_EQ(Running(object), "01000");
  // Number 0 asks for flows of any number: the flow numbered 3 starts, while the paused one, the
  // ended one and the one of another kind stay as they were.
  object.RunTriggeredFlows(kTriggerHitShot, nullptr, 0);
  EXPECT_EQ(Running(object), "11000");
  EXPECT_EQ(object.m_FlowRuns.at(0).m_nInputDir, 1) << "left";
  EXPECT_EQ(PlayScene->m_pCurObj, nullptr);
}

TEST_F(FlowRunnerTest, EachEventStartsOnlyFlowsOfItsKindAndNoneStartsKindTwentyTwo) {
  std::vector<cFlow> flows;
  // Flow i listens to kind i, so the place of a digit in the strings below is also the kind.
  for (int8_t kind = 0; kind <= kTriggerNone; ++kind) flows.push_back(Flow(kind, {Command(1, 5)}));
  cGameObj object;
  SetUp(object, flows);
  for (int8_t kind = 0; kind < kTriggerNone; ++kind) {
    object.ResetFlowLatches();
    object.Trigger(kind);
    std::string started;
    // Flows started for earlier kinds are still running, as nothing steps them, so the test reads
    // the mark of a fresh start instead of m_bRunning.
    for (const cFlowRun& run : object.m_FlowRuns) started += run.m_bStartedNow != 0 ? "1" : "0";
    std::string expected(flows.size(), '0');
    expected[static_cast<size_t>(kind)] = '1';
    EXPECT_EQ(started, expected) << int{kind};
  }
  EXPECT_EQ(object.m_FlowRuns.at(kTriggerNone).m_bRunning, 0);
}

// An event that no flow listens to passes the flows by; flows added during
// play, those of a copy and those left after an erase hear theirs.
TEST_F(FlowRunnerTest, FlowsAddedDuringPlayOrCopiedHearTheirEvents) {
  cGameObj object;
  SetUp(object, {Flow(kTriggerAlways, {Command(1, 5)})});
  object.Trigger(kTriggerHitShot);
  EXPECT_EQ(Running(object), "0");

  std::vector<cFlow> added = {Flow(kTriggerHitShot, {Command(1, 5)}), Flow(kTriggerDamaged, {Command(1, 5)})};
  // The new flows go behind the existing one, which keeps its index 0.
  object.LoadFlows(added, 1, -1);
  object.ResetFlowLatches();
  object.Trigger(kTriggerHitShot);
  EXPECT_EQ(Running(object), "010");

  // The copy takes over the running state as well: its flow 1 already runs before the trigger,
  // hence "011" afterwards.
  cGameObj copy(object);
  copy.ResetFlowLatches();
  copy.Trigger(kTriggerDamaged);
  EXPECT_EQ(Running(copy), "011");

  // No pass is under way, so the flow goes at once and the damage flow moves from index 2 to 1.
  object.EraseFlow(1);
  object.ResetFlowLatches();
  object.Trigger(kTriggerDamaged);
  EXPECT_EQ(Running(object), "01");
  object.Trigger(40);
  EXPECT_EQ(Running(object), "01");
}

TEST_F(FlowRunnerTest, AFlowTakesItsPartnerAsTargetOnlyWhenItStarts) {
  cFlow flow = OnButton1(Flow(kTriggerHitChara, {Command(1, 5)}));
  flow.hitTarget = 1;
  flow.hitTargetSlot = 2;
  cGameObj object, partner, former;
  SetUp(object, {flow});
  object.SetTarget(2, &former, 0);
  // A target keeps a link back to the object that aims at it, with the slot as its kind. Both ends
  // have to change together.
  const std::vector<std::pair<cObject*, int32_t>> link = {{&object, 2}};
  auto links = [](const cGameObj& target) {
    std::vector<std::pair<cObject*, int32_t>> pairs;
    for (const cRelation& r : target.m_Relations) pairs.emplace_back(r.object, r.kind);
    return pairs;
  };

  // The button is up, so the flow does not start, and slot 2 with both links must stay untouched.
  object.RunTriggeredFlows(kTriggerHitChara, &partner, 0);
  EXPECT_EQ(object.m_Targets.at(2), &former);
  EXPECT_EQ(links(former), link);
  EXPECT_TRUE(partner.m_Relations.empty());

  Hold(0, kButton1, 1);
  // The failed try above may have used up the flow's chance for the frame.
  object.ResetFlowLatches();
  object.RunTriggeredFlows(kTriggerHitChara, &partner, 0);
  EXPECT_EQ(object.m_FlowRuns.at(0).m_bRunning, 1);
  EXPECT_EQ(object.m_Targets.at(2), &partner);
  EXPECT_EQ(links(partner), link);
  EXPECT_TRUE(former.m_Relations.empty());
}

TEST_F(FlowRunnerTest, TheRunnerStepsDeathFlowsAloneInADefeatAndLeavesWhenTheObjectIsDone) {
  cGameObj object;
  SetUp(object, {Flow(kTriggerAlways, {Command(22, 5)}), Flow(kTriggerAlways, {}),
                 Flow(kTriggerDeath, {Command(23, 5)})});
  object.m_nHP = 10;
  for (cFlowRun& run : object.m_FlowRuns) run.Start(object);

  // The argument 1 limits the pass to death flows, so command 22 is not executed although its flow
  // runs.
  EXPECT_EQ(object.StepFlows(1), 0);
  EXPECT_EQ(TakeKinds(), "23");
  EXPECT_EQ(Running(object), "101") << "a flow without commands stops at once";

  recorder().actions[22] = [](cGameObj& self, cFlowCmdRun&) { self.m_nHP = 0; };
  // The result 1 reports that the pass was left early: flow 0 brings HP to 0 and the death flow
  // behind it is not reached.
  EXPECT_EQ(object.StepFlows(0), 1);
  EXPECT_EQ(TakeKinds(), "22") << "it leaves as HP reaches 0";
  EXPECT_EQ(object.StepFlows(1), 0);
  EXPECT_EQ(TakeKinds(), "23") << "death flows run on at 0 HP";

  recorder().actions[23] = [](cGameObj& self, cFlowCmdRun&) { self.m_bRemove = 1; };
  // Removal ends even a pass of death flows, unlike HP 0.
  EXPECT_EQ(object.StepFlows(1), 1);
}

TEST_F(FlowRunnerTest, FlowsErasedDuringAPassGoAtTheEndOfTheOutermostPass) {
  cGameObj object;
  SetUp(object, {Flow(kTriggerAlways, {ZeroTime(16)}), Flow(kTriggerAlways, {Command(22, 5)}),
                 Flow(kTriggerDeath, {Command(23, 5)})});
  for (cFlowRun& run : object.m_FlowRuns) run.Start(object);
  // As a defeat would: a flow is erased and the death flows run in the
  // middle of the pass.
  size_t flowsAfterInnerPass = 0;
  recorder().actions[16] = [&](cGameObj& self, cFlowCmdRun&) {
    self.EraseFlow(1);
    self.StepFlows(1);
    // This closes the inner pass while the outer one is still walking m_FlowRuns, so the erased
    // run must keep its place for now.
    self.EndFlowPass();
    flowsAfterInnerPass = self.m_FlowRuns.size();
  };
  object.StepFlows(0);
  // The first 23 comes from the inner pass, the second from the outer one. No 22 appears, because
  // the erased flow is skipped though still in the list.
  EXPECT_EQ(TakeKinds(), "16 23 23");
  EXPECT_EQ(flowsAfterInnerPass, 3u);
  EXPECT_EQ(object.m_FlowRuns.size(), 3u);
  object.EndFlowPass();
  ASSERT_EQ(object.m_FlowRuns.size(), 2u);
  ASSERT_EQ(object.m_Def.flows.size(), 2u);
  // The death run moved from index 2 to 1 along with its definition, so its index, its flow
  // pointer and its commands' pointers must all follow.
  const cFlowRun& moved = object.m_FlowRuns.at(1);
  EXPECT_EQ(moved.m_nIndex, 1);
  EXPECT_EQ(moved.m_pFlow, &object.m_Def.flows[1]);
  EXPECT_EQ(moved.m_Cmds.at(0).m_pCmd->kind, 23);
  EXPECT_EQ(object.m_bFlowDeletePending, 0);
}

}  // namespace
