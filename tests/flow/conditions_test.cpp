#include "flow/conditions.h"

#include <climits>
#include <memory>

#include "data/block_def.h"
#include "data/flow_cmd.h"
#include "world/play_test_util.h"

namespace {

class ConditionsTest : public testutil::PlayTest {
 protected:
  static cCond VarCond(int8_t kind, int16_t index, int32_t value, int8_t op = 0) {
    cCond c;
    c.kind = kind;
    c.index = index;
    c.value = value;
    c.op = op;
    return c;
  }
};

TEST_F(ConditionsTest, VariableKindsReadTheirOwnVariables) {
  cChara& chara = AddChara();
  SaveData.CommonVars[7] = 11;
  field_.m_StageVars[7] = 22;
  chara.m_Vars[7] = 33;
  hero().m_Vars[7] = 44;
  EXPECT_TRUE(CheckCond(VarCond(kCondCommonVar, 7, 11), chara));
  EXPECT_TRUE(CheckCond(VarCond(kCondStageVar, 7, 22), chara));
  EXPECT_TRUE(CheckCond(VarCond(kCondCharaVar, 7, 33), chara)) << "the subject's own variable";
  EXPECT_TRUE(CheckCond(VarCond(kCondCharaVar, 7, 44), hero()));
  EXPECT_TRUE(CheckCond(VarCond(kCondCommonVar, 7, 12, 5), chara)) << "the operator applies";
  EXPECT_FALSE(CheckCond(VarCond(kCondCommonVar, 7, 11, 8), chara)) << "an unknown operator never holds";
  for (int8_t kind : {int8_t{0}, int8_t{8}, int8_t{-1}})
    EXPECT_FALSE(CheckCond(VarCond(kind, 7, 0, 1), chara)) << "kind " << int{kind};
}

TEST_F(ConditionsTest, ListStopsAtTheConditionThatDecides) {
  cChara& chara = AddChara();
  // The second condition names a variable that does not exist: reaching it
  // would be reported and close the window.
  const std::vector<cCond> list = {VarCond(kCondCommonVar, 1, 0), VarCond(kCondCharaVar, 99, 0)};
  EXPECT_TRUE(CheckCondList(list, 1, chara));
  const std::vector<cCond> failing = {VarCond(kCondCommonVar, 1, 5), VarCond(kCondCharaVar, 99, 0)};
  EXPECT_FALSE(CheckCondList(failing, 0, chara));
  EXPECT_EQ(ReportText(), "");
  EXPECT_FALSE(CheckCondList(list, 2, chara)) << "other modes never hold";
}

TEST_F(ConditionsTest, OwnersLatchAListThatHeldInOnceMode) {
  cChara& chara = AddChara();
  cFlow flow;
  flow.conditions = {VarCond(kCondCommonVar, 1, 5)};
  cFlowRun run;
  run.m_pFlow = &flow;

  for (int8_t once : {int8_t{0}, int8_t{1}}) {
    flow.condOnce = once;
    run.m_bCondLatched = 0;
    SaveData.CommonVars[1] = 0;
    EXPECT_FALSE(CheckFlowConds(run, chara));
    SaveData.CommonVars[1] = 5;
    EXPECT_TRUE(CheckFlowConds(run, chara));
    EXPECT_EQ(run.m_bCondLatched, 1) << "a list that holds sets the latch in either mode";
    SaveData.CommonVars[1] = 0;
    EXPECT_EQ(CheckFlowConds(run, chara), once != 0) << "only the once mode keeps holding";
  }
}

TEST_F(ConditionsTest, EachOwnerAsksItsOwnSubject) {
  // Character conditions ask the character; item and block conditions the
  // hero. Each list tests character variable 0 for 1.
  const std::vector<cCond> list = {VarCond(kCondCharaVar, 0, 1)};
  cCharaDef def = Plain();
  def.conditions = list;
  cChara& chara = AddChara(def);
  cItem item;
  item.m_Def.conditions = list;
  cBlockDef block;
  block.conditions = list;
  uint8_t held = 0;

  hero().m_Vars[0] = 1;
  EXPECT_FALSE(CheckCharaConds(chara));
  EXPECT_TRUE(CheckItemConds(item));
  EXPECT_TRUE(CheckBlockConds(block, held));
  EXPECT_EQ(item.m_bActivated + held, 2);

  chara.m_Vars[0] = 1;
  EXPECT_TRUE(CheckCharaConds(chara));
  EXPECT_EQ(chara.m_bActivated, 1);
}

TEST_F(ConditionsTest, AnEmptyOwnedListHoldsInEveryModeButACommandsListDoesNot) {
  cChara& chara = AddChara();
  cFlow flow;
  flow.condMode = 1;
  cFlowRun run;
  run.m_pFlow = &flow;
  EXPECT_TRUE(CheckFlowConds(run, chara));
  EXPECT_EQ(run.m_bCondLatched, 0) << "an empty list is not tested, so it latches nothing";

  cFlowCmd command;
  EXPECT_TRUE(CheckCmdConds(command, chara)) << "no list";
  command.conditions = std::make_shared<cCondList>();
  command.conditions->mode = 1;
  EXPECT_TRUE(CheckCmdConds(command, chara)) << "a list that is off";
  command.conditions->on = 1;
  EXPECT_FALSE(CheckCmdConds(command, chara)) << "empty, in the any mode";
  command.conditions->mode = 0;
  EXPECT_TRUE(CheckCmdConds(command, chara));
}

TEST(PercentOfTest, RoundsHalfAwayFromZeroAndNeverOverflows) {
  struct Case {
    int32_t a, b, expected;
  };
  const Case cases[] = {
      {7, 50, 4},       {-7, 50, -4},      {5, 50, 3},  {-5, 50, -3}, {333, 50, 167}, {200, 0, 0},
      {999999, 200, 1999998},
      {65536, 65536, 42949673},  // 2^32 would wrap to 0 in 32 bits
      {INT_MAX, 1000, INT_MAX},
      {INT_MIN, 100, INT_MIN},  {INT_MIN, -100, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentOf(c.a, c.b), c.expected) << c.a << " % of " << c.b;
}

}  // namespace
