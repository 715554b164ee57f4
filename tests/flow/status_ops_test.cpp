/*
 * Checks the arithmetic behind status operations and the command that applies it. The ApplyOp
 * functions work on a field of 8, 16 or 32 bits and keep it in a range. ExecStatusOp finds an
 * operand, then a target, applies the operation and updates what depends on the changed value,
 * such as HP after a lower maximum, the scroll speed, the sight or the deceleration. The tests run
 * it on characters, stage variables and the save data, and look at these side effects as well as
 * at the value.
 */
#include "flow/status_ops.h"

#include <climits>

#include "data/flow_cmd.h"
#include "world/play_test_util.h"
#include "world/random.h"
#include "world/units.h"

namespace {

// Parameters of the command.
enum Param {
  // Kind 0 is a status of the target subject and kind 1 a variable given by scope and index; kind
  // 2 changes nothing.
  kTargetKind = 0,
  kTargetScope = 1,
  kTargetIndex = 2,
  // Subject 0 is the running object, 1 and 2 are target slots 0 and 1, and 5 is the system.
  kTargetSubject = 3,
  kTargetItem = 4,
  kOp = 5,
  // Kind 0 takes the constant, 1 a random number between the two limits, and 2 a status of the
  // operand subject.
  kOperandKind = 6,
  kConstant = 7,
  kRandomMin = 8,
  kRandomMax = 9,
  kOperandScope = 10,
  kOperandIndex = 11,
  kOperandSubject = 12,
  kOperandItem = 13,
  kPercent = 14,
  // Mode 0 takes the operand plainly, 1 as a percentage of the maximum HP and 2 of the current HP;
  // mode 3 changes nothing.
  kHPMode = 15,
  kSkipInvincible = 17,
};

struct Setting {
  Param param;
  int32_t value;
};

// A status operation: every parameter 0 (set the running object's
// character variable 0 to the constant 0) but those given.
cFlowCmd StatusOp(std::initializer_list<Setting> settings) {
  cFlowCmd command;
  command.kind = 22;
  // Eighteen entries cover the highest position used, 17, so the assignments below stay inside the
  // vector.
  command.parameters.assign(18, 0);
  for (const Setting& s : settings) command.parameters[s.param] = s.value;
  return command;
}

// Status numbers and system values used below.
constexpr int32_t kHP = 1, kMaxHP = 3, kSight = 8, kStopEase = 13;
// These count within subject 5, so kLives and a character status may share a number.
constexpr int32_t kScrollX = 1, kScrollY = 2, kLives = 4;

TEST(ApplyOpTest, WorksInTheFieldsWidthAndClamps) {
  // The range used for the 32-bit rows, apart from those that test the limits of the type itself.
  constexpr int32_t kV = 999999;
  struct Case {
    int bits;
    int32_t value, operand, op, lo, hi, expected;
    const char* note;
  };
  // For narrow fields the operand is first cut to the field's width, the result wraps in that
  // width, and the range is applied last. So 5 + 200 in 8 bits is 5 - 56 = -51, which the range
  // lifts to 0, while 100 + 100 wraps to -56 and stays. A product is treated differently: if
  // wrapping gave it the wrong sign, it goes to the limit on the true side, as with 100 * 2, which
  // gives 127 instead of -56. A product that wraps to 0 has no wrong sign and stays 0.
  const Case cases[] = {
      {32, 0, 123, kOpSet, -kV, kV, 123, "set"},
      {32, kV, 1, kOpAdd, -kV, kV, kV, "a sum beyond the range"},
      {32, -5, kV, kOpSub, -kV, kV, -kV, "a difference beyond the range"},
      {32, -1000, 100000, kOpMul, -kV, kV, -kV, "a product beyond the range"},
      {32, 100000, 100000, kOpMul, -kV, kV, kV, "a product beyond 32 bits"},
      {32, 65536, 65536, kOpMul, INT_MIN, INT_MAX, INT_MAX, "2^32 is not 0"},
      {32, INT_MIN, -1, kOpDiv, INT_MIN, INT_MAX, INT_MAX, "the one quotient beyond 32 bits"},
      {32, INT_MIN, -1, kOpRem, INT_MIN, INT_MAX, 0, "its remainder"},
      {32, -7, 2, kOpDiv, -kV, kV, -3, "a quotient truncates toward 0"},
      {32, -7, 3, kOpRem, -kV, kV, -1, "a remainder takes the value's sign"},
      {32, 50, 0, kOpDiv, -kV, kV, 50, "division by 0"},
      {32, 50, 0, kOpRem, -kV, kV, 50, "remainder by 0"},
      {32, 333, 50, kOpPercent, -kV, kV, 167, "percent rounds half away from 0"},
      {32, 1000, 1, 7, 0, 100, 100, "an unknown operation only clamps"},
      {8, 5, 200, kOpAdd, 0, 99, 0, "200 is -56 in 8 bits: 5 - 56 clamps to 0"},
      {8, 3, 1000, kOpSet, -20, 20, -20, "1000 is -24 in 8 bits"},
      {8, 100, 100, kOpAdd, -128, 127, -56, "a sum wraps in 8 bits"},
      {8, 100, 2, kOpMul, -128, 127, 127, "a positive product that wrapped negative"},
      {8, 100, -2, kOpMul, -128, 127, -128, "a negative product that wrapped positive"},
      {8, 16, 16, kOpMul, -128, 127, 0, "a product that wrapped to 0 stays 0"},
      {8, -128, -1, kOpDiv, -128, 127, -128, "a quotient wraps in 8 bits"},
      {16, 30000, 10000, kOpAdd, -32768, 32767, -25536, "a sum wraps in 16 bits"},
      {16, 10, 70000, kOpSet, 0, 200, 200, "70000 is 4464 in 16 bits"},
  };
  // Each width has its own function taking a field of that type by reference, so the value goes
  // through a local of the right width and back.
  for (const Case& c : cases) {
    int32_t result = 0;
    if (c.bits == 8) {
      auto field = static_cast<int8_t>(c.value);
      ApplyOpChar(field, c.operand, c.op, c.lo, c.hi);
      result = field;
    } else if (c.bits == 16) {
      auto field = static_cast<int16_t>(c.value);
      ApplyOpShort(field, c.operand, c.op, c.lo, c.hi);
      result = field;
    } else {
      result = c.value;
      ApplyOpInt(result, c.operand, c.op, c.lo, c.hi);
    }
    EXPECT_EQ(result, c.expected) << c.note;
  }
}

class StatusOpTest : public testutil::PlayTest {};

TEST_F(StatusOpTest, HPModesTakeTheOperandPlainOrAsAPercentage) {
  struct Case {
    int32_t mode, expected;
  };
  // Maximum HP 200, HP 60, set by 25.
  const Case cases[] = {{0, 25}, {1, 50}, {2, 15}, {3, 60}};
  // 25 percent of the maximum 200 is 50, and 25 percent of the current 60 is 15. A new character
  // for each mode keeps one result from feeding the next.
  for (const Case& c : cases) {
    cCharaDef def = Plain();
    def.maxHP = 200;
    cChara& chara = AddChara(def);
    chara.m_nHP = 60;
    ExecStatusOp(chara, StatusOp({{kTargetItem, kHP}, {kConstant, 25}, {kHPMode, c.mode}}));
    EXPECT_EQ(chara.m_nHP, c.expected) << "mode " << c.mode;
  }
}

TEST_F(StatusOpTest, HPBroughtToZeroOnAnotherCharacterAsksForTheDefeatCheck) {
  cChara& runner = AddChara();
  cChara& other = AddChara();
  runner.SetTarget(0, &other, 1);

  // The constant is left at 0, so this sets HP to 0.
  ExecStatusOp(runner, StatusOp({{kTargetItem, kHP}}));
  EXPECT_EQ(runner.m_nHP, 0);
  EXPECT_EQ(field_.m_bCheckDefeat, 0) << "the runner's own HP is its flow runner's to check";

  // Subject 1 is slot 0, the other character, which no running flow looks after here; that is why
  // the field is asked to check.
  ExecStatusOp(runner, StatusOp({{kTargetSubject, 1}, {kTargetItem, kHP}}));
  EXPECT_EQ(other.m_nHP, 0);
  EXPECT_EQ(field_.m_bCheckDefeat, 1);
}

TEST_F(StatusOpTest, ALowerMaximumLowersHPAndMayDefeat) {
  cChara& runner = AddChara();
  cChara& other = AddChara();
  runner.SetTarget(1, &other, 1);
  // HP may not stay above the maximum, so lowering the maximum to 30 takes HP down with it.
  ExecStatusOp(runner, StatusOp({{kTargetItem, kMaxHP}, {kConstant, 30}}));
  EXPECT_EQ(runner.m_Def.maxHP, 30);
  EXPECT_EQ(runner.m_nHP, 30);
  EXPECT_EQ(field_.m_bCheckDefeat, 0);
  // -5 is raised to 0 for the maximum, HP follows to 0, and since this is not the runner the
  // defeat check is requested.
  ExecStatusOp(runner, StatusOp({{kTargetSubject, 2}, {kTargetItem, kMaxHP}, {kConstant, -5}}));
  EXPECT_EQ(other.m_Def.maxHP, 0) << "clamped to its range";
  EXPECT_EQ(other.m_nHP, 0);
  EXPECT_EQ(field_.m_bCheckDefeat, 1);
}

TEST_F(StatusOpTest, TheRandomOperandIsDrawnBeforeTheTargetIsLookedAt) {
  cChara& chara = AddChara();
  GameSrand(5);
  GameRand();
  // With the same seed, the second number shows whether one draw was made: without a draw the
  // final call would return the first number.
  const int32_t secondDraw = GameRand();
  GameSrand(5);
  // Target slot 1 is empty: nothing changes, but the draw was made.
  ExecStatusOp(chara, StatusOp({{kTargetSubject, 1}, {kOperandKind, 1}, {kRandomMin, 1}, {kRandomMax, 9}}));
  EXPECT_EQ(GameRand(), secondDraw);
}

TEST_F(StatusOpTest, DivisionByARandomZeroLeavesTheValue) {
  cChara& chara = AddChara();
  for (int32_t op : {kOpDiv, kOpRem}) {
    chara.m_Vars[0] = 40;
    // Both random limits are left at 0, so the divisor is certain to be 0.
    ExecStatusOp(chara, StatusOp({{kOp, op}, {kOperandKind, 1}}));  // random between 0 and 0
    EXPECT_EQ(chara.m_Vars[0], 40);
  }
}

TEST_F(StatusOpTest, UnlimitedLivesNeitherChangeNorCount) {
  cChara& chara = AddChara();
  // The constant 200 fits the 32-bit lives and is stopped by the range, at 99.
  const cFlowCmd addLife = StatusOp({{kTargetSubject, 5}, {kTargetItem, kLives}, {kOp, kOpAdd}, {kConstant, 200}});
  ExecStatusOp(chara, addLife);
  EXPECT_EQ(SaveData.nLives, 99) << "clamped to 0..99";

  // This value marks unlimited lives. It lies outside 0..99, so adding in the normal way would
  // have cut it to 99 and ended the unlimited state.
  SaveData.nLives = 999999;
  ExecStatusOp(chara, addLife);
  EXPECT_EQ(SaveData.nLives, 999999);
  // A start of 5 makes the reading of 0 visible.
  chara.m_Vars[0] = 5;
  ExecStatusOp(chara, StatusOp({{kOperandKind, 2}, {kOperandSubject, 5}, {kOperandItem, kLives}}));
  EXPECT_EQ(chara.m_Vars[0], 0) << "read as an operand they are 0";
}

TEST_F(StatusOpTest, AScrollSpeedSetsItsAxisAgain) {
  cChara& chara = AddChara();
  // Mode 1 lets the X axis scroll by itself; mode 0 leaves Y without automatic scrolling.
  Stage.ScrollModeX = 1;
  Stage.ScrollModeY = 0;
  // An old speed on Y, which setting that axis again must replace by 0.
  field_.m_ScrollY.m_dAutoSpeed = 3;
  // 600 is cut to 480, in tenths of a pixel per frame: 48 pixels, or 24 in each of the 2
  // sub-steps.
  ExecStatusOp(chara, StatusOp({{kTargetSubject, 5}, {kTargetItem, kScrollX}, {kConstant, 600}}));
  ExecStatusOp(chara, StatusOp({{kTargetSubject, 5}, {kTargetItem, kScrollY}, {kConstant, -30}}));
  EXPECT_EQ(Stage.AutoScrollSpeedX, 480);
  EXPECT_DOUBLE_EQ(field_.m_ScrollX.m_dAutoSpeed, 24) << "48 pixels a frame over 2 sub-steps";
  EXPECT_EQ(field_.m_ScrollX.m_bAutoScroll, 1);
  EXPECT_EQ(Stage.AutoScrollSpeedY, -30);
  EXPECT_EQ(field_.m_ScrollY.m_dAutoSpeed, 0) << "that axis does not scroll by itself";
}

TEST_F(StatusOpTest, SightBelongsToTheHero) {
  struct SightField : cPlayField {
    // Counts the notices, so the test can tell that a refused change sends none.
    void OnSightChanged() override { ++rebuilt; }
    int rebuilt = 0;
  } sightField;
  PlayScene = &sightField;
  cChara& chara = AddChara();
  chara.SetTarget(0, &hero(), 1);
  const cFlowCmd setSight = StatusOp({{kTargetItem, kSight}, {kConstant, 3}});

  // The runner is an ordinary character, so the operation finds no sight to set.
  ExecStatusOp(chara, setSight);
  EXPECT_EQ(chara.m_Def.sightRange, 0);
  EXPECT_EQ(sightField.rebuilt, 0);
  chara.m_Vars[0] = 5;
  ExecStatusOp(chara, StatusOp({{kOperandKind, 2}, {kOperandItem, kSight}}));
  EXPECT_EQ(chara.m_Vars[0], 5) << "nor is it an operand of a character";

  // The range of 3 is also stored in pixels, 3 * 16 = 48, and the field is told once.
  ExecStatusOp(hero(), setSight);
  EXPECT_EQ(hero().m_Def.sightRange, 3);
  EXPECT_EQ(hero().m_nSightRange, 48);
  EXPECT_EQ(sightField.rebuilt, 1);
  // sightField is local, so the global pointer must leave it before the test ends.
  PlayScene = &field_;
}

TEST_F(StatusOpTest, TheStopTendencyRefreshesTheDeceleration) {
  cChara& chara = AddChara();
  ExecStatusOp(chara, StatusOp({{kTargetItem, kStopEase}, {kConstant, 300}}));
  EXPECT_EQ(chara.m_Def.stopEase, 200);
  // The step value comes from the limited 200, not from the 300 that was asked for.
  EXPECT_DOUBLE_EQ(chara.m_dDecel, PercentPerStep(200));

  cChara& other = AddChara();
  // Written straight into the definition, so m_dDecel does not follow until an operation reads or
  // sets the status.
  other.m_Def.stopEase = 40;
  chara.SetTarget(0, &other, 1);
  ExecStatusOp(chara, StatusOp({{kOperandKind, 2}, {kOperandSubject, 1}, {kOperandItem, kStopEase}}));
  EXPECT_EQ(chara.m_Vars[0], 40);
  EXPECT_DOUBLE_EQ(other.m_dDecel, PercentPerStep(40)) << "reading it as an operand refreshes it too";
}

TEST_F(StatusOpTest, ThePercentSwitchTakesThePercentageOfTheCurrentValue) {
  cChara& chara = AddChara();
  field_.m_StageVars[3] = 200;
  // The operand becomes 50 percent of the target's own 200, which is 100, and adding it gives 300.
  ExecStatusOp(chara, StatusOp({{kTargetKind, 1}, {kTargetScope, 1}, {kTargetIndex, 3}, {kOp, kOpAdd},
                                {kConstant, 50}, {kPercent, 1}}));
  EXPECT_EQ(field_.m_StageVars[3], 300);
}

TEST_F(StatusOpTest, SubjectsThatCannotBeChangedAreLeftAlone) {
  cCharaDef def = Plain();
  def.invincible = 1;
  cChara& guarded = AddChara(def);
  cChara& runner = AddChara();
  runner.SetTarget(0, &guarded, 1);
  // Without the switch the constant 0 would have brought HP down to 0.
  ExecStatusOp(runner, StatusOp({{kTargetSubject, 1}, {kTargetItem, kHP}, {kSkipInvincible, 1}}));
  EXPECT_EQ(guarded.m_nHP, 100) << "an invincible subject is skipped when asked";

  // A command that fell back on the default target would set this variable to 0, so 7 shows that
  // an unknown subject, kind or scope stops it.
  runner.m_Vars[0] = 7;
  for (const cFlowCmd& command : {StatusOp({{kTargetSubject, 6}}), StatusOp({{kTargetKind, 2}}),
                                  StatusOp({{kTargetKind, 1}, {kTargetScope, 2}})})
    ExecStatusOp(runner, command);
  EXPECT_EQ(runner.m_Vars[0], 7);
}

TEST_F(StatusOpTest, TheTimeReadsZeroWhileItStandsStill) {
  cChara& chara = AddChara();
  field_.m_nTime = 120;
  field_.m_bTimeStopped = 1;
  // Item 0 of subject 5 is the time. The constant 9 must have no effect, because the operand kind
  // is a status.
  ExecStatusOp(chara, StatusOp({{kConstant, 9}, {kOperandKind, 2}, {kOperandSubject, 5}}));
  EXPECT_EQ(chara.m_Vars[0], 0);
  field_.m_bTimeStopped = 0;
  ExecStatusOp(chara, StatusOp({{kOperandKind, 2}, {kOperandSubject, 5}}));
  EXPECT_EQ(chara.m_Vars[0], 120);
}

}  // namespace
