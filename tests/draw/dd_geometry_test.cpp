#include "draw/dd_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "draw/dd_batch.h"
#include "draw/draw_test_util.h"
#include "support/double_to_int.h"

namespace {

using namespace testutil;  // the test colours

// Pictures whose pixel (x, y) has colour 0x40, x + 1, y + 1, so that a
// drawn pixel tells where it came from; drawn at 32 bits, where every
// colour survives.
class GeometryTest : public PaletteBackendTest {
 protected:
  void LoadIndexPicture(DDSURFACEDATA& sd, int w, int h, int32_t memType = DTMEMORYTYPE_VIDEO_RT) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels.push_back(0x400000u | static_cast<uint32_t>(x + 1) << 8 | static_cast<uint32_t>(y + 1));
    LoadPicture(sd, "index" + std::to_string(w) + "x" + std::to_string(h) + ".bmp", Picture24(w, h, pixels), 1,
                memType);
  }

  // The target as a text: "x,y" of the source pixel each pixel came from,
  // "." for the black background, "?" for anything else; rows on lines.
  static std::string Sources(const DDSURFACEDATA& target) {
    const std::vector<uint32_t> colours = Colours(target);
    std::string out;
    for (int y = 0; y < target.nHeight; ++y) {
      for (int x = 0; x < target.nWidth; ++x) {
        const uint32_t c = colours[static_cast<size_t>(y * target.nWidth + x)];
        if (x > 0) out += ' ';
        if (c == 0)
          out += '.';
        else if (c >> 16 == 0x40)
          out += std::to_string(((c >> 8) & 0xFF) - 1) + "," + std::to_string((c & 0xFF) - 1);
        else
          out += '?';
      }
      out += '\n';
    }
    return out;
  }

  // Which of the target's pixels are drawn ('#') and which are black ('.').
  static std::string Drawn(const DDSURFACEDATA& target) {
    std::string out;
    const std::vector<uint32_t> colours = Colours(target);
    for (int y = 0; y < target.nHeight; ++y) {
      for (int x = 0; x < target.nWidth; ++x) out += colours[static_cast<size_t>(y * target.nWidth + x)] ? '#' : '.';
      out += '\n';
    }
    return out;
  }
};

// ---- waves, splits, bursts ----

// Amplitude 3 at frequency 1 and phase 0: line i moves by trunc(3 sin((i +
// 1) x 360 / 4)) = 3, 0, -3, 0 (sin 180 and 360 degrees are a hair off 0);
// a band thicker than the picture moves all of it by the band's one offset;
// amplitude 0 is a plain blit line by line.
TEST_P(GeometryTest, WavesMoveEachLineByItsSine) {
  DDSURFACEDATA picture;
  LoadIndexPicture(picture, 2, 4);
  struct Case {
    const char* name;
    double amplitude;
    int32_t phase, band, vertical;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"rows", 3, 0, 1, 0,
       ". . . . . . . . . .\n"
       ". . . . . . 0,0 1,0 . .\n"
       ". . . 0,1 1,1 . . . . .\n"
       "0,2 1,2 . . . . . . . .\n"
       ". . . 0,3 1,3 . . . . .\n"},
      {"one band for every row", 3, -810, 10, 0,
       ". . . . . . . . . .\n"
       ". . . . . . 0,0 1,0 . .\n"
       ". . . . . . 0,1 1,1 . .\n"
       ". . . . . . 0,2 1,2 . .\n"
       ". . . . . . 0,3 1,3 . .\n"},
      // Columns: 360 / 2 per column, so 3 sin(180) and 3 sin(360) truncate to 0.
      {"columns", 3, 0, 1, 1,
       ". . . . . . . . . .\n"
       ". . . 0,0 1,0 . . . . .\n"
       ". . . 0,1 1,1 . . . . .\n"
       ". . . 0,2 1,2 . . . . .\n"
       ". . . 0,3 1,3 . . . . .\n"},
      {"no amplitude", 0, 0, 1, 0,
       ". . . . . . . . . .\n"
       ". . . 0,0 1,0 . . . . .\n"
       ". . . 0,1 1,1 . . . . .\n"
       ". . . 0,2 1,2 . . . . .\n"
       ". . . 0,3 1,3 . . . . .\n"},
      {"no band", 3, 0, 0, 0,
       ". . . . . . . . . .\n"
       ". . . . . . . . . .\n"
       ". . . . . . . . . .\n"
       ". . . . . . . . . .\n"
       ". . . . . . . . . .\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDSURFACEDATA target;
    MakeTarget(target, 10, kBlack, false, 5);
    DDWave(&target, 3, 1, 2, 4, 1, c.amplitude, c.phase, c.band, &picture, 0, 0, 1, c.vertical);
    EXPECT_EQ(Sources(target), c.expected);
  }
}

// Stripes of 3 of a 10-wide picture: stripes at 0, 3 and 6, the middle one
// moved one way and the other two the other; the tenth column is left out.
TEST_P(GeometryTest, SplitsPushStripesApart) {
  DDSURFACEDATA picture;
  LoadIndexPicture(picture, 10, 1);
  DDSURFACEDATA target;
  MakeTarget(target, 10, kBlack, false, 3);
  DDSplit(&target, 0, 1, 10, 1, 3, 1, &picture, 0, 0, 1, 1);
  EXPECT_EQ(Sources(target),
            ". . . 3,0 4,0 5,0 . . . .\n"
            ". . . . . . . . . .\n"
            "0,0 1,0 2,0 . . . 6,0 7,0 8,0 .\n");
  DDSURFACEDATA rows, sideways;
  LoadIndexPicture(rows, 1, 3);
  MakeTarget(sideways, 3, kBlack, false, 3);
  DDSplit(&sideways, 1, 0, 1, 3, 1, 1, &rows, 0, 0, 1, 0);
  EXPECT_EQ(Sources(sideways),
            ". . 0,0\n"
            "0,1 . .\n"
            ". . 0,2\n");
  DDSURFACEDATA plain;
  MakeTarget(plain, 10, kBlack);
  DDSplit(&plain, 0, 0, 10, 1, 0, 1, &picture, 0, 0, 1, 1);
  EXPECT_EQ(Sources(plain), "0,0 1,0 2,0 3,0 4,0 5,0 6,0 7,0 8,0 9,0\n");
}

// A 5 x 3 picture in quarters of 2 x 1: with no shift it comes back but for
// its last column and row; a shift moves each quarter away from the middle.
TEST_P(GeometryTest, BurstsPushTheQuartersApart) {
  DDSURFACEDATA picture;
  LoadIndexPicture(picture, 5, 3);
  DDSURFACEDATA still, moved;
  MakeTarget(still, 5, kBlack, false, 3);
  DDBurst(&still, 0, 0, 5, 3, &picture, 0, 0, 0, 1);
  EXPECT_EQ(Sources(still),
            "0,0 1,0 2,0 3,0 .\n"
            "0,1 1,1 2,1 3,1 .\n"
            ". . . . .\n");
  MakeTarget(moved, 6, kBlack, false, 4);
  DDBurst(&moved, 1, 1, 5, 3, &picture, 0, 0, 1, 1);
  EXPECT_EQ(Sources(moved),
            "0,0 1,0 . . 2,0 3,0\n"
            ". . . . . .\n"
            ". . . . . .\n"
            "0,1 1,1 . . 2,1 3,1\n");
}

// A card 10 wide (half size 5) turning: the front narrows by 2 a count to
// width 2, the back widens to 10 and narrows again, the front widens back.
TEST_P(GeometryTest, CardsTurnThroughTheirBackAndFront) {
  DDSURFACEDATA front, back;
  LoadPicture(front, "front.bmp", Picture8(10, 10, std::vector<uint32_t>(100, kRed)));
  LoadPicture(back, "back.bmp", Picture8(10, 10, std::vector<uint32_t>(100, kBlue)));
  const std::string widths[4] = {"10 8 6 4 2", "2 4 6 8 10", "10 8 6 4 2", "2 4 6 8 10"};
  const char* faces[4] = {"front", "back", "back", "front"};
  for (const int32_t axis : {0, 1}) {
    SCOPED_TRACE(axis == 0 ? "about the vertical axis" : "about the horizontal axis");
    for (int quarter = 0; quarter < 4; ++quarter) {
      std::string seen;
      for (int32_t count = quarter * 5; count < quarter * 5 + 5; ++count) {
        DDSURFACEDATA target;
        const int w = axis == 0 ? 10 : 2, h = axis == 0 ? 2 : 10;
        MakeTarget(target, w, kBlack, false, h);
        DDRotateDepth(&target, 0, 0, w, h, &front, 0, 0, &back, 0, 0, w, h, 1, count, axis);
        const std::vector<uint32_t> colours = Colours(target);
        const auto drawn = std::count_if(colours.begin(), colours.end(), [](uint32_t c) { return c != 0; }) / 2;
        // Centred: as many columns (rows) left out on each side.
        const size_t firstDrawn =
            axis == 0 ? static_cast<size_t>(5 - drawn / 2) : static_cast<size_t>(2 * (5 - drawn / 2));
        const uint32_t c = colours[firstDrawn];
        const char* face = c == kTestColours[kRed] ? "front" : c == kTestColours[kBlue] ? "back" : "none";
        EXPECT_STREQ(face, faces[quarter]) << "count " << count;
        if (!seen.empty()) seen += ' ';
        seen += std::to_string(drawn);
      }
      EXPECT_EQ(seen, widths[quarter]);
    }
  }
  // A card thinner than 2, or another axis, draws nothing.
  DDSURFACEDATA target;
  MakeTarget(target, 10, kBlack, false, 2);
  EXPECT_EQ(DDRotateDepth(&target, 0, 0, 1, 2, &front, 0, 0, &back, 0, 0, 10, 2, 1, 3, 0), 0);
  EXPECT_EQ(DDRotateDepth(&target, 0, 0, 10, 2, &front, 0, 0, &back, 0, 0, 10, 2, 1, 3, 2), 0);
  EXPECT_EQ(Drawn(target), "..........\n..........\n");
}

// ---- circles ----

// The spans of a circle as the loop over bands gives them, one blit per
// band, for comparison: rows from the bottom up, limited by the half
// sizes, each band as wide as the circle at its middle.
void CircleByEveryBand(DDSURFACEDATA* dst, int cx, int cy, int halfW, int halfH, int r, int band, DDSURFACEDATA* src,
                       int scx, int scy) {
  const int left = std::max(scx - halfW, 0), right = std::min(scx + halfW, src->nWidth);
  for (int t = r - band; t >= -r; t -= band) {
    if (t >= halfH) continue;
    if (t + band <= -halfH) break;
    if (t + band > halfH)
      t = halfH - band;
    else if (t < -halfH)
      t = -halfH;
    const int middle = t + band / 2;
    int s = static_cast<int>(std::sqrt(static_cast<double>(r * r - middle * middle)));
    if (s >= r) s = r - 1;
    int start = scx - s, to = cx - s, width = 2 * s;
    if (start < left) to += left - start, width -= left - start, start = left;
    if (start + width >= right) width = right - start;
    DDStretchBlt(dst, to, cy + t, width, band, src, start, scy + t, width, band, 1);
  }
}

// Radius 10 about (12, 12), one row per band: row offset 0 is 18 wide (the
// half width capped at 9), row 9 is 8 wide (trunc(sqrt(19)) = 4), row -10
// has width 0.
TEST_P(GeometryTest, CircleBlitsDrawTheCircleInSpans) {
  DDSURFACEDATA picture;
  LoadPicture(picture, "full.bmp", Picture8(24, 24, std::vector<uint32_t>(24 * 24, kWhite)));
  DDSURFACEDATA target;
  MakeTarget(target, 24, kBlack, false, 24);
  EXPECT_NE(DDCircleBlt(&target, 12, 12, 12, 12, 10, 1, &picture, 12, 12, 1), 0);
  const std::string drawn = Drawn(target);
  auto row = [&](int y) { return drawn.substr(static_cast<size_t>(y) * 25, 24); };
  EXPECT_EQ(row(12), "...##################...");
  EXPECT_EQ(row(21), "........########........");
  EXPECT_EQ(row(3), "........########........");
  EXPECT_EQ(row(2), "........................");
  EXPECT_EQ(DDCircleBlt(&target, 12, 12, 12, 12, 0, 1, &picture, 12, 12, 1), 0);
  EXPECT_EQ(DDCircleBlt(&target, 12, 12, 12, 12, 10, 0, &picture, 12, 12, 1), 0);
}

// The bands skipped for lying outside the destination or beyond the half
// height change nothing: the same pixels as blitting every band, for
// bands of several heights, circles cut by the half sizes, by the
// destination's edges and by the picture's.
TEST_P(GeometryTest, CircleBlitsDrawWhatEveryBandWouldDraw) {
  DDSURFACEDATA picture;
  LoadIndexPicture(picture, 30, 30);
  struct Case {
    int cx, cy, halfW, halfH, r, band, scx, scy;
  };
  const std::vector<Case> cases = {
      {12, 12, 20, 20, 10, 4, 15, 15}, {12, 12, 20, 6, 10, 3, 15, 15},  {12, 12, 5, 20, 11, 5, 15, 15},
      {3, -4, 20, 20, 14, 2, 15, 15},  {10, 20, 20, 20, 9, 1, 15, 15},  {12, 12, 20, -3, 10, 2, 15, 15},
      {12, 12, 20, 20, 13, 7, 2, 28},  {12, 30, 30, 30, 25, 3, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cx << " " << c.cy << " " << c.halfW << " " << c.halfH << " r " << c.r
                                      << " band " << c.band);
    DDSURFACEDATA drawn, expected;
    MakeTarget(drawn, 24, kBlack, false, 24);
    MakeTarget(expected, 24, kBlack, false, 24);
    DDCircleBlt(&drawn, c.cx, c.cy, c.halfW, c.halfH, c.r, c.band, &picture, c.scx, c.scy, 1);
    DDBeginSprite(0);
    CircleByEveryBand(&expected, c.cx, c.cy, c.halfW, c.halfH, c.r, c.band, &picture, c.scx, c.scy);
    DDEndSprite();
    EXPECT_TRUE(SamePixels(Colours(drawn), Colours(expected), 24, 24));
  }
}

// A radius, half height and half width at the largest int fill the
// destination from the picture and end at once.
TEST_P(GeometryTest, HugeCirclesStayWithinTheDestination) {
  DDSURFACEDATA picture;
  LoadPicture(picture, "full.bmp", Picture8(16, 16, std::vector<uint32_t>(256, kWhite)));
  for (const int32_t band : {1, 3}) {
    SCOPED_TRACE(band);
    DDSURFACEDATA target;
    MakeTarget(target, 8, kBlack, false, 8);
    DDCircleBlt(&target, 4, 4, INT_MAX, INT_MAX, INT_MAX, band, &picture, 8, 8, 1);
    const std::string drawn = Drawn(target);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '#'), 64) << drawn;
  }
}

// ---- lens ----

// Depth 0 fills the lens with the source's centre pixel, but for the points
// exactly on the rim, which show their own. A radius of 0 is refused.
TEST_P(GeometryTest, LensesOfNoDepthShowTheCentre) {
  DDSURFACEDATA picture, target;
  LoadIndexPicture(picture, 9, 9, DTMEMORYTYPE_SYSTEM);
  MakeTarget(target, 9, kBlack, false, 9);
  EXPECT_TRUE(DDLens(&target, 4, 4, 3, 0, &picture, 4, 4, 1, 0));
  EXPECT_EQ(Sources(target),
            ". . . . . . . . .\n"
            ". . . . 4,1 . . . .\n"
            ". . 4,4 4,4 4,4 4,4 4,4 . .\n"
            ". . 4,4 4,4 4,4 4,4 4,4 . .\n"
            ". 1,4 4,4 4,4 4,4 4,4 4,4 7,4 .\n"
            ". . 4,4 4,4 4,4 4,4 4,4 . .\n"
            ". . 4,4 4,4 4,4 4,4 4,4 . .\n"
            ". . . . 4,7 . . . .\n"
            ". . . . . . . . .\n");
  EXPECT_FALSE(DDLens(&target, 4, 4, 0, 0, &picture, 4, 4, 1, 0));
  EXPECT_FALSE(DDLens(&target, 4, 4, -1, 2, &picture, 4, 4, 1, 0));
  EXPECT_FALSE(DDLens(&target, 4, 4, 3, -1, &picture, 4, 4, 1, 0));
}

// Radius 4, depth 4 (sphere 5): along the middle row the source offsets
// are trunc(i x 4 / z + 0.5), z = sqrt(25 - i^2), which cuts toward zero
// on the left: -4, -2, -1, 0, 0, 1, 2, 3, 5.
TEST_P(GeometryTest, LensesMagnifyTowardTheCentre) {
  DDSURFACEDATA picture, target;
  LoadIndexPicture(picture, 13, 1, DTMEMORYTYPE_SYSTEM);
  MakeTarget(target, 9, kBlack, false, 1);
  EXPECT_TRUE(DDLens(&target, 4, 0, 4, 4, &picture, 6, 0, 1, 0));
  EXPECT_EQ(Sources(target), "2,0 4,0 5,0 6,0 6,0 7,0 8,0 9,0 11,0\n");
}

// Radius and depth at the largest int: the lens covers the destination,
// every point showing the centre, and ends at once.
TEST_P(GeometryTest, HugeLensesStayWithinTheDestination) {
  DDSURFACEDATA picture, target;
  LoadIndexPicture(picture, 3, 3, DTMEMORYTYPE_SYSTEM);
  MakeTarget(target, 4, kBlack, false, 4);
  EXPECT_TRUE(DDLens(&target, 2, 2, INT_MAX, 0, &picture, 1, 1, 1, 0));
  EXPECT_EQ(Sources(target),
            "1,1 1,1 1,1 1,1\n"
            "1,1 1,1 1,1 1,1\n"
            "1,1 1,1 1,1 1,1\n"
            "1,1 1,1 1,1 1,1\n");
}

// Every lens point as the rule reads, on every back end and depth: the
// point's source offsets worked out one by one, a transparent source pixel
// (the picture's first, kKey) or one outside the picture leaves the point,
// which bClear then sets to 0 (Direct3D 32 bits); the other points of the
// square are cleared too. The source is a system-memory picture or a
// render target drawn on after loading (so that only its own pixels are
// current), the destination a render target or system memory. A lens no
// taller than its depth is refused and draws nothing.
class LensTableTest : public PaletteBackendTest {
 protected:
  struct Lens {
    int32_t cx, cy, radius, depth, scx, scy, clear;
  };

  // The destination's raw pixels after `lens`, worked out from the raw
  // pixels before and the source's.
  static std::vector<uint32_t> Expected(const Lens& l, std::vector<uint32_t> out, int w, int h,
                                        const std::vector<uint32_t>& in, int sw, int sh, bool clears) {
    const int64_t r = l.radius, d = l.depth;
    const int64_t sphere = DoubleToInt(std::sqrt(static_cast<double>(r * r + d * d)));
    if (sphere <= d) return out;  // refused
    const uint32_t key = in[0];
    for (int64_t j = -r; j <= r; ++j) {
      for (int64_t i = -r; i <= r; ++i) {
        const int64_t x = l.cx + i, y = l.cy + j;
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        bool copied = false;
        if (i * i + j * j <= r * r) {
          const double z = std::sqrt(static_cast<double>(sphere * sphere - (i * i + j * j)));
          const int64_t a = z != 0 ? DoubleToInt(static_cast<double>(i * d) / z + 0.5) : i;
          const int64_t b = z != 0 ? DoubleToInt(static_cast<double>(j * d) / z + 0.5) : j;
          const int64_t u = l.scx + a, v = l.scy + b;
          if (u >= 0 && v >= 0 && u < sw && v < sh && in[static_cast<size_t>(v * sw + u)] != key) {
            out[static_cast<size_t>(y * w + x)] = in[static_cast<size_t>(v * sw + u)];
            copied = true;
          }
        }
        if (!copied && clears && l.clear != 0) out[static_cast<size_t>(y * w + x)] = 0;
      }
    }
    return out;
  }
};

TEST_P(LensTableTest, EveryPointFollowsTheRule) {
  constexpr int kSourceW = 24, kSourceH = 20, kW = 30, kH = 26;
  // Test colours in a scattered pattern, the first pixel and a few more
  // transparent.
  std::vector<uint32_t> indices;
  for (uint32_t k = 0; k < kSourceW * kSourceH; ++k) indices.push_back(k % 7 == 0 ? kKey : 1 + (k * 5 + k / 9) % 12);
  const std::vector<Lens> lenses = {
      {15, 13, 9, 6, 12, 10, 1},    {15, 13, 9, 6, 12, 10, 0},  {2, 3, 8, 2, 5, 4, 1},      {28, 24, 7, 3, 20, 17, 1},
      {15, 13, 12, 0, 11, 9, 1},    {10, 20, 40, 3, 12, 10, 1}, {-5, 13, 11, 4, 3, 10, 0},  {15, 30, 6, 1, 12, 19, 1},
      {15, 13, 10, 10, -3, 25, 1}, {15, 13, 13, 2, 23, 0, 1},
      {15, 13, 10, 1000, 12, 10, 1},  // no taller than its depth: refused
      // Lenses of one radius and depth share their offsets, also after
      // lenses of other sizes; lenses too large to keep them work them out
      // for the columns they draw.
      {16, 12, 9, 3, 12, 10, 1},    {3, 22, 9, 6, 20, 5, 0},    {14, 12, 260, 300, 12, 10, 1},
      {-200, 13, 230, 40, 12, 10, 1}, {30, -150, 201, 9, 12, 10, 1},
      {15, 13, 9, 6, 1100000000, 10, 1},  // read from far outside the source
  };
  const bool clears = GetParam().d3d && GetParam().bits == 32;
  DDSURFACEDATA loaded;
  LoadPicture(loaded, "lens.bmp", Picture8(kSourceW, kSourceH, indices), 1, DTMEMORYTYPE_SYSTEM);
  for (const bool systemSource : {true, false}) {
    // The render target: the picture copied in, then partly filled.
    DDSURFACEDATA made;
    if (!systemSource) {
      ASSERT_TRUE(DDCreateSurface(&made, kSourceW, kSourceH, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
      DDBlt(&made, 0, 0, kSourceW, kSourceH, &loaded, 0, 0, 0);
      DDFillRect(&made, 4, 2, 6, 5, kYellow);
    }
    DDSURFACEDATA& picture = systemSource ? loaded : made;
    const std::vector<uint32_t> in = RawPixels(picture);
    if (!systemSource && GetParam().d3d) {
      const cPixelBuffer& copy = picture.lpDT->lpSystemSurface->Pixels();
      ASSERT_NE(copy.Pixel(5, 3), in[3 * kSourceW + 5]) << "the render target's system copy is not behind";
    }
    for (const bool systemTarget : {true, false}) {
      DDSURFACEDATA target;
      MakeTarget(target, kW, kCyan, systemTarget, kH);
      for (const Lens& l : lenses) {
        SCOPED_TRACE(testing::Message() << (systemSource ? "system" : "render-target") << " source, "
                                        << (systemTarget ? "system" : "render-target") << " target, lens at " << l.cx
                                        << "," << l.cy << " radius " << l.radius << " depth " << l.depth << " from "
                                        << l.scx << "," << l.scy << " clear " << l.clear);
        DDClear(&target, kCyan);
        const std::vector<uint32_t> expected = Expected(l, RawPixels(target), kW, kH, in, kSourceW, kSourceH, clears);
        const bool drawn = l.radius * l.radius + l.depth * l.depth >= (l.depth + 1) * (l.depth + 1);
        EXPECT_EQ(DDLens(&target, l.cx, l.cy, l.radius, l.depth, &picture, l.scx, l.scy, 1, l.clear), drawn);
        EXPECT_TRUE(SamePixels(RawPixels(target), expected, kW, kH));
      }
      DDReleaseSurface(&target);
    }
    if (!systemSource) DDReleaseSurface(&made);
  }
  DDReleaseSurface(&loaded);
}

INSTANTIATE_TEST_SUITE_P(AllBackends, LensTableTest, ::testing::ValuesIn(AllBackends()), BackendName);

// ---- rotation ----

// The per-pixel path: by 0 degrees the picture lands with its pivot at (x,
// y); by 90 it turns clockwise into an h x w area; by 45 the fixed-point
// products of negative values floor (-724 >> 10 is -1, not 0).
TEST_P(GeometryTest, RotationPixelByPixel) {
  DDSURFACEDATA picture;
  LoadIndexPicture(picture, 3, 2, DTMEMORYTYPE_SYSTEM);
  struct Case {
    int32_t angle;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0,
       ". . . . .\n"
       ". 0,0 1,0 2,0 .\n"
       ". 0,1 1,1 2,1 .\n"
       ". . . . .\n"},
      {90,
       ". . . . .\n"
       ". . 0,1 0,0 .\n"
       ". . 1,1 1,0 .\n"
       ". . 2,1 2,0 .\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    DDSURFACEDATA target;
    MakeTarget(target, 5, kBlack, false, 4);
    EXPECT_TRUE(DDRotate(&target, 2, 2, 3, 2, 1, 1, c.angle, &picture, 0, 0, 1));
    EXPECT_EQ(Sources(target), c.expected);
  }
  DDSURFACEDATA square, target;
  LoadIndexPicture(square, 3, 3, DTMEMORYTYPE_SYSTEM);
  MakeTarget(target, 3, kBlack, false, 3);
  EXPECT_TRUE(DDRotate(&target, 1, 1, 3, 3, 1, 1, 45, &square, 0, 0, 1));
  // sin and cos give 724 / 1024; truncating instead would put 1,1 at the
  // top and on the right.
  EXPECT_EQ(Sources(target),
            ". 0,0 .\n"
            "0,1 1,1 1,0\n"
            "1,2 1,1 2,1\n");
}

// A source rectangle reaching past its picture reads only the picture.
TEST_P(GeometryTest, RotationReadsOnlyInsideThePicture) {
  DDSURFACEDATA picture, target;
  LoadIndexPicture(picture, 2, 2, DTMEMORYTYPE_SYSTEM);
  MakeTarget(target, 4, kBlack, false, 2);
  EXPECT_TRUE(DDRotate(&target, 2, 1, 4, 2, 2, 1, 0, &picture, -1, 0, 1));
  EXPECT_EQ(Sources(target),
            ". 0,0 1,0 .\n"
            ". 0,1 1,1 .\n");
}

// A rotation: destination point (x, y) of the pivot, picture rectangle
// w x h at (sx, sy), pivot (cx, cy) in it.
struct RotationCase {
  int32_t x, y, w, h, cx, cy, angle, sx, sy, trans;
};

// The rotation point by point, every bound tested at every point, in 1/1024
// fixed point: what the row kernels must draw. Pixels are raw values, rows
// of width pixels.
std::vector<uint32_t> TurnedPointByPoint(std::vector<uint32_t> target, int targetWidth,
                                         const std::vector<uint32_t>& picture, int pictureWidth, const RotationCase& c,
                                         bool (*transparent)(uint32_t)) {
  const int64_t targetHeight = static_cast<int64_t>(target.size()) / targetWidth;
  const int64_t pictureHeight = static_cast<int64_t>(picture.size()) / pictureWidth;
  const double radians = c.angle * 0.017453292519943278;
  auto turn = [](double a) {
    return std::pair<int64_t, int64_t>{DoubleToInt(std::sin(a) * 1024), DoubleToInt(std::cos(a) * 1024)};
  };
  const auto [fs, fc] = turn(radians);
  const auto [bs, bc] = turn(-radians);
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (const auto& [px, py] : {std::pair<int64_t, int64_t>{-c.cx, -c.cy},
                               {c.w - c.cx - 1, -c.cy},
                               {-c.cx, c.h - c.cy - 1},
                               {c.w - c.cx - 1, c.h - c.cy - 1}}) {
    const int64_t turnedX = c.cx + ((fc * px - fs * py) >> 10), turnedY = c.cy + ((fs * px + fc * py) >> 10);
    minX = std::min(minX, turnedX), maxX = std::max(maxX, turnedX);
    minY = std::min(minY, turnedY), maxY = std::max(maxY, turnedY);
  }
  const int64_t top = std::max<int64_t>(minY - 2, c.cy - c.y), bottom = std::min(maxY + 2, targetHeight + c.cy - c.y);
  const int64_t left = std::max<int64_t>(minX - 2, c.cx - c.x);
  const int64_t right = std::min<int64_t>(maxX + 2, targetWidth + c.cx - c.x);
  for (int64_t d = top; d < bottom; ++d) {
    for (int64_t b = left; b < right; ++b) {
      const int64_t pu = c.cx + ((bc * (b - c.cx) - bs * (d - c.cy)) >> 10);
      const int64_t pt = c.cy + ((bs * (b - c.cx) + bc * (d - c.cy)) >> 10);
      const int64_t u = c.sx + pu, v = c.sy + pt;
      if (pu < 0 || pu >= c.w || pt < 0 || pt >= c.h || u < 0 || v < 0 || u >= pictureWidth || v >= pictureHeight)
        continue;
      const uint32_t pixel = picture[static_cast<size_t>(v * pictureWidth + u)];
      if (c.trans == 1 && transparent(pixel)) continue;
      target[static_cast<size_t>((c.y + d - c.cy) * targetWidth + c.x + b - c.cx)] = pixel;
    }
  }
  return target;
}

// Every depth and back end that turns pixels by locking them: every point
// lands as the point-by-point rotation puts it, over angles of each
// quadrant, odd sizes, pivots outside the rectangle, rectangles reaching
// past the picture and the target's edges, and positions far enough out
// that the row terms outgrow 32 bits.
TEST_F(DrawTest, RotationRowsMatchTurningPointByPoint) {
  const std::vector<RotationCase> cases = {
      {41, 29, 97, 61, 48, 30, 30, 0, 0, 1},     {41, 29, 97, 61, 48, 30, 0, 0, 0, 1},
      {41, 29, 97, 61, 48, 30, 90, 0, 0, 1},     {40, 30, 97, 61, 48, 30, 180, 0, 0, 1},
      {40, 30, 97, 61, 48, 30, 270, 0, 0, 0},    {41, 29, 97, 61, 48, 30, 45, 0, 0, 1},
      {41, 29, 97, 61, 48, 30, 1, 0, 0, 1},      {41, 29, 97, 61, 48, 30, 359, 0, 0, 1},
      {41, 29, 97, 61, 48, 30, -17, 0, 0, 1},    {41, 29, 97, 61, 48, 30, 1000, 0, 0, 1},
      {30, 20, 100, 70, -5, 3, 123, -5, 3, 1},   {-20, 50, 61, 39, -10, 80, 200, 20, 11, 1},
      {70, 55, 13, 7, 6, 3, 77, 50, 20, 1},      {3, 2, 13, 7, 6, 3, 301, 83, 57, 0},
      {0, 0, 97, 61, 0, 0, 0, 0, 0, 1},          {82, 58, 97, 61, 96, 60, 0, 0, 0, 0},
      {-5000000, 5, 6000000, 40, 0, 0, 0, -5000000, 0, 1},
      {-5000000, 5, 6000000, 40, 0, 0, 3, -5000000, 0, 1},
  };
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i < 97 * 61; ++i) indices.push_back(i * 7919 % 61 % 13);
  for (const Backend& b : AllBackends()) {
    SCOPED_TRACE(b.name);
    ASSERT_TRUE(Start(b));
    UseTestPalette();
    DDSURFACEDATA picture, target;
    LoadPicture(picture, "scattered.bmp", Picture8(97, 61, indices), 1, DTMEMORYTYPE_SYSTEM);
    ASSERT_TRUE(DDCreateSurface(&target, 83, 59, 0, 0, 0, 0, 0));
    // Direct3D 16 and 32 bits, DirectDraw (only the colour bytes at 32 bits).
    static bool (*const rules[])(uint32_t) = {
        [](uint32_t p) { return (p & 0xA000) == 0; },
        [](uint32_t p) { return p >> 24 == 0; },
        [](uint32_t p) {
          const uint32_t mask = DDColorBits == 32 ? 0xFFFFFFu : 0xFFFFFFFFu;
          return (p & mask) == (DDColorKey & mask);
        },
    };
    const auto transparent = rules[!b.d3d ? 2 : b.bits == 16 ? 0 : 1];
    for (const RotationCase& c : cases) {
      SCOPED_TRACE(c.angle);
      SCOPED_TRACE(c.x);
      DDClear(&target, kRed);
      const std::vector<uint32_t> expected =
          TurnedPointByPoint(RawPixels(target), 83, RawPixels(picture), 97, c, transparent);
      EXPECT_TRUE(DDRotate(&target, c.x, c.y, c.w, c.h, c.cx, c.cy, c.angle, &picture, c.sx, c.sy, c.trans));
      EXPECT_EQ(RawPixels(target), expected);
    }
    DDReleaseSurface(&target);
    DDReleaseSurface(&picture);
    DDRelease();
  }
}

INSTANTIATE_TEST_SUITE_P(ThirtyTwoBits, GeometryTest,
                         ::testing::Values(FindBackend("D3D32Window"), FindBackend("D3D32Full"),
                                           FindBackend("DD32Full"), FindBackend("DD32Window")),
                         BackendName);

// The Direct3D quad turns about the pixel corner half a pixel up and left
// of (x, y), so by 90 degrees it lands one row higher than the per-pixel
// path; by 0 degrees it is a plain blit with the picture's middle at (x,
// y). A missing record draws nothing and is no failure.
TEST_F(DrawTest, Direct3DRotationDrawsOneTurnedQuad) {
  ASSERT_TRUE(Start(FindBackend("D3D32Window")));
  UseTestPalette();
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "four.bmp", Picture8(2, 2, {kRed, kGreen, kBlue, kWhite}));
  ASSERT_TRUE(DDCreateSurface(&target, 4, 4, 0, 0, 0, 0, 0));
  const uint32_t _ = kBlack;
  const std::vector<std::pair<int32_t, std::vector<uint32_t>>> cases = {
      {90, {_, _, _, _, _, kBlue, kRed, _, _, kWhite, kGreen, _, _, _, _, _}},
      {0, {_, _, _, _, _, kRed, kGreen, _, _, kBlue, kWhite, _, _, _, _, _}},
  };
  for (const auto& [angle, expected] : cases) {
    SCOPED_TRACE(angle);
    DDClear(&target, kBlack);
    EXPECT_TRUE(DDRotate(&target, 2, 2, 2, 2, 1, 1, angle, &picture, 0, 0, 1));
    EXPECT_TRUE(SamePixels(Colours(target), ColoursOf(expected), 4, 4));
  }
  EXPECT_TRUE(DDRotate(&target, 2, 2, 2, 2, 1, 1, 0, nullptr, 0, 0, 1));
}

// The per-pixel rules of each depth: transparent source pixels are left
// out (Direct3D 32 bits: alpha 0; 16 bits: neither bit of 0xA000;
// DirectDraw: the colour key). The rotation copies pixels as they are; a
// Direct3D 16-bit lens converts texels for the full-screen back buffer
// (green 31 of 32 doubled to 62 of 64); with bClear a Direct3D 32-bit lens
// clears what it does not copy.
TEST_F(DrawTest, PerPixelEffectsFollowTheRulesOfEachDepth) {
  for (const Backend& b : AllBackends()) {
    SCOPED_TRACE(b.name);
    ASSERT_TRUE(Start(b));
    UseTestPalette();
    DDSURFACEDATA picture;
    LoadPicture(picture, "keyed.bmp", Picture8(3, 1, {kGreen, kKey, kBlue}), 1, DTMEMORYTYPE_SYSTEM);
    DDFillRect(&BackBuffer, 0, 0, 3, 2, kRed);
    EXPECT_TRUE(DDRotate(&BackBuffer, 1, 0, 3, 1, 1, 0, 0, &picture, 0, 0, 1));
    const std::vector<uint32_t> turned = RawPixels(BackBuffer), texels = RawPixels(picture);
    EXPECT_EQ(turned[0], texels[0]);
    EXPECT_EQ(turned[2], texels[2]);
    EXPECT_EQ(Colours(BackBuffer)[1], kTestColours[kRed]);
    // A lens of depth 0 and radius 1 about the key pixel: the rim shows its
    // own pixels, the centre is the key.
    const bool clears = b.d3d && b.bits == 32;
    EXPECT_TRUE(DDLens(&BackBuffer, 1, 1, 1, 0, &picture, 1, 0, 1, 1));
    const std::vector<uint32_t> colours = Colours(BackBuffer);
    const uint32_t cleared = clears ? 0u : kTestColours[kRed];
    const uint32_t green = DDIsFullBackBuffer(&BackBuffer) && b.d3d && b.bits == 16 ? 0x00FB00 : kTestColours[kGreen];
    EXPECT_EQ(std::vector<uint32_t>(colours.begin() + 640, colours.begin() + 643),
              std::vector<uint32_t>({green, cleared, kTestColours[kBlue]}));
    DDReleaseSurface(&picture);
    DDRelease();
  }
}

}  // namespace
