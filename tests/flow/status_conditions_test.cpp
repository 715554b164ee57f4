/*
 * Evaluates single status conditions for a character and checks when they hold. A condition
 * compares one side, a status, system value or variable, with a reference that is a constant, a
 * random number, a status or a variable. The helpers start from a constant reference and change
 * one part, so a test shows just the fields it is about. A subject or status that cannot be read
 * makes the whole condition false, while unlimited lives and a stopped time read as 0 when they
 * are the reference.
 */
#include "flow/status_conditions.h"

#include "world/play_test_util.h"

namespace {

class StatusCondTest : public testutil::PlayTest {
 protected:
  // A status condition on the asking object's `item` compared by `op` with
  // the constant `value`.
  static cCond StatusCond(int8_t item, int32_t value, int8_t op = 0) {
    cCond c;
    c.kind = kCondStatus;
    c.item = item;
    c.value = value;
    c.op = op;
    return c;
  }
  static cCond SystemCond(int8_t item, int32_t value, int8_t op = 0) {
    cCond c = StatusCond(item, value, op);
    // Subject 5 is the system rather than a character, and the item number then counts system
    // values.
    c.subject = 5;
    return c;
  }
  // The same condition with its reference read from a status instead.
  static cCond AgainstStatus(cCond c, int8_t subject, int8_t item) {
    // The reference kinds are 0 constant, 1 random, 2 status and 3 variable. With kind 2 the
    // constant in the condition is ignored.
    c.rightKind = 2;
    c.rightSubject = subject;
    c.rightItem = item;
    return c;
  }
  static cCond Percent(cCond c) {
    // Makes the constant a percentage of the compared status's maximum.
    c.clampRight = 1;
    return c;
  }
};

constexpr int8_t kHP = 1, kSP = 2, kCharaId = 5, kSight = 8, kDefense = 11;
// These belong to subject 5; for a character the same numbers mean other statuses.
constexpr int8_t kTime = 0, kLives = 4;
constexpr int8_t kEq = 0, kAtLeast = 2;

TEST_F(StatusCondTest, TheReferenceIsNarrowedToTheComparedWidth) {
  cChara& chara = AddChara();
  chara.m_Def.charaId = 44;
  // The reference loses its upper bits before comparing: 300 - 256 = 44.
  EXPECT_TRUE(CheckStatusCond(StatusCond(kCharaId, 300), chara)) << "300 is 44 in 8 bits";
  chara.m_Vars[2] = 300;
  // Item 0 is a character variable, and the index picks which one.
  cCond c = StatusCond(0, 300);
  c.index = 2;
  EXPECT_TRUE(CheckStatusCond(c, chara)) << "a 32-bit value takes it whole";
}

TEST_F(StatusCondTest, PercentFormComparesWithAShareOfTheMaximum) {
  cCharaDef def = Plain();
  def.maxHP = 7;
  def.maxSP = 7;
  cChara& chara = AddChara(def);
  chara.m_nHP = 4;
  chara.m_nSP = 4;
  // 50 percent of 7 is 3.5, which rounds up to 4.
  EXPECT_TRUE(CheckStatusCond(Percent(StatusCond(kHP, 50)), chara)) << "half of 7 rounds to 4";
  EXPECT_TRUE(CheckStatusCond(Percent(StatusCond(kSP, 50)), chara));
  chara.m_Def.defense = 5;
  EXPECT_TRUE(CheckStatusCond(Percent(StatusCond(kDefense, 0, 4)), chara)) << "other statuses compare with 0";
  field_.m_nTime = 3;
  EXPECT_TRUE(CheckStatusCond(Percent(SystemCond(kTime, 100, 4)), chara));
  chara.m_nHP = 999999;
  // 200 percent would be 1999998, so equality holds only because the share is cut to 999999.
  chara.m_Def.maxHP = 999999;
  EXPECT_TRUE(CheckStatusCond(Percent(StatusCond(kHP, 200)), chara)) << "the share is kept in the HP range";
}

TEST_F(StatusCondTest, UnlimitedLivesNeverCompare) {
  cChara& chara = AddChara();
  // 999999 marks unlimited lives. As a plain number it would pass "at least 0", so the false
  // result comes from the mark.
  SaveData.nLives = 999999;
  EXPECT_FALSE(CheckStatusCond(SystemCond(kLives, 0, kAtLeast), chara));
  cCond zeroLives = AgainstStatus(StatusCond(0, 0), 5, kLives);
  EXPECT_TRUE(CheckStatusCond(zeroLives, chara)) << "as a reference they are 0";
  SaveData.nLives = 2;
  EXPECT_TRUE(CheckStatusCond(SystemCond(kLives, 0, kAtLeast), chara));
}

TEST_F(StatusCondTest, TheStillTimeIsComparedButNotReadAsAReference) {
  cChara& chara = AddChara();
  field_.m_nTime = 500;
  field_.m_bTimeStopped = 1;
  // The stopped time still compares as 500 on this side; as the reference below it reads 0 and
  // matches the variable.
  EXPECT_TRUE(CheckStatusCond(SystemCond(kTime, 500), chara));
  chara.m_Vars[0] = 0;
  EXPECT_TRUE(CheckStatusCond(AgainstStatus(StatusCond(0, 7), 5, kTime), chara));
}

TEST_F(StatusCondTest, UnreadableSubjectsMakeItFalse) {
  cChara& chara = AddChara();
  // Subject 1 is slot 0, subject 2 slot 1 and subject 3 slot 2; the last two stay empty.
  chara.SetTarget(0, &hero(), 1);
  hero().m_Def.sightRange = 4;
  cCond onTarget = StatusCond(kSight, 4);
  onTarget.subject = 1;
  EXPECT_TRUE(CheckStatusCond(onTarget, chara)) << "the hero's sight";
  // The condition is false even against 0, so a missing sight does not count as a sight of 0.
  EXPECT_FALSE(CheckStatusCond(StatusCond(kSight, 0), chara)) << "a character has none";
  EXPECT_FALSE(CheckStatusCond(AgainstStatus(StatusCond(0, 0), 0, kSight), chara));

  onTarget.subject = 2;
  EXPECT_FALSE(CheckStatusCond(onTarget, chara)) << "an empty slot";
  cCond notEqual = AgainstStatus(StatusCond(0, 0, 1), 3, kHP);
  EXPECT_FALSE(CheckStatusCond(notEqual, chara)) << "an empty slot on the reference side";
  EXPECT_FALSE(CheckStatusCond(StatusCond(15, 0, 1), chara)) << "no such status";
  cCond third = StatusCond(0, 0);
  third.leftKind = 2;
  EXPECT_FALSE(CheckStatusCond(third, chara)) << "no such compared kind";
}

TEST_F(StatusCondTest, VariablesAndRandomReferences) {
  cChara& chara = AddChara();
  field_.m_StageVars[9] = 12;
  SaveData.CommonVars[4] = 12;
  cCond c = StatusCond(0, 0);
  // Kind 1 compares a variable. Scope 0 is common and 1 is the stage's, on both sides.
  c.leftKind = 1;
  c.leftScope = 1;
  c.index = 9;
  c.rightKind = 3;
  c.rightScope = 0;
  c.rightIndex = 4;
  EXPECT_TRUE(CheckStatusCond(c, chara)) << "stage variable 9 against common variable 4";
  c.rightKind = 1;
  // Equal limits leave one possible draw, so the result does not depend on chance.
  c.randomMin = 12;
  c.randomMax = 12;
  EXPECT_TRUE(CheckStatusCond(c, chara));
  c.leftScope = 2;
  c.randomMin = c.randomMax = 0;
  EXPECT_TRUE(CheckStatusCond(c, chara)) << "another variable kind reads 0";
}

}  // namespace
