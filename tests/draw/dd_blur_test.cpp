#include "draw/dd_blur.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "draw/dd_blit.h"
#include "draw/draw_test_util.h"

namespace {

using namespace testutil;  // the test colours

// Greys by rows: 0 40 80 / 120 160 200 / 240 20 60.
const std::vector<uint32_t> kGreyLevels = {0, 40, 80, 120, 160, 200, 240, 20, 60};

std::vector<uint32_t> Greys(const std::vector<uint32_t>& levels) {
  std::vector<uint32_t> out;
  for (uint32_t v : levels) out.push_back(v << 16 | v << 8 | v);
  return out;
}

class BlurTest : public PaletteBackendTest {};

// Radius 1: the box covers the pixel, its left, upper and upper-left
// neighbours (2 offsets per axis, -1 and 0), as far as they lie in the
// rectangle; the top-left corner is only itself. Direct3D writes alpha
// 255; DirectDraw keeps the fourth byte.
TEST_P(BlurTest, ABoxOfRadiusOneAveragesFourPixels) {
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "greys.bmp", Picture24(3, 3, Greys(kGreyLevels)), 0, DTMEMORYTYPE_SYSTEM);
  MakeTarget(target, 3, kBlack, true, 3);
  EXPECT_TRUE(DDBlur(&target, 0, 0, 3, 3, 1, 1, &picture, 0, 0, 0));
  // (160 + 120 + 40 + 0) / 4 = 80; (20 + 240 + 160 + 120) / 4 = 135.
  EXPECT_TRUE(SamePixels(Colours(target), Greys({0, 20, 60, 60, 80, 120, 180, 135, 110}), 3, 3));
  if (GetParam().d3d) {
    EXPECT_EQ(Memory(target).Pixel(1, 1) >> 24, 255u);
  }
}

// Radii beyond the rectangle average all of it, as radius 3 does here, at
// once whatever their size.
TEST_P(BlurTest, HugeRadiiAverageTheWholeRectangle) {
  DDSURFACEDATA picture, small, huge;
  LoadPicture(picture, "greys.bmp", Picture24(3, 3, Greys(kGreyLevels)), 0, DTMEMORYTYPE_SYSTEM);
  MakeTarget(small, 3, kBlack, true, 3);
  MakeTarget(huge, 3, kBlack, true, 3);
  EXPECT_TRUE(DDBlur(&small, 0, 0, 3, 3, 3, 3, &picture, 0, 0, 0));
  EXPECT_TRUE(DDBlur(&huge, 0, 0, 3, 3, INT_MAX, INT_MAX, &picture, 0, 0, 0));
  EXPECT_TRUE(SamePixels(Colours(huge), Colours(small), 3, 3));
  EXPECT_EQ(Colours(huge)[8], Greys({102})[0]) << "920 / 9";
}

// Mode 1: a transparent pixel is not written and its neighbours do not
// take it in, so the edge of a shape keeps its colour; mode 0 takes it in
// (Direct3D's transparent texel is black, DirectDraw's the key colour).
TEST_P(BlurTest, TransparentPixelsTakeNoPartInModeOne) {
  DDSURFACEDATA picture;
  LoadPicture(picture, "edge.bmp", Picture8(3, 1, {kKey, kWhite, kWhite}), 1, DTMEMORYTYPE_SYSTEM);
  for (const int32_t mode : {1, 0}) {
    SCOPED_TRACE(mode);
    DDSURFACEDATA target;
    MakeTarget(target, 3, kGreen, true);
    EXPECT_TRUE(DDBlur(&target, 0, 0, 3, 1, 1, 1, &picture, 0, 0, mode));
    const uint32_t fringe = GetParam().d3d ? 0x7F7F7F : 0xFF7FFF;
    EXPECT_EQ(Colours(target), mode == 1 ? std::vector<uint32_t>({0x00FF00, 0xFFFFFF, 0xFFFFFF})
                                         : std::vector<uint32_t>({kTestColours[kKey] & (GetParam().d3d ? 0 : 0xFFFFFF),
                                                                  fringe, 0xFFFFFF}));
  }
}

// A rectangle reaching past its sheet reads only the sheet: pixels beyond
// it count as transparent. Mode 0 still writes a pixel beyond it from the
// neighbours inside; mode 1 writes nothing there.
TEST_P(BlurTest, PixelsBeyondTheSheetCountAsTransparent) {
  DDSURFACEDATA picture;
  LoadPicture(picture, "two.bmp", Picture24(2, 1, Greys({40, 80})), 0, DTMEMORYTYPE_SYSTEM);
  for (const int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    DDSURFACEDATA target;
    MakeTarget(target, 4, kGreen, true);
    EXPECT_TRUE(DDBlur(&target, 0, 0, 4, 1, 1, 1, &picture, -1, 0, mode));
    EXPECT_TRUE(DDMosaic(&target, 3, 0, 1, 1, 1, &picture, 2, 0, mode));
    const uint32_t green = kTestColours[kGreen];
    EXPECT_EQ(Colours(target), mode == 0
                                   ? std::vector<uint32_t>({green, Greys({40})[0], Greys({60})[0], Greys({80})[0]})
                                   : std::vector<uint32_t>({green, Greys({40})[0], Greys({60})[0], green}));
  }
}

// Cells larger than the rectangle give it one colour: Direct3D the
// top-left pixel's, DirectDraw the average. Mode 1 leaves transparent
// pixels out of the average, and a cell with nothing left (or a
// transparent corner on Direct3D) is not written.
TEST_P(BlurTest, MosaicCellsTakeOneColour) {
  DDSURFACEDATA picture;
  LoadPicture(picture, "greys.bmp", Picture24(3, 3, Greys(kGreyLevels)), 0, DTMEMORYTYPE_SYSTEM);
  DDSURFACEDATA target;
  MakeTarget(target, 3, kBlack, true, 3);
  EXPECT_TRUE(DDMosaic(&target, 0, 0, 3, 3, 8, &picture, 0, 0, 0));
  const uint32_t one = GetParam().d3d ? Greys({0})[0] : Greys({102})[0];
  EXPECT_EQ(Colours(target), std::vector<uint32_t>(9, one));
  // Cells of 2: the corner cells cut by the rectangle.
  EXPECT_TRUE(DDMosaic(&target, 0, 0, 3, 3, 2, &picture, 0, 0, 0));
  const std::vector<uint32_t> cells =
      GetParam().d3d ? Greys({0, 0, 80, 0, 0, 80, 240, 240, 60}) : Greys({80, 80, 140, 80, 80, 140, 130, 130, 60});
  EXPECT_TRUE(SamePixels(Colours(target), cells, 3, 3));

  DDSURFACEDATA keyed, kept;
  LoadPicture(keyed, "keyed.bmp", Picture8(2, 2, {kKey, kWhite, kKey, kBlue}), 1, DTMEMORYTYPE_SYSTEM);
  MakeTarget(kept, 2, kGreen, true, 2);
  EXPECT_TRUE(DDMosaic(&kept, 0, 0, 2, 2, 2, &keyed, 0, 0, 1));
  const uint32_t average = GetParam().d3d ? kTestColours[kGreen] : 0x7F7FFF;
  EXPECT_EQ(Colours(kept), std::vector<uint32_t>(4, average));
  EXPECT_TRUE(DDMosaic(&kept, 0, 0, 1, 2, 1, &keyed, 0, 0, 1));
  EXPECT_EQ(Colours(kept)[0], average) << "an all-transparent cell is not written";
}

// The running sums give what summing each box in turn gives, straight from
// the definition, for boxes cut by the rectangle, the sheet and the
// destination, and with transparent pixels left out.
TEST_P(BlurTest, BlursMatchSummingEveryBox) {
  const int w = 9, h = 7;
  std::vector<uint32_t> indices;
  uint32_t seed = 7;
  for (int i = 0; i < w * h; ++i) {
    seed = seed * 214013 + 2531011;
    indices.push_back(seed >> 16 & 7);  // kKey (0) among seven colours
  }
  DDSURFACEDATA picture;
  LoadPicture(picture, "random.bmp", Picture8(w, h, indices), 1, DTMEMORYTYPE_SYSTEM);
  struct Case {
    int32_t x, y, rw, rh, rx, ry, sx, sy, mode;
  };
  const std::vector<Case> cases = {{0, 0, 9, 7, 1, 1, 0, 0, 1},
                                   {0, 0, 9, 7, 2, 3, 0, 0, 0},
                                   {-2, 1, 8, 6, 3, 1, 1, 0, 1},
                                   {3, -1, 9, 7, 1, 2, -2, 2, 0},
                                   {1, 1, 5, 4, 4, 4, 3, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rect " << c.x << "," << c.y << " r " << c.rx << "," << c.ry << " from "
                                      << c.sx << "," << c.sy << " mode " << c.mode);
    DDSURFACEDATA target;
    MakeTarget(target, w, kBlack, true, h);
    EXPECT_TRUE(DDBlur(&target, c.x, c.y, c.rw, c.rh, c.rx, c.ry, &picture, c.sx, c.sy, c.mode));
    std::vector<uint32_t> expected(static_cast<size_t>(w * h), 0);
    auto colourAt = [&](int i, int j, uint32_t& colour) {
      const int u = c.sx + i, v = c.sy + j;
      if (u < 0 || v < 0 || u >= w || v >= h) return false;
      const uint32_t index = indices[static_cast<size_t>(v * w + u)];
      // Direct3D's transparent texel is black.
      colour = index == kKey && GetParam().d3d ? 0 : kTestColours[index];
      return !(c.mode == 1 && index == kKey);
    };
    for (int j = 0; j < c.rh; ++j) {
      for (int i = 0; i < c.rw; ++i) {
        const int dx = c.x + i, dy = c.y + j;
        uint32_t centre;
        if (dx < 0 || dy < 0 || dx >= w || dy >= h || (c.mode == 1 && !colourAt(i, j, centre))) continue;
        uint32_t sums[3] = {}, count = 0;
        for (int b = j - c.ry; b < j + c.ry; ++b)
          for (int a = i - c.rx; a < i + c.rx; ++a) {
            uint32_t colour;
            if (a < 0 || b < 0 || a >= c.rw || b >= c.rh || !colourAt(a, b, colour)) continue;
            for (int k = 0; k < 3; ++k) sums[k] += colour >> (8 * k) & 0xFF;
            ++count;
          }
        if (count != 0)
          expected[static_cast<size_t>(dy * w + dx)] =
              (sums[2] / count) << 16 | (sums[1] / count) << 8 | sums[0] / count;
      }
    }
    EXPECT_TRUE(SamePixels(Colours(target), expected, w, h));
  }
}

TEST_P(BlurTest, NothingToDoIsDone) {
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "greys.bmp", Picture24(3, 3, Greys(kGreyLevels)), 0, DTMEMORYTYPE_SYSTEM);
  MakeTarget(target, 3, kGreen, true);
  EXPECT_TRUE(DDBlur(&target, 0, 0, 3, 1, 0, 1, &picture, 0, 0, 0));
  EXPECT_TRUE(DDBlur(&target, 0, 0, 3, 1, 1, -2, &picture, 0, 0, 0));
  EXPECT_TRUE(DDMosaic(&target, 0, 0, 3, 1, 0, &picture, 0, 0, 0));
  EXPECT_TRUE(DDMosaic(&target, 0, 0, 3, 1, -4, &picture, 0, 0, 0));
  EXPECT_EQ(Colours(target), std::vector<uint32_t>(3, kTestColours[kGreen]));
  EXPECT_FALSE(DDBlur(&target, 0, 0, 3, 1, 1, 1, nullptr, 0, 0, 0));
  EXPECT_FALSE(DDMosaic(&target, 0, 0, 3, 1, 1, nullptr, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(ThirtyTwoBits, BlurTest,
                         ::testing::Values(FindBackend("D3D32Window"), FindBackend("DD32Window")), BackendName);

// Every raw byte of a surface set from a sequence of the game's generator,
// so that a point a pass leaves alone, and a fourth byte it keeps, show.
void FillScattered(DDSURFACEDATA& sd, uint32_t seed) {
  cSurfaceLock lock;
  ASSERT_TRUE(lock.Lock(&sd));
  for (int32_t y = 0; y < lock.m_lpSD->nHeight; ++y) {
    uint8_t* row = lock.m_lpBits + static_cast<ptrdiff_t>(y) * lock.m_nPitch;
    for (int32_t i = 0; i < lock.m_lpSD->nWidth * lock.m_nBytes; ++i) {
      seed = seed * 214013 + 2531011;
      row[i] = static_cast<uint8_t>(seed >> 16);
    }
  }
}

// FNV-1a of a surface's raw pixels.
uint32_t Checksum(const DDSURFACEDATA& sd) {
  uint32_t hash = 2166136261u;
  for (uint32_t pixel : RawPixels(sd))
    for (int k = 0; k < 4; ++k) hash = (hash ^ (pixel >> (8 * k) & 0xFF)) * 16777619u;
  return hash;
}

// Blurs and mosaics at every back end and depth, over odd sizes, cells and
// boxes cut by the rectangle, the picture and the target, both modes, onto
// a small target and onto the back buffer's edges: the pixels each case
// draws, as checksums of what the first, point-by-point passes drew.
TEST_F(DrawTest, BlursAndMosaicsDrawWhatTheyDrewAtEveryDepth) {
  // An 8-bit picture (so that its transparent colour stays exact at every
  // depth) of a quarter transparent points among 255 scattered colours.
  std::vector<uint32_t> indices;
  uint32_t seed = 11;
  for (int i = 0; i < 97 * 61; ++i) {
    seed = seed * 214013 + 2531011;
    indices.push_back((seed >> 16) % 4 == 0 ? kKey : 1 + (seed >> 8) % 255);
  }
  BmpImage image = Picture8(97, 61, indices);
  for (size_t i = 1; i < image.colors.size(); ++i) {
    seed = seed * 214013 + 2531011;
    image.colors[i] = RGBQUAD{BYTE(seed >> 8), BYTE(seed >> 16), BYTE(seed >> 24), 0};
  }
  struct Case {
    bool blur, toBack;
    int32_t x, y, w, h, size, sx, sy, mode;  // size: the cell, or both radii
  };
  const std::vector<Case> cases = {
      {false, false, 0, 0, 83, 59, 8, 0, 0, 0},   {false, false, 0, 0, 83, 59, 8, 0, 0, 1},
      {false, false, -5, 3, 97, 61, 7, 0, 0, 1},  {false, false, 10, -4, 50, 40, 3, 13, 5, 0},
      {false, false, 2, 2, 97, 61, 1, -3, -2, 1}, {false, false, 20, 10, 41, 33, 16, 60, 40, 1},
      {false, false, 0, 0, 83, 59, 100, 0, 0, 0}, {false, true, 600, 450, 97, 61, 6, 0, 0, 1},
      {false, true, 0, 0, 97, 61, 4, 0, 0, 0},    {true, false, 0, 0, 83, 59, 1, 0, 0, 0},
      {true, false, 0, 0, 83, 59, 1, 0, 0, 1},    {true, false, -5, 3, 97, 61, 4, 0, 0, 1},
      {true, false, 10, -4, 50, 40, 3, 13, 5, 0}, {true, false, 20, 10, 41, 33, 2, 60, 40, 1},
      {true, true, 600, 450, 97, 61, 1, 0, 0, 1}, {true, true, 0, 0, 97, 61, 4, 0, 0, 0},
  };
  const std::map<std::string, std::vector<uint32_t>> expected = {
      {"D3D16Window",
       {0xCC6B4B37, 0xFEF03C6F, 0xD886F4C8, 0x06EB1DDE, 0xF0355D32, 0x77009B70, 0x886D8B10, 0x437E7AB0,
        0x59A3410D, 0xD02CF5F7, 0x7C2D4F7D, 0x0F13A7A6, 0x5C7037B8, 0xC218C273, 0x401AA8B7, 0x7D27CDF6}},
      {"D3D16Full",
       {0xCC6B4B37, 0xFEF03C6F, 0xD886F4C8, 0x06EB1DDE, 0xF0355D32, 0x77009B70, 0x886D8B10, 0x3F3AF208,
        0x2A7FBCC7, 0xD02CF5F7, 0x7C2D4F7D, 0x0F13A7A6, 0x5C7037B8, 0xC218C273, 0x3FDD2410, 0xEF16B513}},
      {"D3D32Window",
       {0x586EF858, 0xA4A9F40E, 0x90F9B43A, 0x3A25CB00, 0x695710A6, 0xA01DC12F, 0xBD65FC56, 0x26631120,
        0x008FFA17, 0x5CDB3B3C, 0x73834C24, 0x1222A932, 0x0A244C84, 0xAD30F042, 0x3B61026D, 0xCFFE3512}},
      {"D3D32Full",
       {0x586EF858, 0xA4A9F40E, 0x90F9B43A, 0x3A25CB00, 0x695710A6, 0xA01DC12F, 0xBD65FC56, 0x26631120,
        0x008FFA17, 0x5CDB3B3C, 0x73834C24, 0x1222A932, 0x0A244C84, 0xAD30F042, 0x3B61026D, 0xCFFE3512}},
      {"DD8Full",
       {0xBED6BE55, 0x4568975E, 0x16EDE4A8, 0xF3FAD037, 0x7936B692, 0x1F2362E8, 0x04368B10, 0x67D73659,
        0x897294BE, 0x6B15D5BE, 0x0785C530, 0x14730BEE, 0xBA7DA6DD, 0x76A251D5, 0x70845F49, 0x5A0E2839}},
      {"DD16Full",
       {0xFB767EED, 0x034D89D6, 0x536E808E, 0xA64D9AED, 0x3F0E1E67, 0xCF8372E0, 0xC76C7D9A, 0x230CF489,
        0x324E1CB0, 0x36B4447E, 0x05B166DF, 0x5DEB5C01, 0xD84A2FD3, 0x303677A1, 0x558B005A, 0xF1DCD899}},
      {"DD16Window",
       {0xFB767EED, 0x034D89D6, 0x536E808E, 0xA64D9AED, 0x3F0E1E67, 0xCF8372E0, 0xC76C7D9A, 0x230CF489,
        0x324E1CB0, 0x36B4447E, 0x05B166DF, 0x5DEB5C01, 0xD84A2FD3, 0x303677A1, 0x558B005A, 0xF1DCD899}},
      {"DD32Full",
       {0xF4F9784F, 0xF4EE4D47, 0x482BD47F, 0x283CB8F1, 0x19EE46D7, 0x888899D5, 0xC7CDAE11, 0xA3A0D22A,
        0xEE4904B2, 0xDDACA740, 0x77D7E257, 0x15734A5F, 0x78586AC0, 0x03B1A5CF, 0x6A311487, 0x9EFA3AF3}},
      {"DD32Window",
       {0xF4F9784F, 0xF4EE4D47, 0x482BD47F, 0x283CB8F1, 0x19EE46D7, 0x888899D5, 0xC7CDAE11, 0xA3A0D22A,
        0xEE4904B2, 0xDDACA740, 0x77D7E257, 0x15734A5F, 0x78586AC0, 0x03B1A5CF, 0x6A311487, 0x9EFA3AF3}},
  };
  for (const Backend& b : AllBackends()) {
    SCOPED_TRACE(b.name);
    ASSERT_TRUE(Start(b));
    UseTestPalette();
    DDSURFACEDATA picture, target;
    LoadPicture(picture, "scattered.bmp", image, 1, DTMEMORYTYPE_SYSTEM);
    ASSERT_TRUE(DDCreateSurface(&target, 83, 59, 0, 0, 0, 0, 0));
    std::vector<uint32_t> sums;
    for (const Case& c : cases) {
      DDSURFACEDATA& onto = c.toBack ? BackBuffer : target;
      FillScattered(onto, static_cast<uint32_t>(sums.size()));
      if (c.blur)
        EXPECT_TRUE(DDBlur(&onto, c.x, c.y, c.w, c.h, c.size, c.size, &picture, c.sx, c.sy, c.mode));
      else
        EXPECT_TRUE(DDMosaic(&onto, c.x, c.y, c.w, c.h, c.size, &picture, c.sx, c.sy, c.mode));
      sums.push_back(Checksum(onto));
    }
    const auto it = expected.find(b.name);
    EXPECT_EQ(sums, it != expected.end() ? it->second : std::vector<uint32_t>{});
    DDReleaseSurface(&target);
    DDReleaseSurface(&picture);
    DDRelease();
  }
}

// Sixteen bits: the blur averages the 5-bit fields and writes them in the
// texture layout with the alpha bit, or doubles green for the full-screen
// back buffer; DirectDraw's mosaic expands the 5-6-5 fields to 8 bits,
// averages and narrows (red 31 and 0: 255 and 0, 127, 15). At 8 bits the
// blur is refused and the mosaic repeats the top-left index.
TEST_F(DrawTest, BlurAndMosaicAtSixteenAndEightBits) {
  struct Case {
    const char* backend;
    uint32_t blurred, mosaic;  // raw, of the first pixel
  };
  const std::vector<Case> cases = {
      {"D3D16Window", 0x8000 | 15u << 10, 0xFC00},
      {"D3D16Full", 15u << 11, 31u << 11},
      {"DD16Full", 15u << 11, 15u << 11},
      {"DD8Full", kBlue, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend);
    ASSERT_TRUE(Start(FindBackend(c.backend)));
    UseTestPalette();
    DDSURFACEDATA picture;
    LoadPicture(picture, "redblack.bmp", Picture8(2, 1, {kRed, kBlack}), 1, DTMEMORYTYPE_SYSTEM);
    DDFillRect(&BackBuffer, 0, 0, 1, 1, kBlue);
    EXPECT_TRUE(DDBlur(&BackBuffer, -1, 0, 2, 1, 1, 1, &picture, 0, 0, 0));
    EXPECT_EQ(RawPixels(BackBuffer)[0], c.blurred);
    EXPECT_TRUE(DDMosaic(&BackBuffer, 0, 0, 2, 1, 2, &picture, 0, 0, 0));
    EXPECT_EQ(RawPixels(BackBuffer)[0], c.mosaic);
    DDReleaseSurface(&picture);
    DDRelease();
  }
}

}  // namespace
