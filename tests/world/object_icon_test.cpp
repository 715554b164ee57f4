#include <vector>

#include "draw/dd_state.h"
#include "draw/draw_test_util.h"
#include "world/picture_choice.h"

namespace {

using namespace testutil;

// Icons drawn through DirectDraw at 32 bits from pictures of the table,
// each a red sheet with one cell of its own colour.
class ObjectIconTest : public DrawTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start({"DD32Window", false, 32, 1}));
    UseTestPalette();
    savedArray_ = DDSurfaceArray;
    savedCount_ = DDPictureCount;
    DDSurfaceArray = table_;
    DDPictureCount = 71;
    ASSERT_TRUE(DDCreateSurface(&target_, 48, 16, 0, 0, 0, 0, 0));
    DDClear(&target_, kWhite);
  }
  void TearDown() override {
    for (DDSURFACEDATA& picture : table_) DDReleaseSurface(&picture);
    DDReleaseSurface(&target_);
    DDSurfaceArray = savedArray_;
    DDPictureCount = savedCount_;
  }

  // A red sheet with the cell at x, y of w x h in `colour`.
  void Sheet(int n, int width, int height, int x, int y, int w, int h, uint32_t colour) {
    std::vector<uint32_t> indices(static_cast<size_t>(width * height), kRed);
    for (int row = y; row < y + h; ++row)
      for (int column = x; column < x + w; ++column) indices[static_cast<size_t>(row * width + column)] = colour;
    LoadPicture(table_[n], "sheet" + std::to_string(n) + ".bmp", Picture8(width, height, indices));
  }

  // The target's colours: three 16 x 16 squares side by side.
  std::vector<uint32_t> Squares(uint32_t left, uint32_t middle, uint32_t right) const {
    std::vector<uint32_t> out;
    for (int row = 0; row < 16; ++row)
      for (uint32_t colour : {left, middle, right}) out.insert(out.end(), 16, kTestColours[colour]);
    return out;
  }

  DDSURFACEDATA table_[71];
  DDSURFACEDATA target_;
  DDSURFACEDATA* savedArray_ = nullptr;
  int32_t savedCount_ = 0;
};

TEST_F(ObjectIconTest, IconsComeFromTheCellOfEachKind) {
  Sheet(42, 64, 32, 32, 16, 16, 16, kGreen);   // small item sheet: graphic 16 at (32, 16), unscaled
  Sheet(24, 96, 64, 32, 32, 32, 32, kBlue);    // second character sheet: graphic 16, pattern 1
  Sheet(3, 128, 64, 64, 32, 32, 32, kYellow);  // block sheet: graphic 16 at (64, 32)
  DrawObjectIcon(&target_, 0, 0, 2, 16, 0);
  DrawObjectIcon(&target_, 16, 0, 1, 16, 1);
  DrawObjectIcon(&target_, 32, 0, 0, 16, 0);
  EXPECT_EQ(Colours(target_), Squares(kGreen, kBlue, kYellow));
}

TEST_F(ObjectIconTest, MissingGraphicsDrawNothing) {
  DrawObjectIcon(&target_, 0, 0, 4, 5, 0);     // no dedicated bitmap 5
  DrawObjectIcon(&target_, 16, 0, 1, 200, 0);  // no ninth character sheet
  DrawObjectIcon(&target_, 32, 0, 2, 16, 0);   // the sheet is not loaded
  DrawObjectIcon(&target_, 32, 0, 7, 0, 0);
  EXPECT_EQ(Colours(target_), Squares(kWhite, kWhite, kWhite));
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
