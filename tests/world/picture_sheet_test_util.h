#pragma once
// The fixture of the world's drawing tests: DirectDraw at 32 bits with the
// test palette, a picture table of its own whose pictures are red sheets
// with one cell of their own colour, and a white target of three 16 x 16
// squares side by side.

#include <string>
#include <vector>

#include "draw/dd_state.h"
#include "draw/draw_test_util.h"

namespace testutil {

class PictureSheetTest : public DrawTest {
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
  void Sheet(DDSURFACEDATA& sd, int width, int height, int x, int y, int w, int h, uint32_t colour) {
    std::vector<uint32_t> indices(static_cast<size_t>(width * height), kRed);
    for (int row = y; row < y + h; ++row)
      for (int column = x; column < x + w; ++column) indices[static_cast<size_t>(row * width + column)] = colour;
    LoadPicture(sd, "sheet" + std::to_string(++sheets_) + ".bmp", Picture8(width, height, indices));
  }

  // The target's colours: three 16 x 16 squares side by side.
  static std::vector<uint32_t> Squares(uint32_t left, uint32_t middle, uint32_t right) {
    std::vector<uint32_t> out;
    for (int row = 0; row < 16; ++row)
      for (uint32_t colour : {left, middle, right}) out.insert(out.end(), 16, kTestColours[colour]);
    return out;
  }

  DDSURFACEDATA table_[71];
  DDSURFACEDATA target_;

 private:
  DDSURFACEDATA* savedArray_ = nullptr;
  int32_t savedCount_ = 0;
  int sheets_ = 0;
};

}  // namespace testutil
