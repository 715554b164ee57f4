#include "draw/dd_blit.h"

#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "draw/dd_batch.h"
#include "draw/draw_test_util.h"

namespace {

using testutil::Backend;
using testutil::DrawTest;
using testutil::Memory;
using testutil::RawPixels;
using testutil::SamePixels;
using testutil::FindBackend;
using namespace testutil;  // the test colours

class BlitTest : public testutil::PaletteBackendTest {};

// The first n colours of a surface's top row.
std::vector<uint32_t> FirstColours(const DDSURFACEDATA& sd, size_t n) {
  std::vector<uint32_t> all = testutil::Colours(sd);
  all.resize(n);
  return all;
}

// A 10-pixel picture of ten colours onto an 8-pixel target of black.
TEST_P(BlitTest, BlitsGiveTheSamePixelsOnEveryBackEnd) {
  const bool d3d = GetParam().d3d;
  struct Case {
    const char* name;
    std::function<int32_t(DDSURFACEDATA*, DDSURFACEDATA*)> blit;
    std::vector<uint32_t> expected;
    std::vector<uint32_t> expectedDirectDraw;  // when it differs
  };
  const uint32_t _ = kBlack;
  const std::vector<Case> cases = {
      {"plain", [](auto* d, auto* s) { return DDBlt(d, 2, 0, 4, 1, s, 1, 0, 1); }, {_, _, 2, 3, 4, 5, _, _}, {}},
      {"left of the target", [](auto* d, auto* s) { return DDBlt(d, -3, 0, 6, 1, s, 0, 0, 1); },
       {4, 5, 6, _, _, _, _, _}, {}},
      {"past the right edge", [](auto* d, auto* s) { return DDBlt(d, 5, 0, 6, 1, s, 0, 0, 1); },
       {_, _, _, _, _, 1, 2, 3}, {}},
      {"past both edges", [](auto* d, auto* s) { return DDBlt(d, -1, 0, 10, 1, s, 0, 0, 1); },
       {2, 3, 4, 5, 6, 7, 8, 9}, {}},
      // The source is cut without moving the destination.
      {"source before its picture", [](auto* d, auto* s) { return DDBlt(d, 0, 0, 4, 1, s, -2, 0, 1); },
       {1, 2, _, _, _, _, _, _}, {}},
      {"stretched", [](auto* d, auto* s) { return DDStretchBlt(d, 0, 0, 8, 1, s, 0, 0, 4, 1, 1); },
       {1, 1, 2, 2, 3, 3, 4, 4}, {}},
      {"shrunk", [](auto* d, auto* s) { return DDStretchBlt(d, 0, 0, 4, 1, s, 0, 0, 8, 1, 1); },
       {2, 4, 6, 8, _, _, _, _}, {}},
      {"stretched past the left", [](auto* d, auto* s) { return DDStretchBlt(d, -4, 0, 8, 1, s, 0, 0, 4, 1, 1); },
       {3, 3, 4, 4, _, _, _, _}, {}},
      {"mirrored", [](auto* d, auto* s) { return DDStretchBlt(d, 0, 0, 4, 1, s, 4, 0, -4, 1, 1); },
       {4, 3, 2, 1, _, _, _, _}, {_, _, _, _, _, _, _, _}},
      {"nothing to draw", [](auto* d, auto* s) { return DDBlt(d, 0, 0, 0, 1, s, 0, 0, 1); },
       {_, _, _, _, _, _, _, _}, {}},
  };
  DDSURFACEDATA picture;
  LoadPicture(picture, "ten.bmp", Picture8(10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDSURFACEDATA target;
    MakeTarget(target, 8, kBlack);
    c.blit(&target, &picture);
    const auto& expected = !d3d && !c.expectedDirectDraw.empty() ? c.expectedDirectDraw : c.expected;
    EXPECT_TRUE(SamePixels(Colours(target), ColoursOf(expected), 8, 1));
  }
}

// A picture of the transparent colour and green onto blue: with
// transparency the blue shows through; without, DirectDraw and the
// Direct3D back buffer show the transparent colour itself, and another
// Direct3D target gets a transparent hole.
TEST_P(BlitTest, KeyedPicturesWithAndWithoutTransparency) {
  const bool d3d = GetParam().d3d;
  DDSURFACEDATA picture, offscreen;
  LoadPicture(picture, "keyed.bmp", Picture8(2, 1, {kKey, kGreen}));
  MakeTarget(offscreen, 2, kBlue);
  for (DDSURFACEDATA* target : {&BackBuffer, &offscreen}) {
    const bool hole = d3d && target != &BackBuffer;
    SCOPED_TRACE(target == &BackBuffer ? "BackBuffer" : "off-screen");
    DDFillRect(target, 0, 0, 2, 1, kBlue);
    DDBlt(target, 0, 0, 2, 1, &picture, 0, 0, 1);
    EXPECT_EQ(FirstColours(*target, 2), ColoursOf({kBlue, kGreen}));
    DDBlt(target, 0, 0, 2, 1, &picture, 0, 0, 0);
    EXPECT_EQ(FirstColours(*target, 2), ColoursOf({hole ? kBlack : kKey, kGreen}));
    if (hole) {
      EXPECT_EQ(Memory(*target).Pixel(0, 0), 0u);
    }
  }
}

// Fills are cut to the surface, also before its left edge; single pixels
// outside it are left out.
TEST_P(BlitTest, FillsAndPixelsAreCutToTheSurface) {
  const uint32_t _ = kBlack;
  for (const bool system : {false, true}) {
    SCOPED_TRACE(system ? "system memory" : "video memory");
    DDSURFACEDATA target;
    MakeTarget(target, 8, kBlack, system);
    DDFillRect(&target, 1, 0, 2, 1, kRed);
    DDFillRect(&target, -2, 0, 3, 1, kGreen);
    DDFillRect(&target, 6, 0, 5, 1, kBlue);
    DDFillRect(&target, 9, 0, 5, 1, kWhite);
    DDPutPixel(&target, -1, 0, kWhite);
    DDPutPixel(&target, 8, 0, kWhite);
    DDPutPixel(&target, 4, 0, kYellow);
    EXPECT_TRUE(SamePixels(Colours(target), ColoursOf({kGreen, kRed, kRed, _, kYellow, _, kBlue, kBlue}), 8, 1));
  }
}

// Circles about (4, 4) and (1, 4) on a 9 x 9 target; points left of the
// surface are left out, not moved onto its edge.
TEST_P(BlitTest, CirclesDrawTheirMidpointOutline) {
  struct Case {
    const char* name;
    int32_t cx, cy, r;
    std::vector<std::pair<int, int>> points;
  };
  const std::vector<Case> cases = {
      {"radius 0", 4, 4, 0, {}},
      {"radius 1", 4, 4, 1, {{3, 4}, {5, 4}, {4, 3}, {4, 5}}},
      {"radius 3",
       4,
       4,
       3,
       {{4, 1}, {4, 7}, {1, 4}, {7, 4}, {3, 1}, {5, 1}, {3, 7}, {5, 7}, {1, 3}, {1, 5}, {7, 3}, {7, 5}, {2, 2}, {6, 2},
        {2, 6}, {6, 6}}},
      {"at the left edge", 1, 4, 3, {{1, 1}, {1, 7}, {4, 4}, {0, 1}, {2, 1}, {0, 7}, {2, 7}, {4, 3}, {4, 5}, {3, 2}, {3, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDSURFACEDATA target;
    MakeTarget(target, 9, kBlack, false, 9);
    DDCircle(&target, c.cx, c.cy, c.r, kRed);
    std::vector<uint32_t> expected(81, kBlack);
    for (const auto& [x, y] : c.points) expected[static_cast<size_t>(y * 9 + x)] = kRed;
    EXPECT_TRUE(SamePixels(Colours(target), ColoursOf(expected), 9, 9));
  }
}

// Every radius draws the points of the midpoint walk (d = 3 - 2r, kept or
// lowered y per column), of which this is a plain copy to compare with.
TEST_F(DrawTest, CirclesOfEveryRadiusFollowTheMidpointWalk) {
  ASSERT_TRUE(Start(FindBackend("DD32Window")));
  UseTestPalette();
  DDSURFACEDATA target;
  ASSERT_TRUE(DDCreateSurface(&target, 128, 128, 0, 1, 0, 0, 0));
  for (int32_t r = 1; r <= 90; ++r) {
    SCOPED_TRACE(r);
    DDClear(&target, kBlack);
    DDCircle(&target, 60, 64, r, kRed);
    std::vector<uint32_t> expected(128 * 128, kTestColours[kBlack]);
    for (int x = 0, y = r, d = 3 - 2 * r; x <= y; ++x) {
      const int points[8][2] = {{60 + x, 64 + y}, {60 - x, 64 + y}, {60 + x, 64 - y}, {60 - x, 64 - y},
                                {60 + y, 64 + x}, {60 - y, 64 + x}, {60 + y, 64 - x}, {60 - y, 64 - x}};
      for (const auto& p : points)
        if (p[0] >= 0 && p[1] >= 0 && p[0] < 128 && p[1] < 128)
          expected[static_cast<size_t>(p[1] * 128 + p[0])] = kTestColours[kRed];
      d += d < 0 ? 4 * x + 6 : 4 * (x - y--) + 10;
    }
    ASSERT_TRUE(SamePixels(Colours(target), expected, 128, 128));
  }
  DDReleaseSurface(&target);
}

// A circle of the largest radius whose bottom is row 3 draws that row and
// nothing else, at once; so does one far off, nothing at all. Cells of any
// size keep debug text off the rest of the surface.
TEST_P(BlitTest, HugeCirclesAndCellsDrawOnlyWhatTheSurfaceShows) {
  DDSURFACEDATA target;
  MakeTarget(target, 16, kBlack, false, 8);
  DDCircle(&target, 8, 3 - INT_MAX, INT_MAX, kRed);
  DDCircle(&target, INT_MIN, INT_MIN, INT_MAX, kRed);
  std::vector<uint32_t> expected(16 * 8, kBlack);
  for (size_t x = 0; x < 16; ++x) expected[3 * 16 + x] = kRed;
  EXPECT_TRUE(SamePixels(Colours(target), ColoursOf(expected), 16, 8));

  DDSURFACEDATA sheet;
  LoadPicture(sheet, "sheet.bmp", Picture8(16, 16, std::vector<uint32_t>(256, kWhite)));
  DDClear(&target, kBlack);
  for (const auto& [cw, ch] : {std::pair{INT_MAX, INT_MAX}, {INT_MIN, 1}, {1, INT_MIN}, {-5, -5}})
    DDDebugText(&target, 1, 1, cw, ch, &sheet, "AB\nCD");
  EXPECT_TRUE(SamePixels(Colours(target), ColoursOf(std::vector<uint32_t>(16 * 8, kBlack)), 16, 8));
}

// A sheet of 16 x 16 one-pixel cells, white but for "A" (column 1, row 4)
// in red, the katakana 0xB1 (column 1, row 11, drawn from row 1) in green
// and 0xC0 (column 0, row 12, drawn from row 8) in blue.
TEST_P(BlitTest, DebugTextDrawsOneCellPerByte) {
  std::vector<uint32_t> cells(256, kWhite);
  cells[4 * 16 + 1] = kRed;
  cells[1 * 16 + 1] = kGreen;
  cells[8 * 16 + 0] = kBlue;
  DDSURFACEDATA sheet, target;
  LoadPicture(sheet, "sheet.bmp", Picture8(16, 16, cells));
  MakeTarget(target, 6, kBlack, false, 3);
  const uint32_t _ = kBlack;
  EXPECT_EQ(DDDebugText(&target, 2, 0, 1, 1, &sheet, "\nA\xB1\xC0"), GetParam().d3d ? 1 : 0);
  EXPECT_TRUE(SamePixels(Colours(target), ColoursOf({_, _, _, _, _, _, _, _, kRed, kGreen, kBlue, _, _, _, _, _, _, _}),
                         6, 3));
  // A line ends at the screen's width.
  DDClear(&target, kBlack);
  DDWidth = 3;
  DDDebugText(&target, 0, 1, 1, 1, &sheet, "AAAA");
  EXPECT_TRUE(SamePixels(Colours(target), ColoursOf({_, _, _, _, _, _, kRed, kRed, kRed, _, _, _, kRed, _, _, _, _, _}),
                         6, 3));
}

TEST_P(BlitTest, FormattedDebugTextIsCutTo255Bytes) {
  std::vector<uint32_t> cells(256, kRed);
  DDSURFACEDATA sheet, target;
  LoadPicture(sheet, "sheet.bmp", Picture8(16, 16, cells));
  MakeTarget(target, 300, kBlack);
  DDDebugPrintf(&target, 0, 0, 1, 1, &sheet, "%s", std::string(300, 'A').c_str());
  const std::vector<uint32_t> got = Colours(target);
  EXPECT_EQ(std::count(got.begin(), got.end(), kTestColours[kRed]), 255);
}

// A white picture drawn with green as its diffuse colour: Direct3D
// multiplies, DirectDraw copies; the states are reset afterwards.
TEST_P(BlitTest, BlitsWithStatesTintOnDirect3D) {
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "white.bmp", Picture8(1, 1, {kWhite}));
  MakeTarget(target, 1, kBlack);
  const int32_t state[2] = {static_cast<int32_t>(0xFF00FF00u), D3DTOP_MODULATE};
  DDBltState(&target, 0, 0, 1, 1, &picture, 0, 0, 1, state);
  EXPECT_EQ(Colours(target), ColoursOf({GetParam().d3d ? kGreen : kWhite}));
  if (lpDTCon != nullptr) {
    EXPECT_EQ(lpDTCon->dwDiffuse, 0xFFFFFFFFu);
    EXPECT_EQ(lpDTCon->nColorOp, D3DTOP_MODULATE);
  }
}

INSTANTIATE_TEST_SUITE_P(AllBackEnds, BlitTest, ::testing::ValuesIn(testutil::AllBackends()), testutil::BackendName);

struct ClipCase {
  const char* name;
  int32_t x, y, w, h, sx, sy, sw, sh;
  int32_t d3dResult, ddResult;
  // The rectangles after clipping, when drawable: x, w, sx, sw.
  int32_t x2, w2, sx2, sw2;
  int32_t ddX2, ddW2, ddSx2, ddSw2;
};

// A 64 x 16 destination and a 96 x 16 source.
TEST_F(DrawTest, ClippingFollowsEachBackEndsRules) {
  const std::vector<ClipCase> cases = {
      {"inside", 4, 0, 8, 8, 2, 0, 8, 8, 1, 1, 4, 8, 2, 8, 4, 8, 2, 8},
      {"left of the surface", -10, 0, 32, 8, 0, 0, 32, 8, 1, 1, 0, 22, 10, 22, 0, 22, 10, 22},
      {"past the right edge", 50, 0, 20, 8, 0, 0, 20, 8, 1, 1, 50, 14, 0, 14, 50, 14, 0, 14},
      {"source before its surface", 4, 0, 8, 8, -3, 0, 8, 8, 1, 1, 4, 5, 0, 5, 4, 5, 0, 5},
      {"left and right of the surface", -10, 0, 90, 8, 0, 0, 90, 8, 1, 1, 0, 64, 10, 64, 0, 64, 10, 64},
      {"stretch cut in proportion", 0, 0, 40, 8, 88, 0, 16, 8, 1, 1, 0, 20, 88, 8, 0, 20, 88, 8},
      {"stretch past the left", -20, 0, 40, 8, 0, 0, 20, 8, 1, 1, -20, 40, 0, 20, 0, 20, 10, 10},
      {"mirrored source", 0, 0, 16, 8, 32, 0, -16, 8, 1, 0, 0, 16, 32, -16, 0, 0, 0, 0},
      {"nothing to draw", 0, 0, 0, 8, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"no source", 0, 0, 8, 8, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const bool d3d : {true, false}) {
    ASSERT_TRUE(Start(Backend{"", d3d, 32, 1}));
    DDSURFACEDATA dst, src;
    ASSERT_TRUE(DDCreateSurface(&dst, 64, 16, 0, 1, 0, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&src, 96, 16, 0, 1, 0, 0, 0));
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

// A stretched keyed copy whose far edge lies past the largest co-ordinate
// clears and draws nothing, directly and in a sprite batch.
TEST_F(DrawTest, KeyedCopiesAtTheLargestCoordinateLeaveTheTarget) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  lpDTCon->rgbTransmit = RGBTRIPLE{255, 0, 255};
  const std::string file = Bitmap("k.bmp", testutil::Picture24(2, 1, {0xFF00FF, 0x00FF00}));
  DDSURFACEDATA picture;
  ASSERT_EQ(DDCreateSurfaceFromFile(&picture, file.c_str(), 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  DDClearD3D(&BackBuffer, 0xFF102030);
  const std::vector<uint32_t> before = RawPixels(BackBuffer);
  const int32_t far = INT32_MAX - 1;
  DDStretchBlt(&BackBuffer, far, far, 4, 2, &picture, 0, 0, 2, 1, 0);
  DDBeginSprite(0);
  DDStretchBlt(&BackBuffer, far, far, 4, 2, &picture, 0, 0, 2, 1, 0);
  DDEndSprite();
  EXPECT_EQ(RawPixels(BackBuffer), before);
  const D3DRECT edge = DDDeviceRect(far, 5, 4, 2);
  EXPECT_EQ(edge.x2, INT32_MAX);
  EXPECT_EQ(edge.y2, 7);
}

TEST_F(DrawTest, FillingAKeyedTargetWithTheTransparentColourMakesAHole) {
  for (const Backend& b : testutil::kDirect3DBackends) {
    SCOPED_TRACE(b.name);
    ASSERT_TRUE(Start(b));
    DDSURFACEDATA target;
    ASSERT_TRUE(DDCreateSurface(&target, 4, 1, 1, 0, 0, 0, 0));
    DDClearD3D(&target, 0xFF112233);
    const uint32_t opaque = Memory(target).Pixel(0, 0);
    DDFillRectD3D(&target, 1, 0, 2, 1, lpDTCon->dwTransmit);
    EXPECT_TRUE(SamePixels(RawPixels(target), {opaque, 0, 0, opaque}, 4, 1));
    DDReleaseSurface(&target);
    DDRelease();
  }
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

// Transparency on the lock path at 16 bits keeps a texel whose bit 15 or
// bit 13 is set: alpha, or the top red bit but one.
TEST_F(DrawTest, TheLockPathLeavesOutTexelsWithoutBit15Or13) {
  ASSERT_TRUE(Start(Backend{"", true, 16, 1}));
  DDSURFACEDATA system;
  ASSERT_TRUE(DDCreateSurface(&system, 3, 1, 0, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
  DDFillRectD3D(&system, 0, 0, 1, 1, 0x00FF0000);  // alpha 0, red 31: 0x7C00
  DDFillRectD3D(&system, 1, 0, 1, 1, 0x0000FF00);  // alpha 0, green 31: 0x03E0
  DDFillRectD3D(&system, 2, 0, 1, 1, 0xFF0000FF);  // opaque blue: 0x801F
  DDClearD3D(&BackBuffer, 0xFF000000);
  DDBlt(&BackBuffer, 0, 0, 3, 1, &system, 0, 0, 1);
  const cPixelBuffer& back = Memory(BackBuffer);
  EXPECT_EQ(std::vector<uint32_t>({back.Pixel(0, 0), back.Pixel(1, 0), back.Pixel(2, 0)}),
            std::vector<uint32_t>({0x7C00, 0x8000, 0x801F}));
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
