#include <string>
#include <vector>

#include "draw/dd_state.h"
#include "draw/draw_test_util.h"
#include "world/block_map.h"

namespace {

using namespace testutil;

// Blocks drawn through DirectDraw at 32 bits from the block and mark
// sheets of the picture table.
class BlockDrawingTest : public DrawTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start({"DD32Window", false, 32, 1}));
    UseTestPalette();
    savedArray_ = DDSurfaceArray;
    savedCount_ = DDPictureCount;
    DDSurfaceArray = table_;
    DDPictureCount = 71;
    ASSERT_TRUE(DDCreateSurface(&target_, 64, 32, 0, 0, 0, 0, 0));
    DDClear(&target_, kWhite);
  }
  void TearDown() override {
    for (DDSURFACEDATA& picture : table_) DDReleaseSurface(&picture);
    DDReleaseSurface(&target_);
    DDSurfaceArray = savedArray_;
    DDPictureCount = savedCount_;
  }

  // A 64 x 64 sheet, transparent but for rows `from` to `to` - 1 of the
  // 32 x 32 cell at (32, 32), which are `colour`.
  void Sheet(int n, int from, int to, uint32_t colour) {
    std::vector<uint32_t> indices(64 * 64, kKey);
    for (int row = 32 + from; row < 32 + to; ++row)
      for (int column = 32; column < 64; ++column) indices[static_cast<size_t>(row * 64 + column)] = colour;
    LoadPicture(table_[n], "sheet" + std::to_string(n) + ".bmp", Picture8(64, 64, indices));
  }

  DDSURFACEDATA table_[71];
  DDSURFACEDATA target_;
  DDSURFACEDATA* savedArray_ = nullptr;
  int32_t savedCount_ = 0;
};

// Graphic 16 and mark 16 both sit in the second column, second row.
TEST_F(BlockDrawingTest, ACellDrawsItsPictureAndThenItsMark) {
  Sheet(3, 0, 16, kBlue);    // the block sheet's variant drawn here
  Sheet(43, 8, 16, kGreen);  // the mark sheet, whatever the variant
  cBlockCell cell;
  cell.graphicNo = 16;
  cell.mark = 16;
  cell.Draw(0, 0, &target_);
  cell.showMark = 1;
  cell.Draw(32, 0, &target_);
  std::vector<uint32_t> expected;
  for (int row = 0; row < 32; ++row) {
    expected.insert(expected.end(), 32, kTestColours[row < 16 ? kBlue : kWhite]);
    expected.insert(expected.end(), 32, kTestColours[row < 8 ? kBlue : row < 16 ? kGreen : kWhite]);
  }
  EXPECT_EQ(Colours(target_), expected);
}

}  // namespace
