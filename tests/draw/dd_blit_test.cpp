#include "draw/dd_blit.h"

#include <gtest/gtest.h>

#include "draw/draw_test_util.h"

namespace {

using testutil::Backend;
using testutil::DrawTest;
using testutil::Memory;
using testutil::RawPixels;
using testutil::SamePixels;

struct ClipCase {
  const char* name;
  int32_t x, y, w, h, sx, sy, sw, sh;
  int32_t d3dResult, ddResult;
  // The rectangles after clipping, when drawable: x, w, sx, sw.
  int32_t x2, w2, sx2, sw2;
  int32_t ddX2, ddW2, ddSx2, ddSw2;
};

// A 64 x 16 destination and a 32 x 16 source.
TEST_F(DrawTest, ClippingFollowsEachBackEndsRules) {
  const std::vector<ClipCase> cases = {
      {"inside", 4, 0, 8, 8, 2, 0, 8, 8, 1, 1, 4, 8, 2, 8, 4, 8, 2, 8},
      {"left of the surface", -10, 0, 32, 8, 0, 0, 32, 8, 1, 1, 0, 22, 10, 22, 0, 22, 10, 22},
      {"past the right edge", 50, 0, 20, 8, 0, 0, 20, 8, 1, 1, 50, 14, 0, 14, 50, 14, 0, 14},
      {"source before its surface", 4, 0, 8, 8, -3, 0, 8, 8, 1, 1, 4, 5, 0, 5, 4, 5, 0, 5},
      {"stretch cut in proportion", 0, 0, 40, 8, 24, 0, 16, 8, 1, 1, 0, 20, 24, 8, 0, 20, 24, 8},
      {"stretch past the left", -20, 0, 40, 8, 0, 0, 20, 8, 1, 1, -20, 40, 0, 20, 0, 20, 10, 10},
      {"mirrored source", 0, 0, 16, 8, 32, 0, -16, 8, 1, 0, 0, 16, 32, -16, 0, 0, 0, 0},
      {"nothing to draw", 0, 0, 0, 8, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"no source", 0, 0, 8, 8, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const bool d3d : {true, false}) {
    ASSERT_TRUE(Start(Backend{"", d3d, 32, 1}));
    DDSURFACEDATA dst, src;
    ASSERT_TRUE(DDCreateSurface(&dst, 64, 16, 0, 1, 0, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&src, 32, 16, 0, 1, 0, 0, 0));
    for (const ClipCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (d3d ? " (Direct3D)" : " (DirectDraw)"));
      int32_t x = c.x, y = c.y, w = c.w, h = c.h, sx = c.sx, sy = c.sy, sw = c.sw, sh = c.sh;
      const int32_t result = DDClipBlt(&dst, &x, &y, &w, &h, &src, &sx, &sy, &sw, &sh);
      ASSERT_EQ(result, d3d ? c.d3dResult : c.ddResult);
      if (result == 0) continue;
      const std::vector<int32_t> got = {x, w, sx, sw};
      const std::vector<int32_t> expected =
          d3d ? std::vector<int32_t>{c.x2, c.w2, c.sx2, c.sw2} : std::vector<int32_t>{c.ddX2, c.ddW2, c.ddSx2, c.ddSw2};
      EXPECT_EQ(got, expected);
    }
    DDReleaseSurface(&dst);
    DDReleaseSurface(&src);
    DDRelease();
  }
}

// At 32 bits a copy without transparency of a colour-keyed picture shows
// the opaque transparent colour on the back buffer and leaves a hole
// (alpha 0) on any other target.
TEST_F(DrawTest, CopyingAKeyedPictureClearsItsRectangleFirst) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  lpDTCon->rgbTransmit = RGBTRIPLE{255, 0, 255};
  lpDTCon->dwTransmitOpaque = 0xFFFF00FF;
  const std::string file = Bitmap("k.bmp", testutil::Picture24(2, 1, {0xFF00FF, 0x00FF00}));
  DDSURFACEDATA picture, target;
  ASSERT_EQ(DDCreateSurfaceFromFile(&picture, file.c_str(), 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_TRUE(DDCreateSurface(&target, 2, 1, 1, 0, 0, 0, 0));
  DDClearD3D(&BackBuffer, 0xFF000000);
  DDBlt(&BackBuffer, 0, 0, 2, 1, &picture, 0, 0, 0);
  DDBlt(&target, 0, 0, 2, 1, &picture, 0, 0, 0);
  EXPECT_EQ(Memory(BackBuffer).Pixel(0, 0), 0xFFFF00FFu);
  EXPECT_EQ(Memory(BackBuffer).Pixel(1, 0), 0xFF00FF00u);
  EXPECT_TRUE(SamePixels(RawPixels(target), {0, 0xFF00FF00}, 2, 1));
  // With transparency the key's pixels leave the target as it was.
  DDClearD3D(&BackBuffer, 0xFF000000);
  DDBlt(&BackBuffer, 0, 0, 2, 1, &picture, 0, 0, 1);
  EXPECT_EQ(Memory(BackBuffer).Pixel(0, 0), 0xFF000000u);
}

TEST_F(DrawTest, FillingAKeyedTargetWithTheTransparentColourMakesAHole) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  DDSURFACEDATA target;
  ASSERT_TRUE(DDCreateSurface(&target, 4, 1, 1, 0, 0, 0, 0));
  DDClearD3D(&target, 0xFF112233);
  DDFillRectD3D(&target, 1, 0, 2, 1, lpDTCon->dwTransmit);
  EXPECT_TRUE(SamePixels(RawPixels(target), {0xFF112233, 0, 0, 0xFF112233}, 4, 1));
}

// The lock path (a system-memory source) into the 16-bit full-screen back
// buffer moves each texel from 1-5-5-5 to 5-6-5, green doubled.
TEST_F(DrawTest, TheLockPathConvertsTexelsForTheFullScreenBackBuffer) {
  ASSERT_TRUE(Start(Backend{"", true, 16, 0}));
  const std::string file = Bitmap("t.bmp", testutil::Picture24(2, 1, {0xFF8000, 0x0000FF}));
  DDSURFACEDATA system;
  ASSERT_EQ(DDCreateSurfaceFromFile(&system, file.c_str(), 0, 16, 0, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(system.lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
  DDBlt(&BackBuffer, 0, 0, 2, 1, &system, 0, 0, 0);
  // 0xFF8000 narrows to (31, 16, 0) in 5-5-5: green 16 becomes 32 of 63.
  EXPECT_EQ(Memory(BackBuffer).Pixel(0, 0), 31u << 11 | 32u << 5);
  EXPECT_EQ(Memory(BackBuffer).Pixel(1, 0), 31u);
}

TEST_F(DrawTest, PaletteNumbersPastTheTableGiveColourZeroOnBothBackEnds) {
  DDPalette[255] = PALETTEENTRY{255, 128, 128, 0};
  ASSERT_TRUE(Start(Backend{"", false, 16, 0}));
  EXPECT_EQ(PalNumToRGB(300), 0u);
  // Direct colour at 16 bits masks each channel into its field.
  EXPECT_EQ(PalNumToRGB(255), 0xFFFFu & (31u << 11 | (128u & 63) << 5 | (128u & 31)));
  EXPECT_EQ(DDPalToRGB16(&DDPalette[255]), PalNumToRGB(255));
  DDRelease();
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  EXPECT_EQ(PalNumToRGB(300), 0u);
  EXPECT_EQ(PalNumToRGB(0), lpDTCon->dwTransmit);
  EXPECT_EQ(PalNumToRGB(255), 0xFFFF8080u);
}

}  // namespace
