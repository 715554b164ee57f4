/*
 * Checks what is worked out when flows are loaded into an object, before a step is run. Loop
 * commands are unrolled, each command gets an entry with its duration, speed and angles in
 * sub-steps, and lead-in animations are placed ahead of the commands they belong to. The sub-step
 * count is set on Stage before loading because the entries are scaled by it. Adding and removing
 * flows must keep m_Def.flows, m_FlowRuns and the sub-animations in step, as runs hold pointers
 * into the flow list and sub-animations refer to runs by key.
 */
#include "flow/flow_build.h"

#include <climits>

#include <gtest/gtest.h>

#include "data/database.h"
#include "data/system_data.h"
#include "flow/flow_test_util.h"
#include "world/game_obj.h"

namespace {

using testutil::FlowTest;

// Commands told apart by kind in the unrolled lists.
constexpr int8_t kA = 9, kB = 22, kC = 23;

class FlowBuildTest : public FlowTest {
 protected:
  // Repeats the `length` commands that follow it `count` times. A nonzero `set` picks the item
  // set's loop kind, whose number differs from the ordinary one.
  static cFlowCmd Loop(int32_t count, int32_t length, int8_t set = 0) {
    cFlowCmd loop = Command(set == 0 ? int8_t{kCmdLoop} : kItemCmdLoop);
    loop.set = set;
    loop.parameters = {count, length};
    return loop;
  }
  // Turns a list into text such as "9 22 23", so a mismatch prints both sequences in readable
  // form.
  static std::string Kinds(const std::vector<cFlowCmd>& commands) {
    std::string kinds;
    for (const cFlowCmd& command : commands) {
      if (!kinds.empty()) kinds += ' ';
      kinds += std::to_string(command.kind);
    }
    return kinds;
  }
  // Each call makes a cEdMove of its own with default values, so a case that edits its move leaves
  // the other cases alone.
  static cFlowCmd Moving(int8_t kind, int16_t duration = 0) {
    cFlowCmd command = Command(kind, duration);
    command.move = std::make_shared<cEdMove>();
    return command;
  }
};

TEST_F(FlowBuildTest, LoopsUnrollIntoTheirBlocksRepeated) {
  struct Case {
    const char* name;
    std::vector<cFlowCmd> commands;
    std::string unrolled;
  };
  const cFlowCmd a = Command(kA), b = Command(kB), c = Command(kC);
  // Commands inside a block count towards its length even when they are loops. In {Loop(2, 2),
  // Loop(2, 1), a} the outer block is the inner loop plus a; it is copied twice and each copy
  // gives a twice, so four in total. A count of 0 still leaves the block in place once, and a
  // length of 0 or less just drops the loop command.
  const Case cases[] = {
      {"three times two commands", {Loop(3, 2), a, b, c}, "9 22 9 22 9 22 23"},
      {"a count of 0", {Loop(0, 2), a, b, c}, "9 22 23"},
      {"a length of 0", {Loop(3, 0), a, b, c}, "9 22 23"},
      {"a negative length", {Loop(3, -2), a, b}, "9 22"},
      {"a block past the end takes the rest", {a, Loop(2, 5), b, c}, "9 22 23 22 23"},
      {"a loop inside a block unrolls in every copy", {Loop(2, 2), Loop(2, 1), a}, "9 9 9 9"},
      {"the item set's loop", {Loop(2, 1, 1), a}, "9 9"},
      {"no loop", {a, Command(24), b}, "9 24 22"},
  };
  for (const Case& testCase : cases) {
    // ExpandFlowCommands rewrites the list it is given, so it works on a copy of the constant
    // case.
    std::vector<cFlowCmd> commands = testCase.commands;
    ExpandFlowCommands(commands);
    EXPECT_EQ(Kinds(commands), testCase.unrolled) << testCase.name;
  }
  // Odd counts and lengths are accepted quietly; only hitting the size limit is reported.
  EXPECT_EQ(ReportText(), "");
}

TEST_F(FlowBuildTest, UnrollingStopsAtItsLimitWithOneReport) {
  // The nested pair matters because limiting each loop separately would not be enough: the inner
  // one would fill the list again for each outer copy.
  for (const std::vector<cFlowCmd>& loops : {std::vector<cFlowCmd>{Loop(INT_MAX, 1), Command(kA)},
                                             std::vector<cFlowCmd>{Loop(INT_MAX, 2), Loop(INT_MAX, 1), Command(kA)}}) {
    std::vector<cFlowCmd> commands = loops;
    ExpandFlowCommands(commands);
    EXPECT_LE(commands.size(), kMaxExpandedCommands);
    // The lower bound shows that unrolling went on until near the limit instead of dropping the
    // loop. The exact size is left open.
    EXPECT_GE(commands.size(), kMaxExpandedCommands / 2);
    // No loop command may remain in a list that was cut short.
    EXPECT_TRUE(std::ranges::all_of(commands, [](const cFlowCmd& command) { return command.kind == kA; }));
  }
  // The second expansion's line equals the first: the log counts it, and
  // writes the count before the next line.
  ReportPrintf("end");
  const std::string report = ReportText();
  // Three line ends: the report of the first expansion, the repeat count standing for the second,
  // and "end".
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3) << report;
  EXPECT_NE(report.find("\r\n(repeated 1 times)\r\nend\r\n"), std::string::npos) << report;
}

TEST_F(FlowBuildTest, EntriesTakeTheirStepsSpeedAndTimingFromTheCloneAndSubSteps) {
  // Fields left at 0 are checked too, so a command must not fill in values that its kind does not
  // use.
  struct Expect {
    int32_t duration;
    double speed;
    double speedLimit = 0;
    int32_t span = 0;
    int32_t angleFrom = 0;
    int32_t angleTo = 0;
    int8_t dir = 0;
  };
  struct Case {
    const char* name;
    int32_t subSteps;
    int16_t clone;
    cFlowCmd command;
    Expect expect;
    int8_t initialFacing = 0;
    int32_t compat695 = 0;
  };
  // Takes the command by value and returns it edited, which lets a table row set move fields
  // inside one expression.
  auto with = [](cFlowCmd command, auto change) {
    change(command, *command.move);
    return command;
  };
  // Durations are in tenths of a second: a tenth is 6 steps, times the sub-steps. With clone 3 the
  // first case has 5 + 2 * 3 = 11 tenths, and 11 * 6 * 2 = 132. Results too large for int32 stop
  // at INT_MAX. Distances are in blocks of 16 px unless distanceUnit is 1, so 4 blocks at the
  // default 1 px a step take 64 steps, and 40 + 8 dots over 12 steps move 4 a step.
  const Case cases[] = {
      {"per-clone duration", 2, 3, [] { cFlowCmd c = Command(1, 5); c.durationPerClone = 2; return c; }(), {132, 0}},
      {"durations beyond the int32 range", 10, 32767,
       [] { cFlowCmd c = Command(1, 32767); c.durationPerClone = 32767; return c; }(), {INT_MAX, 0}},
      {"speed, limit and direction", 2, 2,
       with(Moving(kCmdStraightMove, 1), [](cFlowCmd&, cEdMove& m) {
         // Clone 2 gives a speed of 10 + 5 * 2 = 20 tenths of a pixel, so 2 px a step, and 1.0 at
         // two sub-steps. The limit comes from accel in the same way: 30 / 10 / 2 = 1.5.
         m.speed = 10, m.speedPerClone = 5, m.accelOn = 1, m.accel = 30, m.direction = 7;
       }),
       {12, 1.0, 1.5, 0, 0, 0, 7}},
      {"speed and distance: 64 px at 1 px a step", 1, 0,
       with(Moving(kCmdStraightMove), [](cFlowCmd&, cEdMove& m) { m.timingMode = 2, m.distance = 4; }), {64, 1.0}},
      {"a negative distance takes positive steps", 1, 0,
       with(Moving(kCmdChargeMove), [](cFlowCmd&, cEdMove& m) { m.timingMode = 2, m.distance = -4; }), {64, 1.0}},
      {"Compat695 keeps the sign", 1, 0,
       with(Moving(kCmdChargeMove), [](cFlowCmd&, cEdMove& m) { m.timingMode = 2, m.distance = -4; }), {-64, 1.0},
       0, 1},
      {"a speed of 0 ends in a step", 1, 0,
       with(Moving(kCmdAvoidMove), [](cFlowCmd&, cEdMove& m) { m.timingMode = 2, m.distance = 4, m.speed = 0; }),
       {0, 0}},
      {"time and distance in dots", 1, 1,
       with(Moving(kCmdTurnBackMove, 2),
            [](cFlowCmd&, cEdMove& m) { m.timingMode = 1, m.distance = 40, m.distancePerClone = 8, m.distanceUnit = 1; }),
       {12, 4.0}},
      {"a time of 0 covers the distance in its step", 1, 0,
       with(Moving(kCmdStraightMove), [](cFlowCmd&, cEdMove& m) { m.timingMode = 1, m.distance = 3; }), {0, 48.0}},
      {"homing lag", 2, 2, with(Moving(kCmdHomingMove, 1), [](cFlowCmd&, cEdMove& m) {
         // The lag is 3 + 1 * 2 = 5 for clone 2, and the two sub-steps double it to a span of 10.
         m.homingLag = 3, m.homingLagPerClone = 1;
       }),
       {12, 0.5, 0, 10}},
      {"a circle in time", 2, 0,
       with(Moving(kCmdCircleMove, 1), [](cFlowCmd&, cEdMove& m) {
         // At two sub-steps the angles 90 and 30 are held as 180 and 60. The arc of 120 is divided
         // by the 2 sub-steps and the 12 steps, which gives a speed of 5.
         m.homingLag = 25, m.angle = 90, m.distance = 30, m.direction = 1;
       }),
       {12, 120.0 / 2 / 12, 0, 640, 180, 60, 1}},
      {"a circle mirrored for a start facing right", 1, 0,
       with(Moving(kCmdCircleMove, 1), [](cFlowCmd&, cEdMove& m) { m.homingLag = 2, m.angle = 10, m.distance = 40; }),
       {6, 30.0 / 6, 0, 32, 190, 220, 1}, 1},
      {"a circle by speed", 1, 0, with(Moving(kCmdCircleMove, 1), [](cFlowCmd&, cEdMove& m) {
         // Here the speed is given and the duration follows from it: 90 degrees at 2.0 a step take
         // 45 steps, whatever the command's own duration of 1 says.
         m.homingLag = 1, m.distance = 90, m.speed = 20, m.timingMode = 1, m.direction = 2;
       }),
       {45, 2.0, 0, 16, 0, 90, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to precede LoadFlows, which builds the entries with this scale.
    Stage.SetHitLevel(c.subSteps);
    SystemData.Compat695 = c.compat695;
    cCharaDef def;
    def.initialFacing = c.initialFacing;
    def.flows = {Flow(kTriggerAlways, {c.command})};
    cGameObj object;
    object.InitFlows(&def, 0, 0, c.clone);
    // A second argument of 0 builds runs for the flows the object already has; the test for added
    // flows passes 1 to insert new ones.
    object.LoadFlows(object.m_Def.flows, 0, -1);
    const cFlowCmdRun& entry = object.m_FlowRuns.at(0).m_Cmds.at(0);
    EXPECT_EQ(entry.m_nDuration, c.expect.duration);
    EXPECT_DOUBLE_EQ(entry.m_dSpeed, c.expect.speed);
    EXPECT_DOUBLE_EQ(entry.m_dSpeedLimit, c.expect.speedLimit);
    EXPECT_EQ(entry.m_nSpan, c.expect.span);
    EXPECT_EQ(entry.m_nAngleFrom, c.expect.angleFrom);
    EXPECT_EQ(entry.m_nAngleTo, c.expect.angleTo);
    EXPECT_EQ(entry.m_cDir, c.expect.dir);
  }
}

TEST_F(FlowBuildTest, AJumpTakesItsSpeedAndRiseTimeFromTheHeightInTheLowByteOfParameter2) {
  Stage.SetHitLevel(3);
  cFlowCmd jump = Command(kCmdJump, 9);
  // Only the low byte counts and it is signed: 0xFC is -4, while the 1 above it must be ignored.
  jump.parameters[2] = 0x1FC;  // -4 half blocks
  cGameObj object;
  SetUp(object, {Flow(kTriggerAlways, {jump})});
  const int32_t tenths = object.JumpFrames(-4);
  // The computed rise time replaces the 9 in the object's copy of the command as well, in tenths.
  // The entry below holds the same time in sub-steps, hence the factor 6 * 3.
  EXPECT_EQ(object.m_Def.flows[0].commands[0].duration, tenths);
  const cFlowCmdRun& entry = object.m_FlowRuns.at(0).m_Cmds.at(0);
  EXPECT_EQ(entry.m_nDuration, tenths * 6 * 3);
  EXPECT_EQ(entry.m_dSpeed, object.JumpSpeedHbl(-4));
}

TEST_F(FlowBuildTest, LeadInsEndWhereTheirCommandStartsAndSkipWhatLiesBeforeTheFlow) {
  cAnimeDef twelveFrames;
  twelveFrames.frames.assign(2, cAnimeFrame());  // 1 tenth each
  cAnimeDef heldAfterOne = twelveFrames;
  heldAfterOne.frames.push_back(cAnimeFrame());
  // The frame at index 1 starts the hold, so the lead-in is just frame 0. Its time of 2 tenths
  // makes that 12 steps, as long as the two frames of the other animation.
  heldAfterOne.frames[1].holdStart = 1;
  heldAfterOne.frames[0].time = 2;
  Database.AnimeList = {cAnimeDef(), twelveFrames, heldAfterOne};
  auto animated = [](cFlowCmd command, int16_t anime) {
    command.anime = anime;
    return command;
  };
  struct Case {
    const char* name;
    int32_t subSteps;
    std::vector<cFlowCmd> commands;
    std::vector<cLeadIn> leadIns;  // start, start2, anime, skip, play, hold, stretch
  };
  cFlowCmd ownAnime = Moving(kCmdStraightMove, 2);
  ownAnime.move->ownAnime = 1;
  // A lead-in ends where its command starts. With only 6 steps ahead of it, a 12-step animation
  // loses its first 6 and plays the other 6. With 18 steps ahead it starts at 18 - 12 = 6 and
  // loses nothing; as first command it is skipped whole. Skip and play stay at 6 with two
  // sub-steps, so they are not scaled. Hold is the command's own time: 2 tenths give 12.
  const Case cases[] = {
      {"6 steps before a 12-frame lead-in", 1, {Command(1, 1), ZeroTime(22, 3), animated(Command(kA), 1)},
       {{0, 0, 1, 6, 6, 0, 1}}},
      {"the same at two sub-steps", 2, {Command(1, 1), animated(Command(kA), 1)}, {{0, 0, 1, 6, 6, 0, 1}}},
      {"room enough", 1, {Command(1, 3), animated(Command(kA, 2), 1)}, {{6, 6, 1, 0, 12, 12, 1}}},
      {"up to the held frame, not stretched for a sword", 1, {Command(1, 2), animated(Command(kCmdSword), 2)},
       {{0, 0, 2, 0, 12, 0, 0}}},
      {"the first command", 1, {animated(Command(kCmdJump), 1)}, {{0, 0, 1, 12, 0, 6, 0}}},
      {"a movement playing its own animation", 1, {animated(ownAnime, 1)}, {{0, 0, 1, 12, 0, 12, 1}}},
      {"a movement playing the moving animation", 1, {animated(Moving(kCmdStraightMove), 1)}, {}},
      {"no animation", 1, {Command(kA)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage.SetHitLevel(c.subSteps);
    cFlow flow = Flow(kTriggerAlways, {});
    flow.commands = c.commands;
    cGameObj object;
    SetUp(object, {flow});
    const cCheckedVector<cLeadIn>& leadIns = object.m_FlowRuns.at(0).m_LeadIns;
    // Ends the test on a wrong count, since the loop indexes both lists by the same number.
    ASSERT_EQ(leadIns.size(), c.leadIns.size());
    for (size_t i = 0; i < leadIns.size(); ++i) {
      const cLeadIn& got = leadIns.at(i);
      const cLeadIn& want = c.leadIns[i];
      EXPECT_EQ(std::tie(got.start, got.start2, got.anime, got.skip, got.play, got.hold, got.stretch),
                std::tie(want.start, want.start2, want.anime, want.skip, want.play, want.hold, want.stretch));
    }
  }
}

TEST_F(FlowBuildTest, AddedFlowsGoBeforeTheirPositionAndTakeHeldKeysAsUsed) {
  cFlow first = Flow(kTriggerAlways, {Command(kA)});
  cFlow last = first;
  first.flowId = 1;
  last.flowId = 9;
  cGameObj object;
  SetUp(object, {first, last});
  EXPECT_EQ(object.m_FlowRuns.at(1).m_nKey, 1);

  // `edge` fires on a fresh key press, while its copy `hold` also repeats for a held key. Both
  // start with a loop, to show that added flows are unrolled too.
  cFlow edge = Flow(kTriggerAlways, {Loop(2, 1), Command(kB)});
  edge.keyConditions.resize(2);
  cFlow hold = edge;
  hold.keyRepeat = 1;
  std::vector<cFlow> added = {edge, hold};
  EXPECT_EQ(object.LoadFlows(added, 1, 1), 2);
  EXPECT_EQ(Kinds(added[0].commands), "22 22") << "the given list is unrolled in place";
  ASSERT_EQ(object.m_Def.flows.size(), 4u);
  std::vector<int32_t> numbers, keys, wasMatched;
  for (int i = 0; i < 4; ++i) {
    const cFlowRun& run = object.m_FlowRuns.at(i);
    EXPECT_EQ(run.m_nIndex, i);
    // Inserting into the flow list can move its elements in memory, so the pointers of old and new
    // runs alike have to be aimed at the flows, commands and key conditions where they are now.
    EXPECT_EQ(run.m_pFlow, &object.m_Def.flows[static_cast<size_t>(i)]);
    EXPECT_EQ(run.m_Cmds.at(0).m_pCmd, &object.m_Def.flows[static_cast<size_t>(i)].commands[0]);
    for (size_t j = 0; j < run.m_KeyConds.size(); ++j)
      EXPECT_EQ(run.m_KeyConds.at(j), &object.m_Def.flows[static_cast<size_t>(i)].keyConditions[j]);
    numbers.push_back(run.m_pFlow->flowId);
    keys.push_back(run.m_nKey);
    wasMatched.push_back(run.m_bKeyWasMatched);
  }
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 0, 0, 9}));
  // Keys stay with their run while m_nIndex follows the position. The old runs keep 0 and 1, and
  // the two inserted between them take the next numbers, 2 and 3.
  EXPECT_EQ(keys, (std::vector<int32_t>{0, 2, 3, 1}));
  // Only `edge` starts as already matched: a key held down while it is added must be let go before
  // it counts as a press.
  EXPECT_EQ(wasMatched, (std::vector<int32_t>{0, 1, 0, 0}));

  for (int32_t position : {-1, 4, 99}) {
    std::vector<cFlow> one = {last};
    object.LoadFlows(one, 1, position);
    EXPECT_EQ(object.m_Def.flows.back().flowId, 9);
  }
  // Positions that name no flow do not lose the flow given: 4 flows plus three additions make 7.
  EXPECT_EQ(object.m_FlowRuns.size(), 7u);
}

TEST_F(FlowBuildTest, FlowsAreRemovedByNumberWithTheirSubAnimations) {
  std::vector<cFlow> flows;
  for (int8_t number : {int8_t{2}, int8_t{3}, int8_t{2}, int8_t{4}}) {
    flows.push_back(Flow(kTriggerAlways, {Command(kA, 5)}));
    flows.back().flowId = number;
  }
  flows[2].group = 8;
  cGameObj object;
  SetUp(object, flows);
  // Gives each run one sub-animation, tied to it by key, so the keys left over show whose were
  // removed.
  for (const cFlowRun& run : object.m_FlowRuns) object.m_SubAnimes.emplace_back().key = run.m_nKey;
  // The one run in group 8 has to be running for its removal to count as a stop.
  object.m_FlowRuns.at(2).Start(object);

  EXPECT_EQ(object.RemoveFlowsByNo(7), -1);
  EXPECT_EQ(object.m_FlowRuns.size(), 4u);
  // The result is the position of the first flow removed, or -1 when none has the number. Both
  // flows numbered 2 go at once, at positions 0 and 2.
  EXPECT_EQ(object.RemoveFlowsByNo(2), 0);
  ASSERT_EQ(object.m_FlowRuns.size(), 2u);
  EXPECT_EQ(object.m_FlowRuns.at(1).m_pFlow->flowId, 4);
  // The flow numbered 4 moves from position 3 to 1 and its run is renumbered to match. Its key
  // stays 3, so its sub-animation is still found.
  EXPECT_EQ(object.m_FlowRuns.at(1).m_nIndex, 1);
  EXPECT_EQ(object.m_EndedIds.at(8), 1) << "a running flow removed is stopped";
  std::vector<int32_t> keys;
  for (const cSubAnime& sub : object.m_SubAnimes) keys.push_back(sub.key);
  EXPECT_EQ(keys, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(object.RemoveFlowsByNo(4), 1);

  object.EraseFlow(0);
  EXPECT_TRUE(object.m_FlowRuns.empty() && object.m_Def.flows.empty() && object.m_SubAnimes.empty());
  SetUp(object, flows);
  object.m_SubAnimes.emplace_back().key = 77;
  // Number 0 stands for every flow, as none here carries it. The sub-animation with key 77 belongs
  // to no run and is cleared all the same.
  EXPECT_EQ(object.RemoveFlowsByNo(0), 0);
  EXPECT_TRUE(object.m_FlowRuns.empty() && object.m_Def.flows.empty() && object.m_SubAnimes.empty());
}

}  // namespace
