/*
 * Feeds short code strings to RunCode and ReduceCode on behalf of a runner character and checks
 * what they leave behind. A run is judged by its return value, the variables and status fields it
 * changed, and the message boxes recorded on the way. Table cases set the common variables before
 * each evaluation, because one code string is evaluated twice. Later tests cover clamping of
 * status and system values, empty target slots, reused strings, random damaged text and very deep
 * or long input.
 */
#include "flow/expression.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/system_data.h"
#include "data/system_texts.h"
#include "world/play_test_util.h"
#include "world/random.h"

namespace {

class ExpressionTest : public testutil::PlayTest {
 protected:
  // The base fixture is constructed before the member initialiser runs, so AddChara already has a
  // field to add to. The reference must stay valid when a test adds a second character.
  ExpressionTest() : runner_(AddChara()) {}

  // Copies just the texts, so a test can compare the full list, order and count included, in one
  // EXPECT_EQ.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : RecordedMessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  cChara& runner_;
};

using Vars = std::vector<std::pair<int, int32_t>>;

// One code string with its outcome under both entry points. `expected` lists only the variables
// worth checking; others are not looked at. A failing code may still have assigned something: "C1
// = 5 C2 = = 3" reports failure with C1 at 5.
struct CodeCase {
  const char* code;
  Vars preset;  // common variables set first
  Vars expected;
  int32_t value;        // what ReduceCode gives
  const char* message;  // the one error box; null for none
  bool succeeds;        // what RunCode reports
  int32_t oldEval = 0;  // SystemData.Compat752
};

TEST_F(ExpressionTest, CodesComputeAssignAndFailAsWritten) {
  // With oldEval at 1, chained operators do not pass their results on. "2 + 3 + 4" alone gives 7,
  // which is 3 + 4, while assigned to C1 it gives 5, which is 2 + 3; the normal mode gives 9.
  // Results also clamp to 999999 either way: 2147483647 + 1 wraps negative first and so ends at
  // -999999. Spaces matter as well: "C1=5" assigns nothing and reads C1.
  const CodeCase cases[] = {
      {"C1 = 2 + 3 * 4", {}, {{1, 14}}, 14, nullptr, true},
      {"C1 = 10 / 4", {}, {{1, 2}}, 2, nullptr, true},
      {"C1 = -7 % 3", {}, {{1, -1}}, -1, nullptr, true},
      {"C1 = 7 % -3", {}, {{1, 1}}, 1, nullptr, true},
      {"C1 = 10 - 2 - 3", {}, {{1, 5}}, 5, nullptr, true},
      {"C1 = 2 + 3 + 4", {}, {{1, 9}}, 9, nullptr, true},
      {"C1 = 10 - 2 - 3", {}, {{1, 8}}, 8, nullptr, true, 1},
      {"C1 = 2 + 3 + 4", {}, {{1, 5}}, 5, nullptr, true, 1},
      {"2 + 3 + 4", {}, {}, 7, nullptr, true, 1},
      {"C1 = C2 = 5", {{2, 7}}, {{1, 7}, {2, 5}}, 5, nullptr, true, 1},
      {"C1 = 5 C2 = C1", {{1, 1}}, {{1, 5}, {2, 1}}, 1, nullptr, true},
      {"C2 = (C1 = 5) + 1", {}, {{1, 5}, {2, 6}}, 6, nullptr, true},
      {"C1 = ((1 + 2) * (3 + 4))", {}, {{1, 21}}, 21, nullptr, true},
      {"C1 = (1)5", {}, {{1, 15}}, 15, nullptr, true},
      {"C1 = C2 = 5", {{2, 7}}, {{1, 7}, {2, 7}}, 0, "代入先が不正です！", false},
      {"C1=5", {{1, 3}}, {{1, 3}}, 3, nullptr, true},
      {"C1 = 999999 + 5", {}, {{1, 999999}}, 999999, nullptr, true},
      {"C1 = 100000 * 100000", {}, {{1, 999999}}, 999999, nullptr, true},
      {"C1 = 2147483647 + 1", {}, {{1, -999999}}, -999999, nullptr, true},
      {"C1 = -2147483648 / -1", {}, {{1, -999999}}, -999999, nullptr, true},
      {"C1 = -2147483648 % -1", {{1, 5}}, {{1, 0}}, 0, nullptr, true},
      {"C1 = 99999999999 - 1", {}, {{1, 999999}}, 999999, nullptr, true},
      {"C1 = abc(2)", {{1, 5}}, {{1, 0}}, 0, nullptr, true},
      {"C1 = C", {{0, 4}}, {{1, 4}}, 4, nullptr, true},
      {"", {}, {}, 0, nullptr, true},
      {"42", {}, {}, 42, nullptr, true},
      {"C1 = (2 + 3", {{1, 4}}, {{1, 4}}, 0, "\")\"が見つかりません！", false},
      {"C1 = 5 / 0", {{1, 4}}, {{1, 4}}, 0, "0除算が行われました！(C1 = 5 / 0)", false},
      {"C1 = (C2 / 0) + 1", {}, {{1, 1}}, 1, "0除算が行われました！(C2 / 0)", false},
      {"C1 = (4) % (0)", {{1, 4}}, {{1, 4}}, 0, "0除算が行われました！(C1 = 4 % 0)", false},
      {"C1 = rand(3)", {{1, 4}}, {{1, 4}}, 0, "関数 rand の引数が不正です！", false},
      {"C1 = rand(1,2", {{1, 4}}, {{1, 4}}, 0, "関数 rand で\")\"が見つかりません！", false},
      {"C1 = rand(C2 = 3,", {}, {{1, 0}, {2, 3}}, 0, "関数 rand で\")\"が見つかりません！", false},
      {"foo.hp = 1", {}, {}, 0, "オブジェクト \"foo.\" が認識できません！", false},
      {"C1 = (2).hp", {}, {}, 0, "オブジェクト \"2.\" が認識できません！", false},
      {"5 = 3", {}, {}, 0, "代入先が不正です！", false},
      {"C1 =", {{1, 4}}, {{1, 4}}, 0, "演算子 \"=\" の前後に値がありません！", false},
      {"+ 1", {}, {}, 0, "演算子 \"+\" の前後に値がありません！", false},
      {"C1 = 1 + * 2", {{1, 4}}, {{1, 4}}, 0, "演算子 \"*\" の前後に値がありません！", false},
      {"C1 = 5 C2 = = 3", {}, {{1, 5}, {2, 0}}, 0, "演算子 \"=\" の前後に値がありません！", false},
      {"sys.hp = 1", {}, {}, 0, "オブジェクトの設定エラー!", false},
      {"sys.C1 = 4", {}, {{1, 4}}, 4, nullptr, true},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Set for every case, 0 included, so that the old mode of one case does not leak into the
    // next.
    SystemData.Compat752 = c.oldEval;
    // Clears the whole array before applying the preset, otherwise a value assigned by an earlier
    // case could satisfy this one.
    const auto preset = [&] {
      SaveData.CommonVars.Fill(0);
      for (const auto& [index, value] : c.preset) SaveData.CommonVars[index] = value;
    };
    preset();
    ResetRecordedMessageBoxes();
    EXPECT_EQ(RunCode(c.code, runner_), c.succeeds ? 1 : 0);
    for (const auto& [index, value] : c.expected) EXPECT_EQ(SaveData.CommonVars[index], value) << "C" << index;
    // Checked before ReduceCode runs, since a second evaluation of a failing code may record its
    // message again.
    EXPECT_EQ(Boxes(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // RunCode has changed the variables, so they go back to the preset. Without this "C1 = 5 C2 =
    // C1" would read C1 as 5 instead of 1 and reduce to another value.
    preset();
    EXPECT_EQ(ReduceCode(c.code, runner_), c.value);
  }
}

TEST_F(ExpressionTest, RandDrawsBetweenItsArgumentsInEitherOrder) {
  // A fixed seed makes the draws repeatable, so the check that every value turns up cannot fail by
  // chance from run to run.
  GameSrand(1);
  for (const auto& [code, lo, hi] : {std::tuple{"C1 = rand(5,1)", 1, 5}, std::tuple{"C1 = rand((1 + 1),,4)", 2, 4},
                                     std::tuple{"C1 = rand(-3,rand(0,0))", -3, 0}}) {
    SCOPED_TRACE(code);
    // One flag for each value of the inclusive range: rand(5,1) needs 5 - 1 + 1 = 5 flags, and
    // rand(-3,rand(0,0)) needs 4 for -3 to 0.
    std::vector<bool> seen(static_cast<size_t>(hi - lo + 1));
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(RunCode(code, runner_), 1);
      const int32_t value = SaveData.CommonVars[1];
      // The range checks are ASSERTs because value - lo is used as an index below; going on with a
      // value out of range would write outside `seen`.
      ASSERT_GE(value, lo);
      ASSERT_LE(value, hi);
      seen[static_cast<size_t>(value - lo)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "every value comes up";
  }
}

TEST_F(ExpressionTest, StatusAssignmentsKeepTheirRangesAndFollowUp) {
  cChara& other = AddChara();
  // Slot 1 is what codes call tg2, as their slot numbers start at 1. The variables v1 and v2 on
  // the other hand are elements 1 and 2 of m_Vars.
  runner_.SetTarget(1, &other, 1);
  runner_.m_Vars[1] = 7;
  hero().m_Vars[2] = 9;

  // Names without an object prefix act on the runner. Values out of range are clamped, not
  // refused, so RunCode still reports success.
  EXPECT_EQ(RunCode("hp = 999999 cid = 300 imp = -100 mark = 500 stop = 1000", runner_), 1);
  EXPECT_EQ(runner_.m_nHP, 100) << "HP stops at the maximum";
  EXPECT_EQ(runner_.m_Def.charaId, 99);
  EXPECT_EQ(runner_.m_Def.bodyImpact, -20);
  EXPECT_EQ(runner_.m_Def.mark, 119);
  EXPECT_EQ(runner_.m_Def.stopEase, 200);

  EXPECT_EQ(RunCode("C1 = my.v1 C2 = pl.v2 tg2.v3 = 5 C3 = tg2.v3", runner_), 1);
  EXPECT_EQ(SaveData.CommonVars[1], 7);
  EXPECT_EQ(SaveData.CommonVars[2], 9);
  EXPECT_EQ(other.m_Vars[3], 5);
  EXPECT_EQ(SaveData.CommonVars[3], 0) << "operands are read before any assignment";

  // Leaves the runner at 0 HP, which the mhp assignment further down relies on to show HP being
  // raised to 1.
  EXPECT_EQ(RunCode("hp = 0", runner_), 1);
  EXPECT_EQ(field_.m_bCheckDefeat, 0) << "the runner's own HP is its flow runner's to check";
  EXPECT_EQ(RunCode("tg2.hp = 0", runner_), 1);
  EXPECT_EQ(other.m_nHP, 0);
  EXPECT_EQ(field_.m_bCheckDefeat, 1);

  EXPECT_EQ(RunCode("mhp = 50 msp = 0", runner_), 1);
  EXPECT_EQ(runner_.m_Def.maxHP, 50);
  EXPECT_EQ(runner_.m_nHP, 1) << "HP is kept within 1..the new maximum";
  EXPECT_EQ(runner_.m_Def.maxSP, 1) << "a maximum stays at least 1";
  EXPECT_EQ(runner_.m_nSP, 1);

  EXPECT_EQ(RunCode("sight = 3", hero()), 1);
  // The field holds 16 times the number written in the code: 3 * 16 = 48.
  EXPECT_EQ(hero().m_nSightRange, 48);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ExpressionTest, AnEmptyTargetSlotStopsTheCodeSilently) {
  SaveData.CommonVars[1] = 4;
  EXPECT_EQ(RunCode("C1 = 5 + tg.5", runner_), 0);
  // The assignment to C1 comes first in the text, yet C1 keeps its 4: the missing target is found
  // before assignments begin. A misplaced operator differs, as assignments ahead of it do take
  // effect.
  EXPECT_EQ(RunCode("C1 = 5 C2 = tg3.hp", runner_), 0);
  EXPECT_EQ(SaveData.CommonVars[1], 4);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ExpressionTest, SystemValuesKeepTheirRangesAndUnlimitedLives) {
  Stage.ScrollModeX = 1;
  field_.m_nTime = 100;
  EXPECT_EQ(RunCode("time = 5000 score = -5 scrlx = 600", runner_), 1);
  EXPECT_EQ(field_.m_nTime, 999);
  EXPECT_EQ(SaveData.nScore, 0);
  EXPECT_EQ(Stage.AutoScrollSpeedX, 480);

  SaveData.nLives = kUnlimitedLives;
  // A start value other than 0, so the 0 read from unlimited lives is seen to be assigned.
  SaveData.CommonVars[1] = 3;
  EXPECT_EQ(RunCode("C1 = life life = 5", runner_), 1);
  EXPECT_EQ(SaveData.CommonVars[1], 0) << "unlimited lives read 0";
  EXPECT_EQ(SaveData.nLives, kUnlimitedLives);
  // A finite count makes life assignable again, which lets the upper limit of 99 show.
  SaveData.nLives = 3;
  EXPECT_EQ(RunCode("life = 500", runner_), 1);
  EXPECT_EQ(SaveData.nLives, 99);
}

TEST_F(ExpressionTest, AChangeOfTheRunnersHPShowsItsGauge) {
  runner_.m_Def.maxHP = 100;
  runner_.m_nHP = 100;
  EXPECT_EQ(RunCode("hp = hp - 30", runner_), 1);
  EXPECT_EQ(runner_.m_nHP, 70);
  EXPECT_GT(runner_.m_HPGauge.timer, 0);
  EXPECT_EQ(runner_.m_SPGauge.timer, 0);
}

TEST_F(ExpressionTest, TheSameStringWithANewTextRunsTheNewText) {
  // The same string object is reused on purpose: anything remembered about a code must depend on
  // its text, not on the object that holds it.
  std::string code = "C1 = 1";
  EXPECT_EQ(RunCode(code, runner_), 1);
  code = "C1 = 2";
  EXPECT_EQ(RunCode(code, runner_), 1);
  EXPECT_EQ(SaveData.CommonVars[1], 2);
  // The length is given because a constructor taking only the literal would stop at the NUL. Six
  // characters, the NUL and six more make 13.
  code = std::string("C1 = 3\0C1 = 4", 13);
  EXPECT_EQ(RunCode(code, runner_), 1);
  EXPECT_EQ(SaveData.CommonVars[1], 3) << "the text ends at its first NUL";
}

// Damaged code: whatever the bytes, the evaluator ends, shows no more than
// its own messages and changes nothing a code cannot name.
TEST_F(ExpressionTest, DamagedCodeNeverCrashesOrHangs) {
  // Openings of the permitted messages. Some continue with an object name, an operator or the
  // failing text, so boxes are compared by prefix.
  const std::vector<std::string> known = {"\")\"が見つかりません！",   "関数 rand で\")\"が見つかりません！",
                                          "関数 rand の引数が不正です！", "オブジェクト \"",
                                          "代入先が不正です！",        "0除算が行われました！(",
                                          "オブジェクトの設定エラー!",  "演算子 \"",
                                          "括弧の入れ子が深すぎます！"};
  // Valid fragments make it likely that the damage reaches deep into the evaluator. Two of them
  // put a parenthesis right after a high byte.
  const std::vector<std::string> pieces = {" ",  "(",  ")",  ",",  ".",  "=",   "+",    "-",    "*",    "/",
                                           "%",  "C1", "S2", "v1", "hp", "mhp", "tg",   "my",   "pl",   "sys",
                                           "0",  "7",  "rand", "life", "score", "\x82\xa0", "\x81(", "\x83)"};
  GameSrand(46);
  std::string code;
  for (int round = 0; round < 2000; ++round) {
    code.clear();
    const int length = RandRange(0, 40);
    for (int i = 0; i < length; ++i) {
      // About one pick in four is a raw byte instead of a fragment. Zero is excluded because the
      // text would end there.
      if (RandRange(0, 3) == 0)
        code += static_cast<char>(RandRange(1, 255));
      else
        code += pieces[static_cast<size_t>(RandRange(0, static_cast<int32_t>(pieces.size()) - 1))];
    }
    ResetRecordedMessageBoxes();
    const cCharaDef def = runner_.m_Def;
    const cCheckedVector<int32_t> commonVars = SaveData.CommonVars;
    const cCheckedVector<int32_t> stageVars = field_.m_StageVars;
    // The result is ignored, as random text may succeed or fail; only the side effects count.
    RunCode(code, runner_);
    for (const std::string& box : Boxes()) {
      const bool isKnown =
          std::any_of(known.begin(), known.end(), [&](const std::string& m) { return box.rfind(m, 0) == 0; });
      EXPECT_TRUE(isKnown) << box << " from " << code;
    }
    // A common variable can be named only with a C, so text without that letter must leave them
    // untouched. Stage variables and S follow the same rule below.
    if (code.find('C') == std::string::npos) {
      EXPECT_EQ(SaveData.CommonVars, commonVars) << code;
    }
    if (code.find('S') == std::string::npos) {
      EXPECT_EQ(field_.m_StageVars, stageVars) << code;
    }
    // Codes such as "mhp = 7" change the definition, so it is put back before the next round.
    runner_.m_Def = def;
  }
}

TEST_F(ExpressionTest, DeepNestingAndLongTextsEndWithAnErrorAtMost) {
  const std::string deep = std::string(3000, '(') + "1" + std::string(3000, ')');
  // The group is nested 3000 deep, beyond what the evaluator accepts, and has to end in one
  // message instead of exhausting the stack.
  EXPECT_EQ(RunCode("C1 = 5 C2 = " + deep, runner_), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"括弧の入れ子が深すぎます！"});
  EXPECT_EQ(SaveData.CommonVars[1], 5) << "the text around the failed group still runs";

  ResetRecordedMessageBoxes();
  std::string deepRand;
  for (int i = 0; i < 3000; ++i) deepRand += "rand(1,";
  deepRand += "1" + std::string(3000, ')');
  EXPECT_EQ(RunCode(deepRand, runner_), 0);
  // Both arguments of the deepest call fail alike.
  EXPECT_EQ(Boxes(), std::vector<std::string>(2, "括弧の入れ子が深すぎます！"));

  ResetRecordedMessageBoxes();
  std::string longCode;
  // Makes 120000 characters with 10000 assignments. Each reads C1 as 0 and stores 0 + 1, so the
  // result is 1 and not 10000.
  for (int i = 0; i < 10000; ++i) longCode += "C1 = C1 + 1 ";
  SaveData.CommonVars[1] = 0;
  EXPECT_EQ(RunCode(longCode, runner_), 1);
  EXPECT_EQ(SaveData.CommonVars[1], 1) << "every operand is read before the first assignment";
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
