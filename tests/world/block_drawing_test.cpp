#include <vector>

#include "picture_table_test_util.h"
#include "world/block_map.h"

namespace {

using namespace testutil;

// Blocks drawn through DirectDraw at 32 bits from the block and mark
// sheets of the picture table.
class BlockDrawingTest : public PictureTableTest {
 protected:
  void SetUp() override { StartDrawing(64, 32); }
};

// Graphic 16 and mark 16 both sit in the second column, second row.
TEST_F(BlockDrawingTest, ACellDrawsItsPictureAndThenItsMark) {
  // Transparent sheets, each with a band of colour in that cell.
  Sheet(3, 64, 64, 32, 32, 32, 16, kBlue, kKey);   // the block sheet's variant drawn here
  Sheet(43, 64, 64, 32, 40, 32, 8, kGreen, kKey);  // the mark sheet, whatever the variant
  cBlockDef block;
  block.graphicNo = 16;
  block.mark = 16;
  DrawBlock(block, 0, 0, &target_);
  block.showMark = 1;
  DrawBlock(block, 32, 0, &target_);
  std::vector<uint32_t> expected;
  for (int row = 0; row < 32; ++row) {
    expected.insert(expected.end(), 32, kTestColours[row < 16 ? kBlue : kWhite]);
    expected.insert(expected.end(), 32, kTestColours[row < 8 ? kBlue : row < 16 ? kGreen : kWhite]);
  }
  EXPECT_EQ(Colours(target_), expected);
}

}  // namespace
