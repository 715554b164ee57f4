/*
 * Runs a field's collision pass over bodies and shots placed by hand, then checks what the pass
 * left behind. Shots meet members of other groups first, bodies meet one another afterwards, and
 * the hero's defeat cuts the pass short. The evidence is the hit points, the shots still listed
 * and two logs, of triggers and of sounds; reading a log empties it, so what one step leaves
 * unread turns up in the next. A trigger is logged as its receiver, its number and, where there is
 * one, its cause, as in "c 7 by owner". Stage and SystemData are globals that the tests set before
 * the pass.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "collision_world.h"
#include "data/def_reference.h"
#include "data/system_data.h"
#include "flow/command_table.h"
#include "test_util.h"

namespace {

using testutil::Body;
using Strings = std::vector<std::string>;
using Sounds = std::vector<int64_t>;

constexpr int64_t kHitSound = 7;
// A shot's fatal blow logs this alone; a body's logs kHitSound first and then this, unless the
// pass ends there because the hero fell.
constexpr int64_t kDefeatSound = 9;

class GroupCollisionTest : public testutil::CollisionTest {
 protected:
  // Runs one pass. In these tests it gives 0 when the pass runs to its end, 2 when the hero is
  // defeated, and 1 where an item's command returned 1.
  int32_t Collide() { return field_.GroupCollision(); }
  size_t Shots() const { return field_.m_ShotList.size(); }
};

// The body `a` takes 10 from `b` and the shot, which is in the group of `a`, takes 5 more, so a
// pair that collides leaves `b` at 100 - 10 - 5 = 85. A pair of one group leaves it at 100 with
// the shot still flying.
TEST_F(GroupCollisionTest, OnlyDifferentGroupsCollide) {
  // Both blows fall in one pass, the shot's before the body's. With a positive time here the first
  // would make `b` invincible and the second would take nothing.
  Stage.CharaInvincibleFrames = 0;
  struct Case {
    int32_t first, second;
    bool hit;
  };
  for (const Case& c : {Case{1, 1, false}, Case{0, 7, true}, Case{7, 0, true}, Case{3, 3, false}, Case{2, 5, true}}) {
    cCharaDef def = Def();
    def.bodyPower = 10;
    Body& a = AddBody("a", c.first, 1000, 1000, def);
    Body& b = AddBody("b", c.second, 1010, 1010);
    cShot& shot = AddShot(c.first, 1012, 1012, Power(5));
    EXPECT_EQ(Collide(), 0);
    const std::string pair = std::to_string(c.first) + " and " + std::to_string(c.second);
    EXPECT_EQ(b.m_nHP, c.hit ? 85 : 100) << pair;
    EXPECT_EQ(Shots(), c.hit ? 0u : 1u) << pair;
    // The bodies stay in their group lists, and being inactive is what keeps them from meeting
    // those of later cases.
    a.m_bActive = b.m_bActive = 0;  // out of the next cases
    // A shot that hit was already removed by the pass, so `shot` may be used here only when it
    // missed.
    if (!c.hit) ShotList::Erase(field_, shot);
    TakeTriggers();
  }
}

// A touch raises 7 and the blow raises 1 after it. Switch 1 lets both through but keeps the hit
// points, while switch 2 stops even the touch. A running timer stops a shot with power altogether,
// yet a harmless one still raises its 7.
TEST_F(GroupCollisionTest, WhatShotsMayHit) {
  struct Case {
    const char* name;
    int32_t invincibleSwitch, timer, power, active, defeated;
    Strings triggers;
    int32_t hp;
  };
  const std::vector<Case> cases = {
      {"a plain hit", 0, 0, 5, 1, 0, {"c 7 by owner", "c 1 by owner"}, 95},
      {"switch 1 is hit", 1, 0, 5, 1, 0, {"c 7 by owner", "c 1 by owner"}, 100},
      {"switch 2 passes even a harmless shot", 2, 0, 0, 1, 0, {}, 100},
      {"invincible for a while", 0, 9, 5, 1, 0, {}, 100},
      {"a harmless shot touches the invincible", 0, 9, 0, 1, 0, {"c 7 by owner"}, 100},
      {"inactive", 0, 0, 5, 0, 0, {}, 100},
      {"defeated", 0, 0, 5, 1, 1, {}, 100},
  };
  // It shares the shots' group, so they pass it by, and its name shows up as the cause in the log.
  Body& owner = AddBody("owner", 2, 0, 0);
  for (const Case& c : cases) {
    Body& chara = AddBody("c", 1, 1000, 1000);
    chara.m_Def.invincible = static_cast<int8_t>(c.invincibleSwitch);
    chara.m_nInvincible = c.timer;
    chara.m_bActive = c.active;
    chara.m_bDefeated = c.defeated;
    AddShot(2, 1000, 1000, Power(c.power), &owner);
    Collide();
    EXPECT_EQ(TakeTriggers(), c.triggers) << c.name;
    EXPECT_EQ(chara.m_nHP, c.hp) << c.name;
    // Otherwise this character would stand under the next case's shot and add its own triggers.
    chara.m_bActive = 0;
    ShotList::Clear(field_);
  }
}

// The pass remembers who was invincible; the next pass, with the same
// bodies in the same places, must see that the invincibility ran out.
TEST_F(GroupCollisionTest, ACharacterWhoseInvincibilityRanOutIsStruckInTheNextPass) {
  Stage.CharaInvincibleFrames = 0;
  Body& owner = AddBody("owner", 2, 0, 0);
  Body& chara = AddBody("c", 1, 1000, 1000);
  chara.m_nInvincible = 1;
  cShot& shot = AddShot(2, 1000, 1000, Power(5), &owner);
  // Such a shot strikes a character once at most. The pass that the invincibility blocked must not
  // use up that one hit, or the second pass would leave 100 instead of 95.
  shot.m_Params.passCharas = 1;
  Collide();
  EXPECT_EQ(chara.m_nHP, 100);
  EXPECT_TRUE(TakeTriggers().empty());
  chara.AgeInvincible();
  Collide();
  EXPECT_EQ(chara.m_nHP, 95);
  EXPECT_EQ(TakeTriggers(), (Strings{"c 7 by owner", "c 1 by owner"}));
}

// With Compat763B set, a shot without power raises its touch in pass after pass, makes no sound
// and is not used up. Without it the shot goes the way of a damaging one: it sounds and is spent,
// though trigger 1 and the invincibility stay away.
TEST_F(GroupCollisionTest, AHarmlessShotTouchesEverySubStepUnderTheOldRule) {
  Body& owner = AddBody("owner", 2, 0, 0);
  Body& chara = AddBody("c", 1, 1000, 1000);
  SystemData.Compat763B = 1;
  AddShot(2, 1000, 1000, Power(0), &owner);
  for (int i = 0; i < 2; ++i) {
    Collide();
    EXPECT_EQ(TakeTriggers(), Strings{"c 7 by owner"});
  }
  EXPECT_EQ(Shots(), 1u);
  EXPECT_TRUE(TakeSounds().empty());

  // The same shot is still there, since the two passes above did not consume it.
  SystemData.Compat763B = 0;
  Collide();
  EXPECT_EQ(TakeTriggers(), Strings{"c 7 by owner"});
  EXPECT_EQ(TakeSounds(), Sounds{kHitSound}) << "the damage path without power";
  EXPECT_EQ(chara.m_nInvincible, 0);
  EXPECT_EQ(Shots(), 0u);
}

TEST_F(GroupCollisionTest, PiercingShotsAndSwingsHitEachCharacterOnce) {
  // The characters are struck by one shot after another, going from 100 to 90, 80 and 70, and a
  // time of invincibility would swallow the later blows.
  Stage.CharaInvincibleFrames = 0;
  Body& first = AddBody("first", 1, 1000, 1000);
  Body& second = AddBody("second", 1, 1004, 1000);
  cEdShot piercing = Power(10);
  piercing.passCharas = 1;
  AddShot(2, 1000, 1000, piercing);
  Collide();
  Collide();
  EXPECT_EQ(first.m_nHP, 90);
  EXPECT_EQ(second.m_nHP, 90);
  EXPECT_EQ(Shots(), 1u);
  ShotList::Clear(field_);

  cShot& swing = AddShot(2, 1000, 1000, Power(10));
  // It has no passCharas, yet as something other than a projectile it also outlives its hits and
  // strikes a character once, not once per pass.
  swing.m_bProjectile = 0;
  Collide();
  Collide();
  EXPECT_EQ(first.m_nHP, 80);
  EXPECT_EQ(Shots(), 1u);
  ShotList::Clear(field_);

  // A plain shot is used up by its hits and goes after the group.
  AddShot(2, 1000, 1000, Power(10));
  Collide();
  EXPECT_EQ(first.m_nHP, 70);
  EXPECT_EQ(second.m_nHP, 70) << "both touched in the same pass";
  EXPECT_EQ(Shots(), 0u);
  // Three shots struck two characters each, which makes 6 sounds. The repeated passes of the
  // piercing shot and the swing added none.
  EXPECT_EQ(TakeSounds(), (Sounds(6, kHitSound)));

  Body& block = AddBody("block", 3, 1000, 1000);
  block.m_Def.blockChara = 1;
  AddShot(2, 1000, 1000, piercing);
  Collide();
  EXPECT_EQ(block.m_nHP, 90);
  EXPECT_EQ(Shots(), 0u) << "it does not pass block characters";
}

TEST_F(GroupCollisionTest, AShotThatDefeatsCountsAndTheHerosDefeatEndsThePass) {
  Body& owner = AddBody("owner", 2, 0, 0);
  Body& chara = AddBody("c", 1, 1000, 1000);
  chara.m_nHP = 5;
  // Power 5 against 5 hit points is just enough, as a character falls on reaching 0.
  cShot& shot = AddShot(2, 1000, 1000, Power(5), &owner);
  // This makes the owner receive triggers too: 20 right after the victim's touch and 18 right
  // after its hit, both carrying the flow number below as "for 3". The victim's 3 for its defeat
  // comes last and names no cause.
  shot.m_bAttackTriggers = 1;
  shot.m_cAttackFlow = 3;
  EXPECT_EQ(Collide(), 0);
  EXPECT_EQ(chara.m_bDefeated, 1);
  EXPECT_EQ(TakeSounds(), Sounds{kDefeatSound});
  EXPECT_EQ(TakeTriggers(),
            (Strings{"c 7 by owner", "owner 20 by c for 3", "c 1 by owner", "owner 18 by c for 3", "c 3"}));

  // The hero takes part in the pass only once a group list holds it, so it has to be added by
  // hand.
  field_.m_GroupList[0].push_back(&hero());
  hero().m_nHP = 5;
  AddShot(2, 5000, 5000, Power(5));
  AddShot(2, 5000, 5000, Power(5));
  EXPECT_EQ(Collide(), 2);
  EXPECT_EQ(hero().m_nHP, 0);
  // The first shot's blow ends the pass before the second shot strikes and before the spent one is
  // removed, so both are still listed.
  EXPECT_EQ(Shots(), 2u) << "nothing after the defeat";
  // The early return has to clear this mark just as a full pass does.
  EXPECT_EQ(field_.m_bInCollision, 0);
}

TEST_F(GroupCollisionTest, ShotsMeetCharactersOnlyInTheScheduledSubSteps) {
  Body& chara = AddBody("c", 1, 1000, 1000);
  AddShot(2, 1000, 1000, Power(5));
  // Under this schedule sub-step 2 skips the shots and sub-step 1 does not. The skipped pass must
  // leave the shot in place, since the same one strikes afterwards and takes the 5.
  field_.m_CollisionSteps = {1, 0};
  field_.m_nSubStep = 2;
  Collide();
  EXPECT_EQ(chara.m_nHP, 100);
  field_.m_nSubStep = 1;
  Collide();
  EXPECT_EQ(chara.m_nHP, 95);
}

TEST_F(GroupCollisionTest, AShotHandsItsItemToTheHero) {
  cDefPalette palette;
  palette.ItemDefs.resize(2);
  cItemDef& item = palette.ItemDefs[1];
  item.graphicNo = 4;
  item.commands.resize(1);
  item.commands[0].set = 1;
  item.commands[0].kind = 2;
  const PaletteScope scope({&palette, nullptr});
  // Collide() below is expected to return the same 1 that this command returns.
  ItemCommandTable[2] = [](cHero& /*hero*/, cFlowCmd& /*command*/) { return 1; };

  Stage.CharaInvincibleFrames = 2;
  Body& chara = AddBody("c", 1, 1000, 1000);
  // No power is set here, so it is the item alone that makes the hit count and starts the 2 frames
  // of invincibility.
  cEdShot params;
  params.itemSource = 1;
  params.itemIndex = 1;
  AddShot(2, 1000, 1000, params);
  EXPECT_EQ(Collide(), 1);
  EXPECT_EQ(chara.m_nInvincible, 2) << "a shot with an item is not harmless";
}

// Both touches are logged before any blow falls, so they show 100 and 100. The two settings differ
// in the hits: raised together they both show 90 and 90, raised at once the first still shows `a`
// at 100. One sound covers the exchange.
TEST_F(GroupCollisionTest, BodiesTouchingRaiseTheirTriggersInOrder) {
  Stage.CharaInvincibleFrames = 1;
  Stage.CharaReHitFrames = 10;
  struct Case {
    const char* name;
    int32_t atOnce;
    Strings triggers;
  };
  const std::vector<Case> cases = {
      {"hit triggers after both blows",
       0,
       {"b 4 by a | 100 100", "a 4 by b | 100 100", "b 1 by a | 90 90", "a 1 by b | 90 90"}},
      {"hit triggers right after each blow",
       1,
       {"b 4 by a | 100 100", "a 4 by b | 100 100", "b 1 by a | 100 90", "a 1 by b | 90 90"}},
  };
  for (const Case& c : cases) {
    SystemData.Compat763A = c.atOnce;
    cCharaDef def = Def();
    def.bodyPower = 10;
    Body& a = AddBody("a", 1, 1000, 1000, def);
    Body& b = AddBody("b", 2, 1000, 1000, def);
    // Adds the hit points at the moment a trigger is raised, `a` before `b`. The order of blows
    // and triggers could not be told from the final values, which are the same in both cases.
    NoteWithEachTrigger([&] { return std::to_string(a.m_nHP) + " " + std::to_string(b.m_nHP); });
    Collide();
    NoteWithEachTrigger(nullptr);
    EXPECT_EQ(TakeTriggers(), c.triggers) << c.name;
    EXPECT_EQ(TakeSounds(), Sounds{kHitSound}) << c.name;
    EXPECT_EQ(a.m_nHP + b.m_nHP, 180) << c.name;
    // With the general invincibility gone, only the immunity of the two to each other, set by
    // CharaReHitFrames, can keep the second pass quiet.
    a.m_nInvincible = b.m_nInvincible = 0;
    Collide();
    EXPECT_TRUE(TakeTriggers().empty()) << c.name << ": immune to each other";
    a.m_bActive = b.m_bActive = 0;
  }
}

// Pairs meet in list order whatever their places on the stage: a shot
// strikes, and a body touches, the members of a group from the first added
// on, those far apart not at all.
TEST_F(GroupCollisionTest, PairsMeetInListOrderNotByPlace) {
  // Sorted by place the three in reach would be left, middle, right. The expected order is the one
  // they were added in: right, left, middle.
  Stage.CharaInvincibleFrames = 0;
  Body& owner = AddBody("owner", 3, 0, 0);
  for (const auto& [name, x] : {std::pair{"right", 1020.0}, std::pair{"far", 1200.0}, std::pair{"left", 990.0},
                                std::pair{"middle", 1010.0}})
    AddBody(name, 1, x, 1000);
  cEdShot piercing = Power(1);
  piercing.passCharas = 1;
  cShot& shot = AddShot(2, 1016, 1000, piercing, &owner);
  // Stretches the shot over x 990 to 1030, which takes in the three near bodies but not the one at
  // 1200.
  shot.m_Box = shot.m_Hit.rect = {990, 1000, 1030, 1007};
  Collide();
  EXPECT_EQ(TakeTriggers(), (Strings{"right 7 by owner", "right 1 by owner", "left 7 by owner", "left 1 by owner",
                                     "middle 7 by owner", "middle 1 by owner"}));
  ShotList::Clear(field_);

  // In a pair the body of the higher group number gets its touch first, here the toucher of group
  // 2, and the partners follow in the order they were added.
  AddBody("toucher", 2, 1000, 1000);
  Collide();
  EXPECT_EQ(TakeTriggers(), (Strings{"toucher 4 by right", "right 4 by toucher", "toucher 4 by left",
                                     "left 4 by toucher", "toucher 4 by middle", "middle 4 by toucher"}));
}

// A shot walks the list of bodies itself when its group fires one or two,
// and a search over the bodies sorted by place when it fires more: the
// tests below run both ways, with idle shots far from everything added to
// the shot's group.
class ShotWalkTest : public GroupCollisionTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  // Even the endlessly wide bodies below do not cover y 90000, so these shots change how the
  // search is done without adding a trigger.
  void AddIdleShots(int32_t group) {
    for (int32_t i = 0; i < GetParam(); ++i) AddShot(group, 90000, 90000, Power(1));
  }
};

// Together with the one shot that a test fires, the group has 1 or 3 shots, one count on either
// side of the limit.
INSTANTIATE_TEST_SUITE_P(AloneOrAmongOthers, ShotWalkTest, ::testing::Values(0, 2));

// However the bodies lie (across the rows where the search splits them,
// tall or wide enough to reach from far off, far out, endless, NaN or
// upside down), a shot strikes exactly the bodies whose box overlaps its
// own, in list order.
TEST_P(ShotWalkTest, AShotStrikesEveryOverlappingBodyWhereverItLies) {
  // The same bodies meet 8 shots of power 1 in turn. None may be skipped as invincible, and losing
  // at most 8 of 100 hit points none falls, which would add triggers of its own.
  Stage.CharaInvincibleFrames = 0;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<const char*, ObjectBox>> bodies = {
      {"above a row", {100, 60, 107, 63.999}},  {"on a row's top", {100, 64, 107, 70}},
      {"tall", {100, -500, 107, 130}},           {"wide", {-900, 200, 105, 210}},
      {"far out", {1e12, 1e12, 2e12, 2e12}},     {"reaching far", {-1e13, 100, 1e13, 101}},
      {"endless", {-inf, 120, inf, 121}},        {"not a number", {nan, 0, 110, 300}},
      {"upside down", {106, 90, 101, 80}},       {"below", {100, 127.5, 107, 140}},
  };
  const std::vector<ObjectBox> shots = {
      {100, 63, 107, 64},  {100, 125, 107, 127.5}, {100, 100, 101, 100.5}, {-1e300, -1e300, 1e300, 1e300},
      {100, 200, 100, 200}, {102, 85, 104, 87},    {200, 0, 300, 400},      {nan, 0, 300, 400},
  };
  Body& owner = AddBody("owner", 2, 5000, 5000);  // in the shots' group, never struck
  // Shots are measured against m_HitB. The box for touching, m_HitA, stays near the origin, far
  // from the owner at 5000, so no touch triggers mix into the log.
  for (const auto& [name, box] : bodies) AddBody(name, 1, 0, 0).m_HitB.rect = box;
  cEdShot piercing = Power(1);
  piercing.passCharas = 1;
  for (const ObjectBox& box : shots) {
    SCOPED_TRACE("shot " + std::to_string(&box - shots.data()));
    cShot& shot = AddShot(2, 0, 0, piercing, &owner);
    shot.m_Box = shot.m_Hit.rect = box;
    // Needed again for each shot, because clearing the list below removes the idle ones too.
    AddIdleShots(2);
    // Built by asking BoxesOverlap about one body after another, in list order. The search must
    // agree with that plain walk, also on boxes that are NaN or upside down.
    Strings expected;
    for (const auto& [name, body] : bodies)
      if (BoxesOverlap(body, box))
        for (const char* trigger : {" 7 by owner", " 1 by owner"}) expected.push_back(std::string(name) + trigger);
    Collide();
    EXPECT_EQ(TakeTriggers(), expected);
    ShotList::Clear(field_);
  }
}

// From one pass to the next the bodies jump about, passing each other: each
// pass still strikes exactly the bodies under the shot, in list order.
TEST_F(GroupCollisionTest, BodiesThatPassEachOtherBetweenPassesAreStillStruck) {
  Stage.CharaInvincibleFrames = 0;
  Body& owner = AddBody("owner", 2, 5000, 5000);
  std::vector<std::pair<std::string, Body*>> bodies;
  for (int32_t i = 0; i < 12; ++i) {
    const std::string name = testutil::NameWithNumber("b", i);
    bodies.emplace_back(name, &AddBody(name, 1, 0, 0));
  }
  cEdShot piercing = Power(1);
  piercing.passCharas = 1;
  const ObjectBox probe{150, 0, 250, 10};
  uint32_t seed = 7;
  for (int32_t pass = 0; pass < 20; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    Strings expected;
    for (const auto& [name, body] : bodies) {
      // The fixed seed makes a failure repeatable, and the product wraps at 32 bits by the rules
      // of unsigned arithmetic. From seed 7 the first step gives 3429651764; shifted by 8 that is
      // 13397077, whose remainder by 400 is 277. So b0 starts at 277 to 297, clear of the probe.
      seed = seed * 1103515245u + 12345u;
      const double x = static_cast<double>((seed >> 8) % 400);
      body->m_HitB.rect = {x, 0, x + 20, 10};
      if (BoxesOverlap(body->m_HitB.rect, probe))
        for (const char* trigger : {" 7 by owner", " 1 by owner"}) expected.push_back(name + trigger);
    }
    cShot& shot = AddShot(2, 0, 0, piercing, &owner);
    shot.m_Box = shot.m_Hit.rect = probe;
    Collide();
    EXPECT_EQ(TakeTriggers(), expected);
    ShotList::Clear(field_);
  }
}

// Bodies strewn over many rows and heights (the search splits them into
// bands across the stage, a body often in two): every pass each shot
// strikes, and each body touches, exactly the bodies overlapping it, once
// and in list order, however the bodies moved since the last pass.
TEST_F(GroupCollisionTest, BodiesInManyRowsAreStruckAndTouchedOnceInListOrder) {
  Stage.CharaInvincibleFrames = 0;
  cCharaDef sturdy = Def();
  // Far more than the 12 passes of 6 shots at power 1 can take, 72 at most, so no defeat disturbs
  // the log.
  sturdy.maxHP = 10000;
  Body& owner = AddBody("owner", 2, 5000, 5000);
  std::vector<std::pair<std::string, Body*>> targets;
  std::vector<std::pair<std::string, Body*>> touchers;
  for (int32_t i = 0; i < 60; ++i) {
    const std::string name = testutil::NameWithNumber("t", i);
    targets.emplace_back(name, &AddBody(name, 1, 0, 0, sturdy));
  }
  for (int32_t i = 0; i < 6; ++i) {
    const std::string name = testutil::NameWithNumber("u", i);
    // These share the group of the shots, which therefore pass them; they meet the targets by
    // touch alone.
    touchers.emplace_back(name, &AddBody(name, 2, 0, 0, sturdy));
  }
  cEdShot piercing = Power(1);
  piercing.passCharas = 1;
  uint32_t seed = 11;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % range);
  };
  // A box somewhere in a 600 x 600 square, up to 40 high (seldom upside down).
  const auto randomBox = [&] {
    // The four draws happen in the order written, so a seed gives the same boxes everywhere. As
    // arguments of one function call their order would be left open.
    const double x = next(600), y = next(600), w = next(40), h = next(41);
    return next(8) == 0 ? ObjectBox{x, y + h, x + w, y} : ObjectBox{x, y, x + w, y + h};
  };
  for (int32_t pass = 0; pass < 12; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    for (auto& body : {&targets, &touchers})
      for (auto& [name, placed] : *body) placed->m_HitA.rect = placed->m_HitB.rect = randomBox();
    std::vector<ObjectBox> shots;
    for (int32_t i = 0; i < 6; ++i) shots.push_back(randomBox());
    Strings expected;
    // The shots come first, in the order fired, and each goes through the targets in list order.
    for (const ObjectBox& shot : shots)
      for (const auto& [name, target] : targets)
        if (BoxesOverlap(target->m_HitB.rect, shot))
          for (const char* trigger : {" 7 by owner", " 1 by owner"}) expected.push_back(name + trigger);
    // Touches follow after the last shot. The lower group leads the walk, yet in each pair the
    // trigger of the higher group's body comes first.
    for (const auto& [name, target] : targets)
      for (const auto& [other, toucher] : touchers)
        if (BoxesOverlap(target->m_HitA.rect, toucher->m_HitA.rect)) {
          expected.push_back(other + " 4 by " + name);
          expected.push_back(name + " 4 by " + other);
        }
    for (const ObjectBox& box : shots) {
      cShot& shot = AddShot(2, 0, 0, piercing, &owner);
      shot.m_Box = shot.m_Hit.rect = box;
    }
    Collide();
    EXPECT_EQ(TakeTriggers(), expected);
    ShotList::Clear(field_);
  }
}

TEST_F(GroupCollisionTest, ABodyStrikingForItsParentStrikesInItsName) {
  Body& parent = AddBody("parent", 2, 0, 0);
  cCharaDef def = Def();
  // An impact without power: the victim gets 2 and the parent 19, where a blow with power gives 1
  // and 18.
  def.bodyImpact = 2;
  Body& child = AddBody("child", 2, 1000, 1000, def);
  child.SetParent(&parent);
  child.m_bActsForParent = 1;
  child.m_cParentFlow = 6;
  Body& victim = AddBody("victim", 1, 1000, 1000);
  Collide();
  EXPECT_EQ(TakeTriggers(), (Strings{"child 4 by victim", "victim 4 by parent", "parent 20 by victim for 6",
                                     "victim 2 by parent", "parent 19 by victim for 6"}));
  // The triggers name the parent, but the immunity is kept against the child's own id.
  EXPECT_EQ(victim.IsInvincibleTo(child.m_nId), 1);
  EXPECT_EQ(child.IsInvincibleTo(victim.m_nId), 0) << "it took no blow";
}

TEST_F(GroupCollisionTest, BlockCharactersAndTheDefeatedTouchNoOne) {
  cCharaDef def = Def();
  def.bodyPower = 10;
  Body& block = AddBody("block", 1, 1000, 1000, def);
  block.m_Def.blockChara = 1;
  Body& fallen = AddBody("fallen", 3, 1000, 1000, def);
  fallen.m_bDefeated = 1;
  Body& other = AddBody("other", 2, 1000, 1000);
  Collide();
  // Either of the two would have taken 10 from it.
  EXPECT_EQ(other.m_nHP, 100);
  EXPECT_TRUE(TakeTriggers().empty());
}

TEST_F(GroupCollisionTest, ABodyThatDefeatsItsFoeStopsWhenTheFoeIsTheHero) {
  cCharaDef def = Def();
  def.bodyPower = 200;
  AddBody("foe", 1, 5000, 5000, def);
  field_.m_GroupList[0].push_back(&hero());
  EXPECT_EQ(Collide(), 2);
  EXPECT_EQ(TakeSounds(), Sounds{kHitSound});

  Body& weak = AddBody("weak", 2, 1000, 1000);
  AddBody("strong", 3, 1000, 1000, def);
  // The foe still stands on the hero and would end this pass as well.
  hero().m_bActive = 0;
  EXPECT_EQ(Collide(), 0);
  EXPECT_EQ(weak.m_bDefeated, 1);
  EXPECT_EQ(TakeSounds(), (Sounds{kHitSound, kDefeatSound}));
}

TEST_F(GroupCollisionTest, CancellingShots) {
  struct Case {
    const char* name;
    int8_t firstSwitch, firstStrength, secondSwitch, secondStrength;
    bool firstStays, secondStays;
  };
  // Between two shots with the switch the stronger stays, and equal ones both go. When only one
  // has it, that one goes whatever its strength: 9 loses to 0.
  const std::vector<Case> cases = {
      {"3 against 3", 1, 3, 1, 3, false, false},
      {"3 against 5", 1, 3, 1, 5, false, true},
      {"5 against 3", 1, 5, 1, 3, true, false},
      {"with the switch against one without", 1, 9, 0, 0, false, true},
      {"without against one with", 0, 0, 1, 9, true, false},
      {"neither", 0, 0, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    cEdShot first;
    first.hitsShots = c.firstSwitch;
    first.strength = c.firstStrength;
    cEdShot second;
    second.hitsShots = c.secondSwitch;
    second.strength = c.secondStrength;
    AddShot(1, 1000, 1000, first);
    AddShot(4, 1004, 1004, second);
    AddShot(6, 2000, 2000, first);  // touches nothing
    Collide();
    Strings left;
    for (const cShot& shot : field_.m_ShotList) left.push_back(std::to_string(shot.m_nGroup));
    Strings expected;
    if (c.firstStays) expected.push_back("1");
    if (c.secondStays) expected.push_back("4");
    expected.push_back("6");
    EXPECT_EQ(left, expected) << c.name;
    // A shot is listed twice, in the field's list and in its group's, and must leave both. The 1
    // taken off is the shot of group 6.
    EXPECT_EQ(field_.m_GroupShotList[1].size() + field_.m_GroupShotList[4].size(), expected.size() - 1) << c.name;
    ShotList::Clear(field_);
  }
}

TEST_F(GroupCollisionTest, FinishedShotsGoBeforeTheCharactersMeet) {
  cShot& finished = AddShot(1, 0, 0, Power(1));
  finished.m_bFinished = 1;  // as a command run in the pass marks it
  // Set along with the shot's own mark. Nobody is there to be hit, so the mark alone accounts for
  // the removal.
  field_.m_bShotsFinished = 1;
  AddShot(1, 100, 100, Power(1));
  Collide();
  EXPECT_EQ(Shots(), 1u);
  EXPECT_TRUE(field_.m_GroupShotList[1].size() == 1 && field_.m_GroupShotList[1].front()->m_bFinished == 0);
}

// A defeat runs the death flows at once; what they change, the rest of the
// pass sees: a character moved onto the shot is hit, one summoned onto it
// too.
TEST_P(ShotWalkTest, WhatDeathFlowsChangeTheRestOfThePassSees) {
  // The command below is a lambda without captures, which can reach these two only because they
  // are static.
  static Body* mover = nullptr;
  static std::function<void()> summon;
  CharaCommandTable[1] = [](cGameObj& /*object*/, cFlowCmdRun& /*entry*/) {
    testutil::PlaceBody(*mover, 1000, 1000, 32, 32);
    summon();
    return 0;
  };
  cCharaDef dying = Def();
  cFlow death;
  death.trigger = kTriggerDeath;
  death.commands.resize(1);
  death.commands[0].kind = 1;
  death.commands[0].duration = 10;
  dying.flows.push_back(death);
  // Added before `mover`, so that the walk in list order has `mover` still ahead of it when the
  // death flow moves it under the shot.
  Body& first = AddBody("first", 1, 1000, 1000, dying);
  first.m_nHP = 1;
  mover = &AddBody("mover", 1, 3000, 3000);
  Body* summoned = nullptr;
  // This adds to group 1 while a shot is going through that group, so the walk has to notice
  // members that join on the way.
  summon = [&] { summoned = &AddBody("summoned", 1, 1000, 1000); };
  cEdShot piercing = Power(1);
  piercing.passCharas = 1;
  AddShot(2, 1000, 1000, piercing);
  AddIdleShots(2);
  Collide();
  EXPECT_EQ(first.m_bDefeated, 1);
  EXPECT_EQ(mover->m_nHP, 99);
  ASSERT_NE(summoned, nullptr);
  EXPECT_EQ(summoned->m_nHP, 99);
  // The static outlives the test, while the lambda in it refers to a local variable and to the
  // fixture.
  summon = nullptr;
}

}  // namespace
