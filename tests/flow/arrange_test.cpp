#include "flow/arrange.h"

#include <limits>
#include <map>

#include "executor_test_util.h"
#include "flow/status_ops.h"

namespace {

// Shot formation 3 and shot movement 8 give all three of their parameters
// a meaning, so every formation and movement entry has a range of its own.
constexpr int8_t kFullFormation = 3;
constexpr int8_t kFullMovement = 8;

class ArrangeTest : public testutil::ExecutorTest {
 protected:
  ArrangeTest() { BuildCmdParamTable(); }

  // A command of `kind` with a movement and a shot part.
  static cFlowCmd FullCommand(int8_t kind) {
    cFlowCmd command = Command(kind);
    command.move = std::make_shared<cEdMove>();
    command.shot = std::make_shared<cEdShot>();
    command.shot->formation = kFullFormation;
    command.shot->movement = kFullMovement;
    return command;
  }

  // A binding that combines parameter `param` of `kind` with common variable 1.
  static cCheckedVector<int32_t> Binding(int32_t kind, int32_t param, int32_t op, int32_t source = 0,
                                         int32_t variable = 1) {
    return {kind, param, op, source, variable};
  }

  int32_t Arranged(cFlowCmd& command, int32_t param, int32_t op, int32_t operand) {
    SaveData.CommonVars[1] = operand;
    ApplyArrangeEntry(command, Binding(command.kind + (command.set != 0 ? kItemToCharaKind : 0), param, op),
                      hero());
    return GetCmdParam(CmdParamTable[static_cast<size_t>(command.kind)][param], command);
  }
};

TEST_F(ArrangeTest, EveryEntryKeepsItsOwnFieldAtItsWidthAndClamps) {
  const std::map<int32_t, size_t> counts = {{2, 6},  {5, 6},  {6, 6},  {11, 29}, {12, 4}, {13, 6}, {14, 8},
                                            {15, 7}, {17, 5}, {19, 5}, {20, 6},  {21, 3}, {22, 2}, {24, 1},
                                            {26, 2}, {29, 5}, {32, 6}, {33, 4},  {34, 1}};
  for (int32_t kind = 0; kind < kCmdParamKinds; ++kind) {
    const cCheckedVector<cCmdParam>& params = CmdParamTable[static_cast<size_t>(kind)];
    const auto expected = counts.find(kind);
    ASSERT_EQ(params.size(), expected == counts.end() ? 0u : expected->second) << "kind " << kind;
    for (size_t index = 0; index < params.size(); ++index) {
      const cCmdParam& param = params[static_cast<int>(index)];
      SCOPED_TRACE(testing::Message() << "kind " << kind << " " << param.label);
      cFlowCmd command = FullCommand(static_cast<int8_t>(kind));
      const cValueRange range = CmdParamRange(param, command);
      // Both bounds survive the field's width, and no other entry moves.
      for (const int32_t bound : {range.lo, range.hi}) {
        cFlowCmd before = command;
        SetCmdParam(param, bound, command);
        EXPECT_EQ(GetCmdParam(param, command), bound);
        for (size_t other = 0; other < params.size(); ++other) {
          if (other == index) continue;
          EXPECT_EQ(GetCmdParam(params[static_cast<int>(other)], command),
                    GetCmdParam(params[static_cast<int>(other)], before))
              << "entry " << other;
        }
      }
      // Values beyond the range end at its bounds.
      if (range.hi < std::numeric_limits<int32_t>::max()) {
        EXPECT_EQ(Arranged(command, static_cast<int32_t>(index), kOpSet, range.hi + 1), range.hi);
      }
      EXPECT_EQ(Arranged(command, static_cast<int32_t>(index), kOpSet, range.lo - 1), range.lo);
    }
  }
}

TEST_F(ArrangeTest, OperationsWorkOnTheParameterAndTheChangeStays) {
  constexpr int32_t kLifetime = 24, kPower = 27, kFormation2 = 3;
  cFlowCmd shot = FullCommand(kCmdShot);
  shot.shot->lifetime = 900;
  EXPECT_EQ(Arranged(shot, kLifetime, kOpAdd, 300), 999) << "the range's bound";
  shot.shot->power = 333;
  EXPECT_EQ(Arranged(shot, kPower, kOpDiv, 0), 333) << "division by 0 leaves it";
  EXPECT_EQ(Arranged(shot, kPower, kOpPercent, 50), 167) << "half away from 0";
  EXPECT_EQ(Arranged(shot, kPower, kOpMul, 100000), 999999) << "a product beyond 32 bits";
  EXPECT_EQ(Arranged(shot, kPower, kOpSub, 2000000), -999999);
  shot.shot->formation = 2;  // 拡散: its second parameter means nothing
  EXPECT_EQ(Arranged(shot, kFormation2, kOpSet, 30), 0);
  EXPECT_EQ(shot.shot->power, -999999) << "the command itself keeps the change";
}

TEST_F(ArrangeTest, TheSourceVariableMustExist) {
  cFlowCmd color = Command(kCmdScreenColor, {10, 20, 30, 40});
  SaveData.CommonVars[0] = 99;
  field_.m_StageVars[0] = 99;
  hero().m_Vars[0] = 77;
  struct Case {
    int32_t source, variable, expected;
  };
  const Case cases[] = {{0, 0, 10}, {1, 0, 10}, {2, 0, 77}, {0, 1001, 10}, {1, -1, 10}, {2, 9, 10}, {3, 1, 10}};
  for (const Case& c : cases) {
    color.parameters[0] = 10;
    ApplyArrangeEntry(color, Binding(kCmdScreenColor, 0, kOpSet, c.source, c.variable), hero());
    EXPECT_EQ(color.parameters[0], c.expected) << "source " << c.source << " variable " << c.variable;
  }
}

TEST_F(ArrangeTest, AFlowsBindingsReachItsNextCommandOnly) {
  cFlowCmd summon = FullCommand(kCmdSummonChara);
  cFlowCmd shot = FullCommand(kCmdShot);
  cFlowRun run;
  run.m_Arrange.push_back(Binding(kCmdShot, 0, kOpSet));
  SaveData.CommonVars[1] = 50;
  cFlowCmdRun entry;
  entry.m_pCmd = &summon;
  entry.Reset(hero(), run);
  EXPECT_EQ(summon.shot->range, 0) << "a binding for another kind does nothing";
  EXPECT_TRUE(run.m_Arrange.empty());
  entry.m_pCmd = &shot;
  entry.Reset(hero(), run);
  EXPECT_EQ(shot.shot->graphic, 0) << "the summon took the binding with it";

  run.m_Arrange.push_back(Binding(kCmdShot, 0, kOpSet));
  run.m_Arrange.push_back(Binding(kCmdShot, 0, kOpAdd));
  entry.Reset(hero(), run);
  EXPECT_EQ(shot.shot->graphic, 100) << "the bindings apply in order";
}

TEST_F(ArrangeTest, TheHerosBindingsReachItsNextItemCommand) {
  std::vector<cFlowCmd> commands = {AsItem(Command(kCmdArrange, {kCmdScreenColor, 3, kOpSet, 0, 1})),
                                    AsItem(Command(kCmdScreenColor, {0, 0, 0, 10}))};
  SaveData.CommonVars[1] = 60;
  hero().RunItemCommands(commands);
  EXPECT_EQ(commands[1].parameters[3], 60);
  EXPECT_TRUE(hero().m_ArrangeList.empty());
}

TEST_F(ArrangeTest, DamagedBindingsAreReportedAndChangeNothing) {
  cFlowCmd circle = FullCommand(kCmdCircleMove);
  const cEdMove before = *circle.move;
  ApplyArrangeEntry(circle, Binding(kCmdCircleMove, 0, kOpSet), hero());
  EXPECT_EQ(circle.move->homingLag, before.homingLag);
  EXPECT_NE(ReportText().find("コマンドの種類 4 はアレンジできません"), std::string::npos);

  cFlowCmd color = Command(kCmdScreenColor, {10});
  ApplyArrangeEntry(color, cCheckedVector<int32_t>{kCmdScreenColor, 0, kOpSet}, hero());
  EXPECT_EQ(color.parameters[0], 10);
  EXPECT_NE(ReportText().find("アレンジの値が 3 個しかありません"), std::string::npos);

  ApplyArrangeEntry(color, Binding(kCmdScreenColor, 4, kOpSet), hero());
  EXPECT_EQ(color.parameters, (std::vector<int32_t>{10, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_NE(ReportText().find("err V[4] ( 4 ,"), std::string::npos) << "a bad index of the guarded table";

  cFlowCmd bare = Command(kCmdShot);
  ApplyArrangeEntry(bare, Binding(kCmdShot, 0, kOpSet), hero());
  EXPECT_EQ(bare.shot, nullptr) << "a command without its shot part stays as it is";
}

}  // namespace
