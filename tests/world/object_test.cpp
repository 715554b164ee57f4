/*
 * Checks the part common to all objects: setting up, flying modes, growing, the rectangle on
 * screen and copying. Plain items stand in where no virtual call matters; a recording object is
 * used where the calls and their order do. The fixture gives that object a known box, and tests
 * change the global SystemData or the field's scroll axes before the call that reads them.
 */
#include "world/object.h"

#include <limits>
#include <string>
#include <vector>

#include "data/system_data.h"
#include "world/game_obj.h"
#include "world/item.h"
#include "world_test_util.h"

namespace {

// A game object that records the virtual operations called on it.
class SlotRecorder : public cGameObj {
 public:
  void ScaleHitBoxes(int32_t factor) override { calls.push_back("ScaleHitBoxes " + std::to_string(factor)); }
  void UpdateHitBoxX() override { calls.push_back("UpdateHitBoxX"); }
  // The comma expression logs the call and then yields 0 as the result.
  int32_t OnMoveX() override { return calls.push_back("OnMoveX"), 0; }
  int32_t OnMoveY() override { return calls.push_back("OnMoveY"), 0; }

  std::vector<std::string> calls;
};

class ObjectTest : public testutil::WorldTest {
 protected:
  // A 20 x 24 box standing at the bottom of its 32 x 32 picture cell, 6
  // pixels from its left edge, at 1000, 800.
  static void SetUp20x24(cObject& object) {
    object.Init(7, kKindChara, 0, 1, 0, nullptr, 0, 6, 4, 20, 24, 32, 32, 0, 0, 0);
    object.m_Box = {1000, 800, 1019, 823};
  }
};

TEST_F(ObjectTest, FlyingModesSetTheFlyingFlagAndTheBlockMode) {
  struct Case {
    int32_t mode, flying;
    uint8_t blockMode;
  };
  // The flag and the block mode are separate: modes 1 to 3 all fly but pass through, stop at or
  // die on blocks. Mode 2 thus shares its block mode with the walking mode 0.
  for (const Case& c :
       {Case{0, 0, kBlockStop}, Case{1, 1, kBlockPass}, Case{2, 1, kBlockStop}, Case{3, 1, kBlockDie}}) {
    cItem object;
    object.SetFlyMode(c.mode);
    EXPECT_EQ(object.m_bFlying, c.flying) << c.mode;
    EXPECT_EQ(object.m_cBlockMode, c.blockMode) << c.mode;
    object.SetFlyMode(4);  // unknown: no change
    object.SetFlyMode(-1);
    EXPECT_EQ(object.m_bFlying, c.flying) << c.mode;
    EXPECT_EQ(object.m_cBlockMode, c.blockMode) << c.mode;
  }
}

TEST_F(ObjectTest, InitStoresBaseAndCurrentValuesAndStartsTheAnimation) {
  // Two sequences with different first patterns, 0 and 8. Init is given index 1, so pattern 8
  // shows that the right sequence was chosen and is current before any step.
  const StepTable table{{{0, 15, 0}, {kStepEnd, 0, 0}}, {{8, 15, 0}, {kStepEnd, 0, 0}}};
  cItem item;
  // Speeds and flags are made non-zero beforehand, so that the zeros checked below must come from
  // Init.
  item.m_dVX = item.m_dAccelY = 3;
  item.m_bActive = item.m_bOnScreen = item.m_bActivated = 1;
  item.Init(12, 0, 0, 2, 44, &table, 1, 6, 4, 20, 24, 32, 32, 1, 1, 3);
  EXPECT_EQ(item.m_nId, 12);
  EXPECT_EQ(item.m_nGraphicNo, 44);
  EXPECT_EQ(item.m_nLife, kUnlimitedLife);
  EXPECT_EQ(item.m_Anime.GetPattern(), 8);
  EXPECT_EQ(item.m_nPicOfsX, 6);
  EXPECT_EQ(item.m_nBasePicOfsY, 4);
  // Current and base value are checked together: 20 + 20 = 40 here, 32 + 32 = 64 for the picture
  // height.
  EXPECT_EQ(item.m_nWidth + item.m_nBaseWidth, 40);
  EXPECT_EQ(item.m_nPicHeight + item.m_nBasePicHeight, 64);
  EXPECT_EQ(item.m_nFacing, 1);
  EXPECT_EQ(item.m_nClone, 3);
  EXPECT_EQ(item.m_dVX + item.m_dAccelY, 0);
  EXPECT_EQ(item.m_bActive + item.m_bOnScreen + item.m_bActivated, 0);
  EXPECT_EQ(item.m_bFlying, 1);
  EXPECT_EQ(item.m_cBlockMode, kBlockPass);
}

TEST_F(ObjectTest, SetGiantWithTheSameFactorCallsNothing) {
  SlotRecorder object;
  SetUp20x24(object);
  // Equal factors mean there is nothing to change: the width stays 20 and is not brought to 60.
  object.SetGiant(3, 3);
  EXPECT_TRUE(object.calls.empty());
  EXPECT_EQ(object.m_nWidth, 20);
  EXPECT_EQ(object.m_Box.x1, 1000);
}

TEST_F(ObjectTest, GrowingKeepsTheCentreAndTheFeetOrThePictureBottom) {
  // The two settings anchor the height differently. With 1 the feet stay at 823, so y1 = 823 - 47
  // = 776. With 0 the picture's bottom stays at 800 - 4 + 32 = 828, so y1 = 828 - 64 + 8 = 772.
  for (int32_t compat261 : {1, 0}) {
    SystemData.Compat261 = compat261;
    SlotRecorder object;
    SetUp20x24(object);
    object.SetGiant(2, 1);
    EXPECT_EQ(object.m_nWidth, 40);
    EXPECT_EQ(object.m_nHeight, 48);
    EXPECT_EQ(object.m_nPicOfsX, 12);
    EXPECT_EQ(object.m_nPicOfsY, 8);
    EXPECT_EQ(object.m_nPicWidth, 64);
    EXPECT_EQ(object.m_nPicHeight, 64);
    // The horizontal centre stays at 1010.
    EXPECT_EQ(object.m_Box.x1, 990);
    EXPECT_EQ(object.m_Box.x1 + object.m_nWidth / 2, 1010);
    if (compat261 != 0) {
      EXPECT_EQ(object.m_Box.y1 + object.m_nHeight - 1, 823);  // the feet stay
    } else {
      EXPECT_EQ(object.m_Box.y1 - object.m_nPicOfsY + object.m_nPicHeight, 828);  // the picture's bottom stays
    }
    // The order is part of the check: the hit box follows the new x first, then the vertical move
    // is reported, and the hit boxes are scaled last. OnMoveX is not called.
    EXPECT_EQ(object.calls, (std::vector<std::string>{"UpdateHitBoxX", "OnMoveY", "ScaleHitBoxes 2"}));
  }
}

TEST_F(ObjectTest, ScreenRectangleFollowsTheTruncationRuleOfItsMode) {
  struct Case {
    const char* name;
    int32_t flying, synced;
    double autoSpeedX, autoSpeedY;
    int32_t atLimit;
    double x1, y1;
    int32_t left, top;
  };
  // Scroll 10.75, 20.25; picture offset 3, 2; picture 32 x 16.
  const std::vector<Case> cases = {
      {"walker", 0, 0, 0, 0, 0, 100.5, 50.5, 87, 28},
      {"walker left of the map", 0, 0, 0, 0, 0, -0.5, -0.5, -13, -22},
      {"flyer", 1, 0, 0, 0, 0, 100.5, 50.5, 87, 28},
      {"flyer left of the map", 1, 0, 0, 0, 0, -0.5, -0.5, -13, -22},
      {"flyer on a scrolling screen", 1, 0, 0.5, 0.5, 0, 100.5, 50.5, 87, 29},
      {"synced flyer on a scrolling screen", 1, 1, 0.5, 0.5, 0, 100.5, 50.5, 86, 29},
      {"synced flyer left of a scrolling map", 1, 1, 0.5, 0.5, 0, -0.5, -0.5, -14, -21},
      {"synced flyer, scrolling stopped", 1, 1, 0.5, 0.5, 1, 100.5, 50.5, 87, 28},
      {"synced walker on a scrolling screen", 0, 1, 0.5, 0.5, 0, 100.5, 50.5, 87, 28},
  };
  for (const Case& c : cases) {
    field_.m_ScrollX.m_dPos = 10.75;
    field_.m_ScrollY.m_dPos = 20.25;
    field_.m_ScrollX.m_dAutoSpeed = c.autoSpeedX;
    field_.m_ScrollY.m_dAutoSpeed = c.autoSpeedY;
    field_.m_ScrollX.m_bAtLimit = field_.m_ScrollY.m_bAtLimit = c.atLimit;
    cItem object;
    object.Init(1, 0, 0, 0, 0, nullptr, 0, 3, 2, 20, 10, 32, 16, 0, c.flying != 0 ? 1 : 0, 0);
    object.m_bScrollSync = c.synced;
    object.m_Box.x1 = c.x1;
    object.m_Box.y1 = c.y1;
    object.UpdateScreenRect();
    EXPECT_EQ(object.m_rcScreen, (cScreenRect{c.left, c.top, c.left + 31, c.top + 15})) << c.name;
  }
}

TEST_F(ObjectTest, ScreenRectangleOfABrokenPositionStaysDefined) {
  cItem object;
  object.Init(1, 0, 0, 0, 0, nullptr, 0, 3, 2, 20, 10, 32, 16, 0, 1, 0);
  // Casting NaN or 1e300 to int is undefined in C++, so the conversion has to give INT32_MIN for
  // them. Subtracting the offset 3 then wraps to 2147483645.
  object.m_Box.x1 = std::numeric_limits<double>::quiet_NaN();
  object.m_Box.y1 = 1e300;
  object.UpdateScreenRect();  // INT32_MIN less the offset wraps instead of overflowing
  EXPECT_EQ(object.m_rcScreen.left, static_cast<int32_t>(int64_t{INT32_MIN} - 3));
}

TEST_F(ObjectTest, CopyFromCopiesTheWholeObjectPart) {
  const StepTable table{{{0, 2, 0}, {5, 2, 0}, {kStepLoop, 0, 0}}};
  cItem source;
  source.Init(4, 0, 0, 3, 9, &table, 0, 6, 4, 20, 24, 32, 32, 1, 2, 1);
  source.m_Box = {1.5, 2.5, 20.5, 25.5};
  // The first pattern lasts two steps, so two calls reach pattern 5. A copy that restarted its
  // animation would show 0.
  source.m_Anime.Step();
  source.m_Anime.Step();
  source.m_bActivated = 1;
  cItem copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.m_nId, 4);
  EXPECT_EQ(copy.m_Box.y2, 25.5);
  EXPECT_EQ(copy.m_Anime, source.m_Anime);
  EXPECT_EQ(copy.m_Anime.GetPattern(), 5);
  EXPECT_EQ(copy.m_cBlockMode, kBlockStop);
  EXPECT_EQ(copy.m_bActivated, 1);
}

}  // namespace
