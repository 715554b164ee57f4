#include <cstdint>
#include <vector>

#include "data/data_state_keeper.h"
#include "data/stage.h"
#include "picture_table_test_util.h"
#include "world/item.h"

namespace {

using namespace testutil;

// Items drawn through DirectDraw at 32 bits from the item sheet (graphic
// 16: column 1, row 1) and the mark sheet, the view unscrolled.
class ItemDrawingTest : public PictureTableTest {
 protected:
  void SetUp() override { Stage.ItemW = Stage.ItemH = 32; }

  // An item of giant factor `giant` with its picture's top-left at 0, 0.
  static cItem Item(int8_t giant, int8_t hidden, int8_t showMark) {
    cItemDef def;
    def.graphicNo = 16;
    def.giantFactor = giant;
    def.hidden = hidden;
    def.showMark = showMark;
    def.mark = 17;
    cItem item;
    item.Init(1, def, 0);
    item.m_Box.x1 = item.m_Box.y1 = 0;
    return item;
  }

  // The item sheet's cell in blue; mark 17 (column 1, row 2) green in its
  // top 8 rows; both transparent around.
  void LoadSheets() {
    Sheet(41, 128, 64, 64, 32, 32, 32, kBlue, kKey);
    Sheet(43, 64, 96, 32, 64, 32, 8, kGreen, kKey);
  }

  static std::vector<uint32_t> Rows(int32_t size, int32_t greenRows) {
    std::vector<uint32_t> expected;
    for (int32_t row = 0; row < size; ++row)
      expected.insert(expected.end(), size, kTestColours[row < greenRows ? kGreen : kBlue]);
    return expected;
  }

 private:
  DataStateKeeper dataState_;
};

TEST_F(ItemDrawingTest, AnItemDrawsItsCellAndItsMark) {
  StartDrawing(32, 32);
  LoadSheets();
  cItem item = Item(1, 0, 1);
  item.StepLook(1);
  item.Draw(&target_);
  EXPECT_EQ(Colours(target_), Rows(32, 8));
}

TEST_F(ItemDrawingTest, AHiddenItemIsNotDrawn) {
  StartDrawing(32, 32);
  LoadSheets();
  cItem item = Item(1, 1, 1);
  item.StepLook(0);
  item.Draw(&target_);
  EXPECT_EQ(Colours(target_), std::vector<uint32_t>(32 * 32, kTestColours[kWhite]));
}

TEST_F(ItemDrawingTest, AGiantItemIsDrawnStretchedWithItsMark) {
  StartDrawing(96, 96);
  LoadSheets();
  cItem item = Item(3, 0, 1);
  item.StepLook(1);
  item.Draw(&target_);
  EXPECT_EQ(Colours(target_), Rows(96, 24));
}

}  // namespace
