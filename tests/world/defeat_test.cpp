/*
 * Checks how the play field takes defeated and marked objects out of the game. DefeatObject
 * performs a character's defeat, HandleDefeat adds what follows for the stage or the hero, and
 * RemoveDefeated walks the hero and CharaList and stops as soon as a defeat ends the pass. Results
 * are read from return codes, the stageEnds count, the sounds and the characters left in the list.
 * The last test covers what destroying an object does to pointers held elsewhere.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "collision_world.h"
#include "data/system_data.h"
#include "flow/command_table.h"

namespace {

using testutil::Body;
using Strings = std::vector<std::string>;
using Sounds = std::vector<int64_t>;

constexpr int64_t kHeroDefeatSound = 8;
constexpr int64_t kDefeatSound = 9;

class RemovalTest : public testutil::CollisionTest {
 protected:
  RemovalTest() {
    ItemCommandTable[2] = [](cHero& /*hero*/, cFlowCmd& /*command*/) { return 1; };  // the stage ends
  }

  // A character of CharaList with `hp` left, carrying an item that clears
  // the stage when `clears`.
  cChara& Chara(const std::string& name, int32_t hp, bool clears = false) {
    cChara& chara = AddChara(name, 1, 1000, 1000);
    chara.m_nHP = hp;
    if (clears) {
      cItemDef item;
      item.graphicNo = 1;
      item.commands.resize(1);
      item.commands[0].kind = 2;
      chara.m_CarriedItem.Init(0, item, 1);
    }
    return chara;
  }

  Strings Left() const {
    Strings names;
    // The entries are HP values, not names: "0" is a defeated character and "5" a living one.
    for (const cChara& chara : CharaList) names.push_back(std::to_string(chara.m_nHP));
    return names;
  }
};

TEST_F(RemovalTest, DefeatingTheHeroIsTheFramesAffairACharacterIsDefeatedOnce) {
  // For the hero DefeatObject just reports 2; HandleDefeat, tested next, sets the defeated mark
  // and asks for the sound.
  EXPECT_EQ(field_.DefeatObject(hero()), 2);
  EXPECT_EQ(hero().m_bDefeated, 0);
  cChara& chara = Chara("c", 0);
  EXPECT_EQ(field_.DefeatObject(chara), 0);
  EXPECT_EQ(field_.DefeatObject(chara), 0);
  EXPECT_EQ(TakeTriggers(), Strings{"c 3"});
  EXPECT_EQ(field_.DefeatObject(Chara("clears", 0, true)), 1);
}

TEST_F(RemovalTest, HandlingADefeatEndsTheStageOrDefeatsTheHero) {
  EXPECT_EQ(field_.HandleDefeat(Chara("clears", 0, true)), 1);
  EXPECT_EQ(field_.stageEnds, 1);

  EXPECT_EQ(field_.HandleDefeat(hero()), 2);
  EXPECT_EQ(hero().m_bDefeated, 1);
  EXPECT_EQ(TakeSounds(), Sounds{kHeroDefeatSound});
  EXPECT_EQ(field_.stageEnds, 1);

  field_.m_nStopCode = kStopStageEnd;  // the hero's defeat meets a stage that ends
  EXPECT_EQ(field_.HandleDefeat(hero()), 2);
  EXPECT_EQ(field_.stageEnds, 2);
}

TEST_F(RemovalTest, RemovingTheDefeatedAndTheMarked) {
  struct Case {
    const char* name;
    int32_t keep;
    Strings left;
    Sounds sounds;
  };
  const std::vector<Case> cases = {
      {"taken out at once", 0, {"5"}, {}},
      {"kept to be drawn dying", 1, {"0", "5"}, {kDefeatSound}},
  };
  for (const Case& c : cases) {
    // The marked character goes in both modes. The setting decides about the one with 0 HP, which
    // is either taken out silently or stays listed with its sound played once.
    SystemData.bKeepDefeated = c.keep;
    cChara& marked = Chara("marked", 5);
    marked.m_bRemove = 1;
    Body& follower = AddBody("follower", 2, 0, 0);
    follower.SetTarget(0, &marked, 1);
    Chara("dead", 0);
    Chara("alive", 5);
    EXPECT_EQ(field_.RemoveDefeated(), 0) << c.name;
    EXPECT_EQ(Left(), c.left) << c.name;
    EXPECT_EQ(TakeSounds(), c.sounds) << c.name;
    EXPECT_EQ(follower.m_Targets[0], nullptr) << c.name;
    EXPECT_EQ(field_.m_GroupList[1].size(), CharaList.size()) << c.name;
    EXPECT_EQ(field_.RemoveDefeated(), 0) << c.name;
    EXPECT_TRUE(TakeSounds().empty()) << c.name << ": one defeat, one sound";
    CharaList.clear();
  }
}

TEST_F(RemovalTest, ADefeatThatEndsTheStageEndsThePass) {
  for (const int32_t keep : {0, 1}) {
    SystemData.bKeepDefeated = keep;
    Chara("clears", 0, true);
    Chara("dead", 0);
    EXPECT_EQ(field_.RemoveDefeated(), 1) << keep;
    // One of the two is left in both modes, so the character whose item ended the stage is taken
    // out even with keep at 1.
    EXPECT_EQ(Left(), Strings{"0"}) << keep << ": the second one waits";
    CharaList.clear();
  }
  EXPECT_EQ(field_.stageEnds, 2);

  hero().m_nHP = 0;
  Chara("dead", 0);
  EXPECT_EQ(field_.RemoveDefeated(), 1);
  EXPECT_EQ(hero().m_bDefeated, 1);
  // bKeepDefeated is still 1 here, so a "0" would be left in either case; the missing kDefeatSound
  // is what shows that the pass stopped at the hero.
  EXPECT_EQ(TakeSounds(), Sounds{kHeroDefeatSound});
  EXPECT_EQ(Left(), Strings{"0"}) << "the hero goes first";
}

TEST_F(RemovalTest, ADestroyedObjectLeavesTheListsAndTheCurrentObject) {
  cChara& chara = Chara("c", 5);
  cShot& shot = AddShot(2, 0, 0, Power(1));
  shot.m_HitList.push_back(&chara);
  shot.m_HitList.push_back(&hero());
  cFlowRun run;
  cFlowCmdRun entry;
  field_.m_pCurObj = &chara;
  field_.m_pCurFlowRun = &run;
  field_.m_pCurCmd = &entry;
  // Destroying the character has to be enough to take it out of the group list, the shot's hit
  // list and the field's current pointers, which would otherwise dangle. The hero's entry stays.
  CharaList.clear();
  EXPECT_TRUE(field_.m_GroupList[1].empty());
  EXPECT_EQ(shot.m_HitList, (cCheckedVector<cGameObj*>{&hero()}));
  EXPECT_EQ(field_.m_pCurObj, nullptr);
  EXPECT_EQ(field_.m_pCurFlowRun, nullptr);
  EXPECT_EQ(field_.m_pCurCmd, nullptr);
}

}  // namespace
