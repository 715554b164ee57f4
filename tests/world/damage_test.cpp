/*
 * Checks how bodies take blows from characters and shots, how long they are then immune, and what
 * a defeat sets off. The tests call the damage methods directly on bodies placed by the collision
 * fixture, then read HP, knock-back, effects, score and logged triggers. For defeats, handlers in
 * two command tables are replaced by small ones, so that a death flow leaves a record and a
 * carried item can end the stage. Score, stage settings and stop code are shared state, so their
 * values at the call matter.
 */
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "collision_world.h"
#include "data/database.h"
#include "flow/command_table.h"
#include "world/item.h"

namespace {

using testutil::Body;
using Strings = std::vector<std::string>;

class DamageTest : public testutil::CollisionTest {
 protected:
  DamageTest() {
    Database.EffectList.resize(3);
    // Entry 2 has to exist, since the knock-back test names it as the hit effect of both the body
    // and the shot.
    Database.EffectList[2].width = Database.EffectList[2].height = 16;
    BuildEffectStepTable(EffectStepTable);
  }
};

TEST_F(DamageTest, ABlowTakesPowerLessDefenceAndHealsWhenNegative) {
  struct Case {
    const char* name;
    int32_t power, defence, hp, invincibleSwitch;
    int32_t hpAfter, result;
  };
  // Defence lowers a blow to 0 at the least: 50 - 80 leaves 60 HP as it is, while 90 - 80 takes
  // 10. Power 2000000000 less defence -2000000000 would be 4000000000, more than 32 bits hold, yet
  // the blow must still kill. The result is 1 when HP reaches 0, and healing 95 by 30 stops at
  // 100.
  const std::vector<Case> cases = {
      {"power 50 against defence 80", 50, 80, 60, 0, 60, 0},
      {"power 90 against defence 80", 90, 80, 60, 0, 50, 0},
      {"power 0", 0, 0, 60, 0, 60, 0},
      {"a huge power is at most 999999", 2000000000, -2000000000, 100, 0, 0, 1},
      {"the last point", 10, 0, 10, 0, 0, 1},
      {"healing ignores defence", -30, 80, 60, 0, 90, 0},
      {"healing stops at the maximum", -30, 0, 95, 0, 100, 0},
      {"healing through invincibility", -30, 0, 60, 1, 90, 0},
      {"no loss while invincible", 50, 0, 60, 1, 60, 0},
  };
  for (const Case& c : cases) {
    Body& victim = AddBody("victim", 1, 1000, 1000);
    Body& attacker = AddBody("attacker", 2, 1000, 1000);
    victim.m_nHP = c.hp;
    victim.m_Def.defense = c.defence;
    victim.m_Def.invincible = static_cast<int8_t>(c.invincibleSwitch);
    attacker.m_Def.bodyPower = c.power;
    EXPECT_EQ(victim.TakeCharaDamage(attacker), c.result) << c.name;
    EXPECT_EQ(victim.m_nHP, c.hpAfter) << c.name;

    cEdShot params = Power(c.power);
    cShot& shot = AddShot(2, 1000, 1000, params);
    victim.m_nHP = c.hp;
    EXPECT_EQ(victim.TakeShotDamage(shot), c.result) << c.name << " (shot)";
    EXPECT_EQ(victim.m_nHP, c.hpAfter) << c.name << " (shot)";
  }
}

TEST_F(DamageTest, ABlowKnocksBackAndShowsItsSparkEvenWithoutPower) {
  Body& victim = AddBody("victim", 1, 1000, 1000);
  Body& attacker = AddBody("attacker", 2, 968, 1000);
  attacker.m_Def.bodyImpact = 5;
  attacker.m_Def.hitEffect = 2;
  attacker.m_dVX = 3;
  victim.TakeCharaDamage(attacker);
  EXPECT_GT(victim.m_dKnockX, 0);
  EXPECT_EQ(victim.m_bKnockedBack, 1);
  ASSERT_EQ(field_.m_EffectList.size(), 1u);
  EXPECT_EQ(field_.m_EffectList.front().m_nEffect, 2);

  cEdShot params;
  params.hitEffect = 2;
  params.impact = 4;
  cShot& shot = AddShot(2, 1000, 1000, params);
  shot.m_dVX = -2;
  // Reset so that the sign checked below comes from the shot alone.
  victim.m_dKnockX = 0;
  victim.TakeShotDamage(shot);
  EXPECT_LT(victim.m_dKnockX, 0) << "along the shot's way";
  EXPECT_EQ(field_.m_EffectList.size(), 2u);
}

TEST_F(DamageTest, HitTriggersNameTheAttackerOrTheParentItStrikesFor) {
  Body& victim = AddBody("victim", 1, 1000, 1000);
  Body& attacker = AddBody("attacker", 2, 1000, 1000);
  Body& parent = AddBody("parent", 2, 1000, 1000);
  attacker.m_Def.bodyPower = -1;  // a negative value counts
  attacker.m_Def.bodyImpact = 3;
  victim.RaiseCharaHitTriggers(attacker);
  EXPECT_EQ(TakeTriggers(), (Strings{"victim 1 by attacker", "victim 2 by attacker"}));

  attacker.SetParent(&parent);
  attacker.m_bActsForParent = 1;
  // 200 does not fit in int8_t and is stored as -56; the trigger must report 200, so the byte has
  // to be read as unsigned.
  attacker.m_cParentFlow = static_cast<int8_t>(200);
  victim.RaiseCharaHitTriggers(attacker);
  EXPECT_EQ(TakeTriggers(), (Strings{"victim 1 by parent", "parent 18 by victim for 200", "victim 2 by parent",
                                     "parent 19 by victim for 200"}));

  // Power 0 raises neither trigger 1 nor the parent's 18, while the impact of 3 still raises 2 and
  // 19.
  attacker.m_Def.bodyPower = 0;
  victim.RaiseCharaHitTriggers(attacker);
  EXPECT_EQ(TakeTriggers(), (Strings{"victim 2 by parent", "parent 19 by victim for 200"}));

  // The attacker still acts for its parent, but a shot's trigger names the owner itself. The owner
  // gets its 18 once the shot's own m_bAttackTriggers is set, with m_cAttackFlow as the flow
  // number.
  cShot& shot = AddShot(2, 1000, 1000, Power(5), &attacker);
  victim.RaiseShotHitTriggers(shot);
  EXPECT_EQ(TakeTriggers(), (Strings{"victim 1 by attacker"}));
  shot.m_bAttackTriggers = 1;
  shot.m_cAttackFlow = 4;
  victim.RaiseShotHitTriggers(shot);
  EXPECT_EQ(TakeTriggers(), (Strings{"victim 1 by attacker", "attacker 18 by victim for 4"}));
}

TEST_F(DamageTest, ImmunityIsPerAttackerAndOutlivesInvincibility) {
  Stage.SetHitLevel(2);
  Stage.HeroInvincibleFrames = 1;
  Stage.HeroReHitFrames = 3;
  Stage.CharaInvincibleFrames = 4;
  cHero& victim = hero();
  // Two timers start: general invincibility of 1 * 2 = 2 sub-steps and a record against attacker 7
  // of 3 * 2 = 6. Five agings leave 1 on the record, and the sixth removes it.
  victim.StartInvincibleFrom(7);
  EXPECT_EQ(victim.m_nInvincible, 2) << "the hero's frames, in sub-steps";
  victim.AgeInvincible();
  victim.AgeInvincible();
  EXPECT_EQ(victim.IsInvincible(), 0);
  EXPECT_EQ(victim.IsInvincibleTo(8), 0) << "another attacker hits at once";
  EXPECT_EQ(victim.IsInvincibleTo(7), 1);
  for (int i = 0; i < 3; ++i) victim.AgeInvincible();
  EXPECT_EQ(victim.IsInvincibleTo(7), 1) << "one sub-step of the 6 is left";
  victim.AgeInvincible();
  EXPECT_EQ(victim.IsInvincibleTo(7), 0);
  EXPECT_TRUE(victim.m_RecentHits.empty());
  victim.AgeInvincible();
  EXPECT_EQ(victim.m_nInvincible, 0) << "the timer stops at 0";

  Body& chara = AddBody("chara", 1, 0, 0);
  chara.StartInvincible();
  EXPECT_EQ(chara.m_nInvincible, 8) << "a character takes the character frames";
  EXPECT_TRUE(chara.m_RecentHits.empty());
}

// Records the kinds of the commands that death flows run.
class DefeatTest : public DamageTest {
 protected:
  DefeatTest() {
    Executed().clear();
    CharaCommandTable[1] = [](cGameObj& /*object*/, cFlowCmdRun& entry) {
      Executed().push_back(entry.m_pCmd->kind);
      return 0;
    };
    ItemCommandTable[2] = [](cHero& /*hero*/, cFlowCmd& /*command*/) { return 1; };  // the stage ends
  }

  static std::vector<int32_t>& Executed() {
    static std::vector<int32_t> kinds;
    return kinds;
  }

  // A definition worth 40 points with a death flow of one command.
  static cCharaDef DyingDef() {
    cCharaDef def = Def();
    def.score = 40;
    cFlow death;
    death.trigger = kTriggerDeath;
    death.commands.resize(1);
    death.commands[0].kind = 1;
    death.commands[0].duration = 10;
    def.flows.push_back(death);
    return def;
  }

  // A character carrying an item that runs `itemKind`.
  cChara& Carrier(int8_t itemKind) {
    cChara& chara = AddChara("chara", 1, 1000, 1000, DyingDef());
    cItemDef item;
    item.graphicNo = 3;
    item.commands.resize(1);
    item.commands[0].set = 1;
    item.commands[0].kind = itemKind;
    chara.m_CarriedItem.Init(0, item, 1);
    return chara;
  }
};

TEST_F(DefeatTest, ADefeatRunsTheDeathFlowsScoresAndCutsTheLinks) {
  Body& chara = AddBody("chara", 1, 1000, 1000, DyingDef());
  Body& follower = AddBody("follower", 2, 0, 0);
  // Links lead to and from the character: the follower targets it, and it targets the hero. Both
  // must be cut, or the others would keep pointers to an object that may soon be removed.
  follower.SetTarget(2, &chara, 1);
  chara.SetTarget(0, &hero(), 1);
  SaveData.nScore = 100;

  EXPECT_EQ(chara.Defeat(), 0);
  EXPECT_EQ(TakeTriggers(), Strings{"chara 3"});
  EXPECT_EQ(Executed(), std::vector<int32_t>{1}) << "the death flow took its first step at once";
  EXPECT_EQ(SaveData.nScore, 140);
  EXPECT_EQ(chara.m_bDefeated, 1);
  EXPECT_EQ(follower.m_Targets[2], nullptr);
  EXPECT_EQ(chara.m_Targets[0], nullptr);
  EXPECT_TRUE(hero().m_Relations.empty());
}

TEST_F(DefeatTest, TheScoreStaysWithinItsRange) {
  // 300 - 500 stops at 0, and 1000090 at 999999. In the last case 5 + 2147483647 passes the 32-bit
  // maximum, so a plain int32_t sum would overflow before it could be limited.
  const std::vector<std::array<int32_t, 3>> cases = {{300, -500, 0}, {999990, 100, 999999}, {5, 2147483647, 999999}};
  for (const auto& [before, value, after] : cases) {
    Body& body = AddBody("body", 1, 0, 0);
    body.m_Def.score = value;
    SaveData.nScore = before;
    body.Defeat();
    EXPECT_EQ(SaveData.nScore, after) << before << " + " << value;
  }
}

TEST_F(DefeatTest, ACarriedItemThatClearsTheStageLeavesTheCharacterAsItIs) {
  cChara& chara = Carrier(2);
  Body& follower = AddBody("follower", 2, 0, 0);
  follower.SetTarget(1, &chara, 1);
  // The order inside Defeat shows here: the score first, then the item, then the defeated mark and
  // the links. An item that ends the stage makes it return 1 before the last two.
  EXPECT_EQ(chara.Defeat(), 1);
  EXPECT_EQ(chara.m_bDefeated, 0);
  EXPECT_EQ(follower.m_Targets[1], &chara);
  EXPECT_EQ(SaveData.nScore, 40) << "the score was taken before the item";

  cChara& other = Carrier(0);
  field_.m_nStopCode = kStopStageEnd;
  EXPECT_EQ(other.Defeat(), 1) << "a stage that is ending ends the defeat too";
  EXPECT_EQ(other.m_bDefeated, 0);
}

TEST_F(DamageTest, PausingAFlowFreezesItsSubAnimationsOrDropsTheSpentOnes) {
  Body& body = AddBody("body", 1, 0, 0);
  struct Sub {
    int32_t key, remain, count;
  };
  // An entry with 0 or less remaining and a count of 1 is spent, and pausing drops it. With a
  // count of 0 it is kept and stopped, like the one with 3 left. Key 6 is not touched.
  for (const Sub& sub : {Sub{5, 0, 0}, Sub{5, 0, 1}, Sub{5, -1, 1}, Sub{6, 0, 0}, Sub{5, 3, 0}})
    body.m_SubAnimes.push_back({cAnime{}, 1, sub.remain, sub.count, sub.key, 0});
  body.StopSubAnime(5);
  std::vector<std::array<int32_t, 3>> left;
  for (const cSubAnime& sub : body.m_SubAnimes) left.push_back({sub.key, sub.remain, sub.stopped});
  EXPECT_EQ(left, (std::vector<std::array<int32_t, 3>>{{5, 0, 1}, {6, 0, 0}, {5, 3, 1}}));
  body.ResumeSubAnime(5);
  for (const cSubAnime& sub : body.m_SubAnimes) EXPECT_EQ(sub.stopped, 0);
  body.EndSubAnime(5);
  ASSERT_EQ(body.m_SubAnimes.size(), 1u);
  EXPECT_EQ(body.m_SubAnimes.front().key, 6);
}

}  // namespace
