// Which objects are present in a sub-step and which of them are on
// screen: characters and items by their conditions and the view, the
// heroes and the shots always present.

#include <gtest/gtest.h>

#include "world/chara.h"
#include "world/hero.h"
#include "world/item.h"
#include "world_test_util.h"

namespace {

class ActivationTest : public testutil::WorldTest {
 protected:
  ActivationTest() {
    field_.m_ScrollX.m_dPos = 0;
    field_.m_ScrollY.m_dPos = 0;
    Player.resize(1);
  }

  // A 32 x 32 character or item with its top-left at (x, y); the
  // character's activation ignores the view, so that it is present
  // wherever it is.
  static cChara& AddCharaAt(double x, double y) {
    cCharaDef def;
    def.graphicNo = 1;
    def.maxHP = 1;
    cChara& chara = CharaList.emplace_back();
    chara.Setup(static_cast<int32_t>(CharaList.size()), def, nullptr, x + 16, y + 16, 0);
    chara.m_Box = {x, y, x + 31, y + 31};
    chara.m_bRangeXIgnored = chara.m_bRangeYIgnored = 1;
    return chara;
  }
  static cItem& AddItemAt(double x, double y) {
    cItemDef def;
    def.graphicNo = 1;
    cItem& item = ItemList.emplace_back();
    item.Init(static_cast<int32_t>(ItemList.size()), def, 0);
    item.m_Box = {x, y, x + 31, y + 31};
    return item;
  }
};

struct ViewCase {
  const char* name;
  double x, y;  // top-left, map pixels; the view is (0, 0)-(639, 479)
  int32_t onScreen;
};

class ActivationViewTest : public ActivationTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ActivationViewTest, PresentCharactersAndItemsNoteWhetherTheViewShowsThem) {
  const ViewCase& c = GetParam();
  cChara& chara = AddCharaAt(c.x, c.y);
  cItem& item = AddItemAt(c.x, c.y);
  field_.UpdateActivation();
  EXPECT_EQ(chara.m_bActive, 1);
  EXPECT_EQ(chara.m_bOnScreen, c.onScreen);
  EXPECT_EQ(item.m_bActive, 1);
  EXPECT_EQ(item.m_bOnScreen, c.onScreen);
  EXPECT_EQ(Player[0].m_bActive, 1);
  EXPECT_EQ(Player[0].m_bOnScreen, 1);
  EXPECT_EQ(Player[0].m_bActs, 1);
}

INSTANTIATE_TEST_SUITE_P(Views, ActivationViewTest,
                         ::testing::Values(ViewCase{"InTheView", 100, 100, 1},
                                           ViewCase{"OverTheRightEdge", 620, 100, 1},
                                           ViewCase{"RightOfTheView", 3000, 100, 0},
                                           ViewCase{"BelowTheView", 100, 2000, 0},
                                           ViewCase{"LeftOfTheView", -200, 100, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ActivationTest, ObjectsWhoseConditionsFailAreAbsentAndNeitherShownNorActing) {
  cChara& chara = AddCharaAt(100, 100);
  cItem& item = AddItemAt(100, 100);
  chara.m_bOnScreen = chara.m_bActs = item.m_bOnScreen = 1;
  // Lists in a mode that never holds.
  chara.m_Def.conditions.push_back(cCond{});
  chara.m_Def.condMode = 2;
  item.m_Def.conditions.push_back(cCond{});
  item.m_Def.condMode = 2;
  field_.UpdateActivation();
  EXPECT_EQ(chara.m_bActive, 0);
  EXPECT_EQ(chara.m_bOnScreen, 0);
  EXPECT_EQ(chara.m_bActs, 0);
  EXPECT_EQ(item.m_bActive, 0);
  EXPECT_EQ(item.m_bOnScreen, 0);
}

}  // namespace
