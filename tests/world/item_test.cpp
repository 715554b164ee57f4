/*
 * Checks how items are built, placed and taken, and how their commands act on the hero, with the
 * command executors replaced by one recorder. A test puts items into ItemList, lets the field take
 * them for the hero, and reads the recorded calls, sounds and triggers. For some kinds the
 * recorder also changes the hero or the message flag, and it returns the result a test has chosen,
 * which can end a run of commands. A second fixture calls the flow change itself and compares the
 * hero's flow numbers with the expected list.
 */
#include "world/item.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "collision_world.h"
#include "flow/command_table.h"

namespace {

using Strings = std::vector<std::string>;

// Items in play with the stage's item size 20 x 16, and the item command
// executors replaced by recorders: each call notes its kind and the item
// message flag it found, and returns what the test set for its kind.
class ItemTest : public testutil::CollisionTest {
 protected:
  ItemTest() {
    Stage.ItemW = 20;
    Stage.ItemH = 16;
    field_.m_ScrollX.m_nMarginBlocks = field_.m_ScrollY.m_nMarginBlocks = 10;
    // The recorder is a plain function in a global table, so its calls and results are static and
    // outlive a test; they are reset before each one.
    Calls().clear();
    Results().fill(0);
    ItemCommandTable.fill(&Record);
  }

  static cItemDef Def(std::vector<int8_t> kinds = {}, int8_t takeMode = 0) {
    cItemDef def;
    def.graphicNo = 5;
    def.takeMode = takeMode;
    for (const int8_t kind : kinds) {
      cFlowCmd& command = def.commands.emplace_back();
      command.set = 1;
      command.kind = kind;
    }
    return def;
  }

  // An item of ItemList at (x, y).
  cItem& Place(cItemDef def, double x, double y) {
    cItem& item = ItemList.emplace_back();
    item.Init(0, def, 0);
    item.m_Box = {x, y, x + item.m_nWidth - 1, y + item.m_nHeight - 1};
    item.m_bActive = 1;
    return item;
  }

  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }
  static std::array<int32_t, kItemCommandKinds>& Results() {
    static std::array<int32_t, kItemCommandKinds> results;
    return results;
  }

 private:
  // Notes the kind, a + when the message flag was already set, then / and the length of the
  // arrange list. The flag is read before kind 4 sets it, while the list is counted after kind 23
  // has added to it: a first 4 gives 4/0, a 7 after it 7+/0, and a first 23 gives 23/1.
  static int32_t Record(cHero& hero, cFlowCmd& command) {
    Calls().push_back(std::to_string(command.kind) + (PlayScene->m_bItemMsg != 0 ? "+" : ""));
    if (command.kind == kItemCmdArrange) hero.m_ArrangeList.emplace_back();
    if (command.kind == 4) PlayScene->m_bItemMsg = 1;  // as the message command does
    if (command.kind == 9) hero.m_nHP = 0;
    Calls().back() += "/" + std::to_string(hero.m_ArrangeList.size());
    return Results()[static_cast<size_t>(command.kind)];
  }
};

TEST_F(ItemTest, AnItemIsSetUpFromItsDefinition) {
  cItemDef def = Def();
  def.giantFactor = 0;
  def.commands.resize(3);
  for (cFlowCmd& command : def.commands) command.set = 1;
  def.commands[0].kind = kItemCmdLoop;
  def.commands[0].parameters = {2, 1};  // the next command twice
  def.commands[1].kind = 7;
  def.commands[2].kind = kItemCmdLoop;
  // A loop with no count and no length leaves nothing behind.
  def.commands[2].parameters = {0, 0};
  cItem item;
  item.Init(3, def, 0);
  EXPECT_EQ(def.giantFactor, 1) << "a factor of 0 is 1, in the definition given too";
  EXPECT_EQ(item.m_nId, 3);
  EXPECT_EQ(item.m_nGraphicNo, 5);
  EXPECT_EQ(item.m_nBaseWidth, 20);
  EXPECT_EQ(item.m_nBaseHeight, 16);
  EXPECT_EQ(item.m_nBasePicOfsX, 6);
  EXPECT_EQ(item.m_nBasePicOfsY, 8);
  EXPECT_EQ(item.m_nPicWidth, 32);
  EXPECT_EQ(item.m_bFlying, 1);
  EXPECT_EQ(item.m_cBlockMode, kBlockPass);
  EXPECT_EQ(item.m_bActive, 0);
  EXPECT_EQ(item.m_Anime.GetPattern(), 0);
  std::vector<int8_t> kinds;
  for (const cFlowCmd& command : item.m_Def.commands) kinds.push_back(command.kind);
  EXPECT_EQ(kinds, (std::vector<int8_t>{7, 7})) << "loops unrolled";

  def.giantFactor = 3;
  item.Init(3, def, 0);
  EXPECT_EQ(item.m_nWidth, 60);
  EXPECT_EQ(item.m_nPicWidth, 96);
  EXPECT_EQ(item.m_nPicHeight, 96);
  cItem carried;
  carried.Init(4, def, 1);
  EXPECT_EQ(carried.m_bActive, 1) << "a carried item exists at once";
  EXPECT_EQ(carried.m_nPicWidth, 32) << "and keeps its size";
}

TEST_F(ItemTest, AnItemStandsOnItsBlockAndGrowsUpward) {
  cItemDef def = Def();
  cItem item;
  item.Init(0, def, 0);
  item.PlaceOnGrid(2, 3);
  // Grid places count from behind the margin of 10 blocks: (2 + 10) x 32 = 384, plus the offset 6
  // that centres 20 in 32, plus half a pixel.
  EXPECT_EQ(item.m_Box.x1, 12 * 32 + 6 + 0.5);
  EXPECT_EQ(item.m_Box.y1, 13 * 32 + 8);

  def.giantFactor = 2;
  cItem giant;
  giant.Init(0, def, 0);
  giant.PlaceOnGrid(2, 3);
  EXPECT_EQ(giant.m_Box.x1, 12 * 32 + 6 + 0.5 - 10);
  // The picture's bottom stays on the block's. At factor 2 the item is 16 taller and its margin
  // below grows by 8, so it moves up 24, from 424 to 400; the picture then ends at 400 - 16 + 64 =
  // 448, as 424 - 8 + 32 does.
  EXPECT_EQ(giant.m_Box.y1, 13 * 32 + 8 - (16 + 8));
  giant.ReCenterY(2, 2);
  EXPECT_EQ(giant.m_Box.y1, 13 * 32 + 8 - (16 + 8));
}

TEST_F(ItemTest, TakeModes) {
  struct Case {
    const char* name;
    int8_t mode;
    Strings firstTouch, stillTouching, afterSteppingOff;
    size_t itemsLeft;
  };
  const std::vector<Case> cases = {
      {"once", 0, {"7/0"}, {}, {}, 0},
      {"every touch", 1, {"7/0"}, {}, {"7/0"}, 1},
      {"never", 2, {}, {}, {}, 1},
  };
  for (const Case& c : cases) {
    Place(Def({7}, c.mode), 5000, 5000);
    field_.TakeItems(hero());
    EXPECT_EQ(Calls(), c.firstTouch) << c.name;
    Calls().clear();
    field_.TakeItems(hero());
    EXPECT_EQ(Calls(), c.stillTouching) << c.name;
    Calls().clear();
    // Moving the item box off lets the hero forget the item, so the fourth call is a new touch.
    hero().m_HitC.rect = {0, 0, 1, 1};
    field_.TakeItems(hero());
    hero().m_HitC.rect = hero().m_Box;
    field_.TakeItems(hero());
    EXPECT_EQ(Calls(), c.afterSteppingOff) << c.name;
    Calls().clear();
    EXPECT_EQ(ItemList.size(), c.itemsLeft) << c.name;
    // Triggers come with touching, not with the commands running: of the four calls, three touch
    // the item in mode 1.
    EXPECT_EQ(TakeTriggers().size(), c.mode == 2 ? 0u : c.mode == 1 ? 3u : 1u) << c.name << ": touching the item";
    ItemList.clear();
  }
}

TEST_F(ItemTest, WhatCanBeTaken) {
  cItemDef hidden = Def({7});
  hidden.hidden = 1;
  Place(hidden, 5000, 5000);
  cItem& carried = Place(Def({8}), 5000, 5000);
  carried.m_bCarried = 1;
  cItem& asleep = Place(Def({9}), 5000, 5000);
  asleep.m_bActive = 0;
  Place(Def({10}), 5100, 5000);  // out of reach
  field_.TakeItems(hero());
  EXPECT_EQ(Calls(), Strings{"7/0"}) << "a hidden item can be taken";

  cItem blank = Place(Def({7}), 0, 0);
  blank.m_nGraphicNo = 0;
  EXPECT_EQ(ApplyItemToHero(blank, hero()), 0) << "an item without a picture is nothing";
  EXPECT_EQ(Calls(), Strings{"7/0"});
}

TEST_F(ItemTest, TakingAnItemPlaysItsSoundAndItsResultEndsThePickUp) {
  cItemDef def = Def({2, 7});
  def.sound = 3;
  Place(def, 5000, 5000);
  Place(Def({7}), 5000, 5000);
  // Result 1 from the first command leaves the item's second command unrun and the second item in
  // the list; the first item is still removed.
  Results()[2] = 1;
  EXPECT_EQ(field_.TakeItems(hero()), 1);
  EXPECT_EQ(Calls(), Strings{"2/0"}) << "the stage clear ends the list and the pick-up";
  EXPECT_EQ(TakeSounds(), std::vector<int64_t>{16 + 3});
  EXPECT_EQ(ItemList.size(), 1u);
}

TEST_F(ItemTest, AnItemsCommandsRunInOrderUntilOneEndsThem) {
  struct Case {
    const char* name;
    std::vector<int8_t> kinds;
    int32_t hp, result;
    Strings calls;
  };
  // The arrange list survives a row of kind 23 and is cleared before the next other kind, so 7
  // sees length 0. HP is looked at even when there are no commands.
  const std::vector<Case> cases = {
      {"all of them", {7, 5, 11}, 10, 0, {"7/0", "5/0", "11/0"}},
      {"the stage clear stops", {7, 2, 11}, 10, 1, {"7/0", "2/0"}},
      {"the hero's defeat stops", {9, 11}, 10, 2, {"9/0"}},
      {"a hero already out of HP", {}, 0, 2, {}},
      {"two messages: the second follows the first", {4, 7, 4}, 10, 0, {"4/0", "7+/0", "4+/0"}},
      {"arrange bindings wait for the next other command", {23, 23, 7, 7}, 10, 0, {"23/1", "23/2", "7/0", "7/0"}},
  };
  Results()[2] = 1;
  for (const Case& c : cases) {
    hero().m_nHP = c.hp;
    // Set beforehand to show that a run clears it before its first command, which is noted without
    // a +.
    field_.m_bItemMsg = 1;
    cItemDef def = Def(c.kinds);
    EXPECT_EQ(hero().RunItemCommands(def.commands), c.result) << c.name;
    EXPECT_EQ(Calls(), c.calls) << c.name;
    Calls().clear();
    hero().m_ArrangeList.clear();
  }
}

// Hero flows numbered 1, 2 and 1, changed by "フローの変更" with another list
// of flows.
class ChangeFlowsTest : public ItemTest {
 protected:
  ChangeFlowsTest() {
    for (const int8_t number : {int8_t{1}, int8_t{2}, int8_t{1}}) hero().m_Def.flows.push_back(Flow(number));
    hero().LoadFlows(hero().m_Def.flows, 0, -1);
  }

  static cFlow Flow(int8_t number) {
    cFlow flow;
    flow.flowId = number;
    flow.commands.resize(1);
    return flow;
  }

  static cFlowCmd Change(int32_t operation, int32_t number) {
    cFlowCmd command;
    command.set = 1;
    command.kind = kItemCmdChangeFlows;
    command.parameters = {operation, number};
    command.flows = {Flow(8), Flow(9)};
    return command;
  }

  Strings Numbers() {
    Strings numbers;
    for (const cFlowRun& run : hero().m_FlowRuns) numbers.push_back(std::to_string(run.m_pFlow->flowId));
    return numbers;
  }
};

TEST_F(ChangeFlowsTest, AddReplaceOrDelete) {
  struct Case {
    const char* name;
    int32_t operation, number, result;
    Strings flows;
  };
  // Replacing takes out both flows numbered 1 and puts the new ones at the first one's place; with
  // no match they go to the end. An unknown operation changes nothing and returns 5.
  const std::vector<Case> cases = {
      {"add", 0, 1, 0, {"1", "2", "1", "8", "9"}},
      {"replace where the first went", 1, 1, 0, {"8", "9", "2"}},
      {"replace a number no flow has", 1, 5, 0, {"1", "2", "1", "8", "9"}},
      {"delete", 2, 1, 0, {"2"}},
      {"anything else", 7, 1, 5, {"1", "2", "1"}},
  };
  for (const Case& c : cases) {
    hero().m_Def.flows = {Flow(1), Flow(2), Flow(1)};
    hero().LoadFlows(hero().m_Def.flows, 0, -1);
    cFlowCmd command = Change(c.operation, c.number);
    EXPECT_EQ(ChangeFlows(hero(), command, 0), c.result) << c.name;
    EXPECT_EQ(Numbers(), c.flows) << c.name;
  }
}

TEST_F(ChangeFlowsTest, AChangeWaitsWhileTheHerosFlowsAreWalked) {
  cFlowCmd command = Change(1, 2);
  // A depth above 0 means the flow runs are being walked, and changing the list then would pull it
  // from under the walk. The third argument marks a change taken from the queue.
  hero().m_nFlowPassDepth = 1;
  EXPECT_EQ(ChangeFlows(hero(), command, 0), 0);
  EXPECT_EQ(ChangeFlows(hero(), command, 1), 0) << "even one from the queue";
  EXPECT_EQ(Numbers(), (Strings{"1", "2", "1"}));
  ASSERT_EQ(hero().m_QueuedFlowChanges.size(), 2u);
  hero().m_nFlowPassDepth = 0;
  ChangeFlows(hero(), hero().m_QueuedFlowChanges[0], 1);
  EXPECT_EQ(Numbers(), (Strings{"1", "8", "9", "1"}));
}

TEST_F(ItemTest, TheHeroesForgetAnItemThatGoes) {
  Place(Def({7}, 1), 5000, 5000);
  field_.TakeItems(hero());
  ASSERT_EQ(hero().m_TakenItems.size(), 1u);
  // No field call follows: the item's going is itself what takes it off the hero's list.
  ItemList.clear();
  EXPECT_TRUE(hero().m_TakenItems.empty());
}

}  // namespace
