/*
 * Steps flows whose executors are replaced by a recorder and compares which command kinds ran in
 * each step. A flow is started, stepped until it reports its end, and may be stopped or ended for
 * good in between; changes to its exclusive id settle only when EndFlowPass closes the pass.
 * Actions set on the recorder let an executor abort its step or start a flow from inside a run.
 * Stage-start flows are the exception, as triggering them runs their commands at once, without
 * stepping.
 */
#include "flow/flow_run.h"

#include <gtest/gtest.h>

#include "flow/flow_test_util.h"
#include "world/game_obj.h"

namespace {

using testutil::FlowTest;

// Builds part of an expected trace: the same kinds in each of `steps` steps.
std::vector<std::string> Repeat(size_t steps, const std::string& kinds) { return std::vector<std::string>(steps, kinds); }

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FlowRunTest : public FlowTest {
 protected:
  // Starts flow 0 of `object` and steps it until it finishes: the kinds
  // executed in each step. Gives up after 100 steps.
  std::vector<std::string> StepToEnd(cGameObj& object) {
    cFlowRun& run = object.m_FlowRuns.at(0);
    run.Start(object);
    std::vector<std::string> trace;
    int32_t finished = 0;
    // The limit turns a flow that never finishes into a failed comparison instead of a hang.
    while (finished == 0 && trace.size() < 100) {
      finished = run.Step(object);
      // Taking the kinds also empties the record, so each element holds one step. The finishing
      // step is included.
      trace.push_back(TakeKinds());
    }
    return trace;
  }
};

TEST_F(FlowRunTest, CommandsTakeTheirStepsAndZeroTimeCommandsRunBesideTheOthers) {
  struct Case {
    const char* name;
    int32_t subSteps;
    std::vector<cFlowCmd> commands;
    std::vector<std::string> trace;
  };
  // A tenth is 6 steps times the sub-steps, so Command(1, 1) at two sub-steps runs 12 times. The
  // cut-off case has a zero-time command good for 12 steps beside one of 6: in step 7 the last
  // command runs and finishes, and the flow ends with 5 steps of the parallel one unused.
  const Case cases[] = {
      {"zero-time commands all run in the step the flow starts", 1, {ZeroTime(9), ZeroTime(22), ZeroTime(23)},
       {"9 22 23"}},
      {"a tenth at two sub-steps lasts 12 steps and the next command starts in the 13th", 2,
       {Command(1, 1), Command(9)}, Join(Repeat(12, "1"), {"9"})},
      {"an unfinished zero-time command runs beside the commands after it", 1,
       {ZeroTime(22, 1), Command(1, 2), Command(9)}, Join(Join(Repeat(6, "22 1"), Repeat(6, "1")), {"9"})},
      {"the last command's end cuts a parallel command off", 1, {ZeroTime(22, 2), Command(1, 1), Command(9)},
       Join(Repeat(6, "22 1"), {"22 9"})},
      {"a zero-time command left last keeps the flow running until it ends", 1, {Command(1), ZeroTime(22, 1)},
       Join({"1"}, Repeat(6, "22"))},
      {"durations of 1 or less end on the first call", 1, {Command(1, -3), Command(9, 0), ZeroTime(22, -1)},
       {"1", "9", "22"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage.SetHitLevel(c.subSteps);
    cGameObj object;
    cFlow flow = Flow(kTriggerAlways, {});
    flow.commands = c.commands;
    SetUp(object, {flow});
    EXPECT_EQ(StepToEnd(object), c.trace);
    // The step that finishes the flow is not counted, so a trace of 13 leaves the counter at 12.
    EXPECT_EQ(object.m_FlowRuns.at(0).m_nSteps, static_cast<int32_t>(c.trace.size()) - 1) << "unfinished steps";
  }
}

TEST_F(FlowRunTest, AnAbortingExecutorEndsTheStepAndTheFlowGoesOnInTheNext) {
  // The abort is asked for through the scene's pointer to the current run, which is set while a
  // flow steps.
  recorder().actions[16] = [](cGameObj&, cFlowCmdRun&) { PlayScene->m_pCurFlowRun->m_bAbortStep = 1; };
  cGameObj object;
  SetUp(object, {Flow(kTriggerAlways, {ZeroTime(16), ZeroTime(22, 1), Command(1, 1), Command(9)})});
  // The aborted command is done and does not run again. Of the eight steps, the first is aborted
  // and the last finishes the flow, which leaves six to be counted.
  EXPECT_EQ(StepToEnd(object), Join(Join({"16"}, Repeat(6, "22 1")), {"9"}));
  EXPECT_EQ(object.m_FlowRuns.at(0).m_nSteps, 6) << "an aborted step is not counted";
}

TEST_F(FlowRunTest, StoppingEndsEveryCommandAndReleasesTheExclusiveIdAtTheEndOfThePass) {
  cGameObj object;
  cFlow flow = Flow(kTriggerAlways, {ZeroTime(22, 2), Command(1, 5)});
  flow.group = 7;
  SetUp(object, {flow});
  cFlowRun& run = object.m_FlowRuns.at(0);
  run.Start(object);
  // Starting marks the id as running and also as started in this pass.
  EXPECT_EQ(object.m_RunningIds.at(7) + object.m_StartedIds.at(7), 2);
  // A pending binding, there to show that Stop discards it and does not leave it for the next
  // start.
  run.m_Arrange.push_back({1, 2, 3, 4, 5});
  run.Step(object);
  TakeKinds();
  run.Stop(object);
  EXPECT_EQ(run.m_bRunning, 0);
  EXPECT_TRUE(run.m_Arrange.empty());
  for (const cFlowCmdRun& entry : run.m_Cmds) EXPECT_EQ(entry.m_nRemain, 0);
  EXPECT_EQ(object.m_RunningIds.at(7), 1) << "taken until the pass ends";
  // Closing the pass is what frees the id; until then another flow of the same group still finds
  // it taken.
  object.EndFlowPass();
  EXPECT_EQ(object.m_RunningIds.at(7) + object.m_EndedIds.at(7), 0);

  // Ended for good: still flagged running, never stepped or started again.
  run.Start(object);
  run.End(object);
  // Unlike Stop, End leaves the running flag set, so code that looks for active flows has to check
  // m_bEnded as well.
  EXPECT_EQ(run.m_bRunning + run.m_bEnded, 2);
  EXPECT_EQ(object.m_EndedIds.at(7), 1);
  object.EndFlowPass();
  EXPECT_EQ(object.StepFlows(0), 0);
  object.Trigger(kTriggerAlways);
  EXPECT_EQ(TakeKinds(), "");
}

TEST_F(FlowRunTest, TimedMessagesChainUntilAnotherTimedCommandStarts) {
  cFlowCmd removal = Command(19);
  // Turns the message command into one that removes messages.
  removal.parameters[15] = 1;
  cGameObj object;
  SetUp(object, {Flow(kTriggerAlways, {Command(19), Command(19), ZeroTime(22), Command(1), removal, Command(9)})});
  cFlowRun& run = object.m_FlowRuns.at(0);
  run.Start(object);
  std::vector<int32_t> chain;
  // The five timed commands take one step each, so each element of `chain` belongs to one of them.
  for (int step = 0; step < 5; ++step) {
    run.Step(object);
    chain.push_back(run.m_bMsgChain);
  }
  // Zero-time commands leave the flag; a removing message clears it as any
  // timed command does, and does not set it.
  EXPECT_EQ(chain, (std::vector<int32_t>{1, 1, 0, 0, 0}));
}

TEST_F(FlowRunTest, AStageStartFlowRunsItsLaterZeroTimeCommandsOnceAndStops) {
  cGameObj object;
  SetUp(object, {Flow(kTriggerStageStart, {Command(16, 5), ZeroTime(9), ZeroTime(22), ZeroTime(17, 2), Command(1),
                                           ZeroTime(23)}),
                 Flow(kTriggerStageStart, {ZeroTime(16), ZeroTime(22)})});
  // Only a zero-time command of this kind aborts. The first flow opens with a timed one of the
  // same kind, which must not run at all.
  recorder().actions[16] = [](cGameObj&, cFlowCmdRun& entry) {
    if (entry.m_pCmd->zeroTime != 0) PlayScene->m_pCurFlowRun->m_bAbortStep = 1;
  };
  object.Trigger(kTriggerStageStart);
  // The unfinished zero-time command counts as done; an abort ends the walk.
  EXPECT_EQ(TakeKinds(), "22 17 23 16");
  std::vector<int32_t> done;
  for (const cFlowCmdRun& entry : object.m_FlowRuns.at(0).m_Cmds) done.push_back(entry.m_bDone);
  // Flags in command order. The timed commands at 0 and 4 are passed over, and so is the zero-time
  // command right behind the first; those at 2, 3 and 5 are done. In the second flow the abort
  // leaves even the command that ran unmarked.
  EXPECT_EQ(done, (std::vector<int32_t>{0, 0, 1, 1, 0, 1}));
  EXPECT_EQ(object.m_FlowRuns.at(1).m_Cmds.at(0).m_bDone, 0);
  for (const cFlowRun& run : object.m_FlowRuns) EXPECT_EQ(run.m_bRunning, 0);
  // Stopped flows have nothing left over to run once normal stepping begins.
  EXPECT_EQ(object.StepFlows(0), 0);
  EXPECT_EQ(TakeKinds(), "");
}

TEST_F(FlowRunTest, StageStartFlowsStartingEachOtherStopAtADepth) {
  cGameObj object;
  SetUp(object, {Flow(kTriggerStageStart, {ZeroTime(16)})});
  // Each run starts its own flow again from inside the executor, so without a limit the calls
  // would nest until the stack ran out.
  recorder().actions[16] = [](cGameObj& self, cFlowCmdRun&) { self.m_FlowRuns.at(0).Start(self); };
  object.Trigger(kTriggerStageStart);
  EXPECT_EQ(recorder().calls.size(), 16u);
  EXPECT_NE(ReportText().find("ステージ開始前のフロー"), std::string::npos);
}

TEST_F(FlowRunTest, ResettingAnEntryAppliesAndUsesUpThePendingBindingsExceptForArrange) {
  cGameObj object;
  SetUp(object, {Flow(kTriggerAlways, {ZeroTime(38), Command(9)})});
  cFlowRun& run = object.m_FlowRuns.at(0);
  cFlowCmdRun& arrange = run.m_Cmds.at(0);
  cFlowCmdRun& next = run.m_Cmds.at(1);
  // Leftovers of an earlier run are planted in both entries, to show which of them Reset clears.
  arrange.m_nMoveSteps = next.m_nMoveSteps = 4;
  arrange.m_bMoveReady = next.m_bMoveReady = 1;
  next.m_dAngleX = next.m_dAngleY = 30;
  next.m_nDuration = 9;
  run.m_Arrange.push_back({0, 0, 0, 0, 0});
  // The order matters: the arrange entry is reset while the binding is pending and must not use it
  // up, so that the following command still gets it.
  arrange.Reset(object, run);
  EXPECT_EQ(run.m_Arrange.size(), 1u) << "an arrange command leaves them for the next";
  next.Reset(object, run);
  EXPECT_TRUE(run.m_Arrange.empty());
  // Reset reloads the remaining steps from the duration.
  EXPECT_EQ(next.m_nRemain, 9);
  EXPECT_EQ(next.m_nMoveSteps + next.m_bMoveReady, 0);
  EXPECT_EQ(next.m_dAngleX + next.m_dAngleY, 0);
}

TEST_F(FlowRunTest, TheDispatcherCallsTheExecutorOfTheKindAndNothingForOtherKinds) {
  recorder().results[9] = 2;
  cGameObj object;
  SetUp(object, {Flow(kTriggerAlways, {Command(9)})});
  cFlowCmdRun& entry = object.m_FlowRuns.at(0).m_Cmds.at(0);
  EXPECT_EQ(object.ExecCommand(entry), 2);
  ASSERT_EQ(recorder().calls.size(), 1u);
  EXPECT_EQ(recorder().calls[0].object, &object);
  EXPECT_EQ(recorder().calls[0].entry, &entry);
  recorder().calls.clear();
  // Gives every recorded executor a result other than 0, so one called by mistake would show in
  // the return value too.
  recorder().results.fill(7);
  // Kinds past the table and negative ones, which as an index would point before its start. Kind
  // 40 comes twice to test that a repeat adds no report.
  for (int8_t kind : {int8_t{40}, int8_t{-1}, int8_t{127}, int8_t{-128}, int8_t{40}}) {
    entry.m_pCmd->kind = kind;
    EXPECT_EQ(object.ExecCommand(entry), 0) << int{kind};
  }
  EXPECT_TRUE(recorder().calls.empty());
  // Reported once in a run, not once per sub-step.
  const std::string report = ReportText();
  size_t lines = 0;
  for (size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", at + 1)) ++lines;
  EXPECT_LE(lines, 1u);
  entry.m_pCmd->kind = 0;
  // Kind 0 is inside the table, so this covers the null check and not the range check.
  CharaCommandTable[0] = nullptr;
  EXPECT_EQ(object.ExecCommand(entry), 0) << "an empty entry does nothing";
}

}  // namespace
