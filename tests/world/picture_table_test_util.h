#pragma once
// Drawing tests of the game world: DirectDraw at 32 bits with the test
// palette, a picture table of the test's own whose sheets it loads, and a
// white target to draw on.

#include <cstdint>
#include <string>
#include <vector>

#include "draw/dd_state.h"
#include "draw/draw_state_keeper.h"
#include "draw/draw_test_util.h"

namespace testutil {

class PictureTableTest : public DrawTest {
 protected:
  // Starts drawing onto a white target of width x height.
  void StartDrawing(int32_t width, int32_t height) {
    ASSERT_TRUE(Start({"DD32Window", false, 32, 1}));
    UseTestPalette();
    DDSurfaceArray = table_;
    DDPictureCount = 71;
    ASSERT_TRUE(DDCreateSurface(&target_, width, height, 0, 0, 0, 0, 0));
    DDClear(&target_, kWhite);
  }
  void TearDown() override {
    for (DDSURFACEDATA& picture : table_) DDReleaseSurface(&picture);
    DDReleaseSurface(&target_);
  }

  // Picture n: a width x height sheet of `background` with the w x h cell
  // at x, y in `colour`.
  void Sheet(int n, int width, int height, int x, int y, int w, int h, uint32_t colour, uint32_t background = kRed) {
    Sheet(table_[n], width, height, x, y, w, h, colour, background);
  }
  // The same sheet loaded into any record (a sword or effect sheet).
  void Sheet(DDSURFACEDATA& sd, int width, int height, int x, int y, int w, int h, uint32_t colour,
             uint32_t background = kRed) {
    std::vector<uint32_t> indices(static_cast<size_t>(width * height), background);
    for (int row = y; row < y + h; ++row)
      for (int column = x; column < x + w; ++column) indices[static_cast<size_t>(row * width + column)] = colour;
    LoadPicture(sd, "sheet" + std::to_string(++sheets_) + ".bmp", Picture8(width, height, indices));
  }

  // The colours of a 48 x 16 target: three 16 x 16 squares side by side.
  static std::vector<uint32_t> Squares(uint32_t left, uint32_t middle, uint32_t right) {
    std::vector<uint32_t> out;
    for (int row = 0; row < 16; ++row)
      for (uint32_t colour : {left, middle, right}) out.insert(out.end(), 16, kTestColours[colour]);
    return out;
  }

  DDSURFACEDATA table_[71];
  DDSURFACEDATA target_;

 private:
  int sheets_ = 0;
  // After the table, so that the library stops pointing at it before it
  // goes.
  DrawStateKeeper tableState_;
};

}  // namespace testutil
