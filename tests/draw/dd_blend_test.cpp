#include "draw/dd_blend.h"

#include <gtest/gtest.h>

#include <fstream>

#include "draw/draw_test_util.h"

namespace {

using namespace testutil;  // the test colours

constexpr BYTE kColourIndex = 5;

class BlendTest : public PaletteBackendTest {
 protected:
  // A palette whose entry 5 is the colour to pull toward.
  const PALETTEENTRY* PaletteWith(PALETTEENTRY colour) {
    palette_[kColourIndex] = colour;
    return palette_;
  }
  // A blend table whose mix of a and b is (a + b + 1) mod 256.
  const BYTE* CountingTable() {
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) table_[a * 256 + b] = static_cast<BYTE>(a + b + 1);
    return table_;
  }

  PALETTEENTRY palette_[256] = {};
  BYTE table_[65536] = {};
};

// ---- DDColorBlt ----

// (200, 100, 0) pulled toward blue: DirectDraw halves toward the colour
// once per level; Direct3D's quad keeps 128 / 255 of the picture at level
// 1 and 80 / 255 at level 2, its pixel loop a half and then 64 / 255 (in
// single precision). Level 0 draws nothing anywhere.
TEST_P(BlendTest, ColourBlitsPullThePictureTowardTheColour) {
  const bool d3d = GetParam().d3d;
  DDSURFACEDATA picture, systemPicture;
  LoadPicture(picture, "brown.bmp", Picture24(1, 1, {0xC86400}), 0);
  LoadPicture(systemPicture, "brown_system.bmp", Picture24(1, 1, {0xC86400}), 0, DTMEMORYTYPE_SYSTEM);
  const PALETTEENTRY* palette = PaletteWith(PALETTEENTRY{0, 0, 255, 0});
  struct Case {
    int32_t level;
    bool system;
    uint32_t direct3D, directDraw;
  };
  const std::vector<Case> cases = {
      {1, false, 0x64327F, 0x64327F},
      {2, false, 0x3F1FAF, 0x3219BF},
      {1, true, 0x64327F, 0x64327F},
      {2, true, 0x3219BF, 0x3219BF},
      {3, true, 0x190CDF, 0x190CDF},
      {0, false, 0x000000, 0x000000},
      // Many halvings settle one below the colour.
      {1000000000, true, 0x0000FF, 0x0000FE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.system ? " from system memory" : ""));
    DDSURFACEDATA target;
    MakeTarget(target, 1, kBlack);
    EXPECT_TRUE(DDColorBlt(&target, 0, 0, 1, 1, c.system ? &systemPicture : &picture, 0, 0, 1, palette, BlendTable,
                           kColourIndex, c.level));
    EXPECT_EQ(Colours(target)[0], d3d ? c.direct3D : c.directDraw) << std::hex << Colours(target)[0];
  }
}

INSTANTIATE_TEST_SUITE_P(ThirtyTwoBits, BlendTest,
                         ::testing::Values(FindBackend("D3D32Window"), FindBackend("D3D32Full"),
                                           FindBackend("DD32Full")),
                         BackendName);

// Sixteen bits: DirectDraw expands the 5-6-5 fields to 8 bits, halves and
// narrows; the DirectDraw palette holds the device's own fields. The
// Direct3D loop into the full-screen back buffer doubles green into its
// field, at level 1 as the unhalved sum. Transparent source pixels are left.
TEST_F(DrawTest, SixteenBitColourBlitsWorkInEachLayout) {
  struct Case {
    const char* backend;
    PALETTEENTRY colour;
    std::vector<uint32_t> expected;  // raw, the transparent pixel's place last
  };
  const std::vector<Case> cases = {
      // Red toward blue: 255 -> 127 -> 15 of 31.
      {"DD16Full", {0, 0, 31, 0}, {15u << 11 | 15u, 0x07E0}},
      // Red (31, 0, 0) toward white (31 each): red 31, green 0 + 31 doubled, blue 15.
      {"D3D16Full", {255, 255, 255, 0}, {31u << 11 | 31u << 5 | 15u, 0x07E0}},
      {"D3D16Window", {255, 255, 255, 0}, {0x8000 | 31u << 10 | 15u << 5 | 15u, 0x83E0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend);
    ASSERT_TRUE(Start(FindBackend(c.backend)));
    UseTestPalette();
    DDSURFACEDATA picture;
    LoadPicture(picture, "red.bmp", Picture8(2, 1, {kRed, kKey}), 1, DTMEMORYTYPE_SYSTEM);
    PALETTEENTRY palette[256] = {};
    palette[kColourIndex] = c.colour;
    DDFillRect(&BackBuffer, 0, 0, 2, 1, kGreen);
    EXPECT_TRUE(DDColorBlt(&BackBuffer, 0, 0, 2, 1, &picture, 0, 0, 1, palette, BlendTable, kColourIndex, 1));
    EXPECT_EQ(RawPixels(BackBuffer)[0], c.expected[0]);
    EXPECT_EQ(RawPixels(BackBuffer)[1], c.expected[1]);
    DDReleaseSurface(&picture);
    DDRelease();
  }
}

// Eight bits: each level looks the table up once more, T[T[m x 256 + c] x
// 256 + c], any number of times; the colour key is left out.
TEST_F(DrawTest, EightBitColourBlitsLookTheTableUpOncePerLevel) {
  ASSERT_TRUE(Start(FindBackend("DD8Full")));
  UseTestPalette();
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "red.bmp", Picture8(2, 1, {kRed, kKey}));
  ASSERT_TRUE(DDCreateSurface(&target, 2, 1, 0, 0, 0, 0, 0));
  BYTE table[65536];
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) table[a * 256 + b] = static_cast<BYTE>(a + b + 1);
  PALETTEENTRY palette[256] = {};
  for (const auto& [level, expected] : {std::pair{1, 7}, {2, 13}, {0, 9}, {-1, 1}, {1000, (1 + 1000 * 6) % 256}}) {
    SCOPED_TRACE(level);
    DDClear(&target, 9);
    EXPECT_TRUE(DDColorBlt(&target, 0, 0, 2, 1, &picture, 0, 0, 1, palette, table, kColourIndex, level));
    EXPECT_EQ(RawPixels(target), std::vector<uint32_t>({static_cast<uint32_t>(expected), 9}));
  }
  DDReleaseSurface(&picture);
  DDReleaseSurface(&target);
}

// ---- DDAlphaBlt ----

// (200, 100, 0) half over blue: a Direct3D quad draws at alpha 255 - 128 =
// 127 (rounded), the pixel loops average and round down, and the Direct3D
// loop writes alpha 255. After a quad the stage's alpha takes the texture
// again.
TEST_P(BlendTest, HalfBlitsMixThePictureWithWhatIsThere) {
  const bool d3d = GetParam().d3d;
  DDSURFACEDATA picture, systemPicture;
  LoadPicture(picture, "brown.bmp", Picture24(1, 1, {0xC86400}), 0);
  LoadPicture(systemPicture, "brown_system.bmp", Picture24(1, 1, {0xC86400}), 0, DTMEMORYTYPE_SYSTEM);
  for (const bool system : {false, true}) {
    SCOPED_TRACE(system ? "system memory" : "video memory");
    DDSURFACEDATA target;
    MakeTarget(target, 1, kBlue);
    EXPECT_TRUE(DDHalfBlt(&target, 0, 0, 1, 1, system ? &systemPicture : &picture, 0, 0, 1, BlendTable));
    const bool quad = d3d && !system;
    EXPECT_EQ(Colours(target)[0], quad ? 0x643280u : 0x64327Fu);
    if (d3d && system) {
      EXPECT_EQ(Memory(target).Pixel(0, 0) >> 24, 255u);
    }
    if (quad) {
      EXPECT_EQ(lpDevice->RasterState().stage.alphaOp, D3DTOP_SELECTARG1);
    }
  }
  // A quad follows nAlpha; the loops mix half and half whatever it is.
  DDSURFACEDATA target;
  MakeTarget(target, 1, kBlue);
  EXPECT_TRUE(DDAlphaBlt(&target, 0, 0, 1, 1, &picture, 0, 0, 1, BlendTable, 255));
  EXPECT_EQ(Colours(target)[0], d3d ? 0x0000FFu : 0x64327Fu);
}

// Keys: a transparent source pixel leaves the destination (with bTrans);
// a destination of the transparent colour takes the source unchanged
// (DirectDraw; at 8 bits index 0 is the transparent index).
TEST_F(DrawTest, AlphaBlitsOfDirectDrawHonourTheTransparentColour) {
  struct Case {
    const char* backend;
    std::vector<uint32_t> expected;  // colours: source red over green; red over the key; the key over green
  };
  // Red (255, 0, 0) and green (0, 255, 0) average to (127, 127, 0); at 16
  // bits 5-6-5 narrowing gives (123, 125, 0) back.
  const std::vector<Case> cases = {{"DD32Window", {0x7F7F00, 0xFF0000, 0x00FF00}},
                                   {"DD16Full", {0x7B7D00, 0xFF0000, 0x00FF00}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend);
    ASSERT_TRUE(Start(FindBackend(c.backend)));
    UseTestPalette();
    DDSURFACEDATA picture, target;
    LoadPicture(picture, "red.bmp", Picture8(3, 1, {kRed, kRed, kKey}));
    ASSERT_TRUE(DDCreateSurface(&target, 3, 1, 0, 0, 0, 0, 0));
    DDFillRect(&target, 0, 0, 3, 1, kGreen);
    DDFillRect(&target, 1, 0, 1, 1, kKey);
    EXPECT_TRUE(DDHalfBlt(&target, 0, 0, 3, 1, &picture, 0, 0, 1, BlendTable));
    EXPECT_EQ(Colours(target), c.expected);
    DDReleaseSurface(&picture);
    DDReleaseSurface(&target);
    DDRelease();
  }
  ASSERT_TRUE(Start(FindBackend("DD8Full")));
  UseTestPalette();
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "indices.bmp", Picture8(3, 1, {kRed, kRed, kKey}));
  ASSERT_TRUE(DDCreateSurface(&target, 3, 1, 0, 0, 0, 0, 0));
  DDClear(&target, kGreen);
  DDFillRect(&target, 1, 0, 1, 1, 0);
  BYTE table[65536];
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) table[a * 256 + b] = static_cast<BYTE>(a * 16 + b);
  EXPECT_TRUE(DDHalfBlt(&target, 0, 0, 3, 1, &picture, 0, 0, 1, table));
  EXPECT_EQ(RawPixels(target), std::vector<uint32_t>({kGreen * 16 + kRed, kRed, kGreen}));
  DDReleaseSurface(&picture);
  DDReleaseSurface(&target);
}

// The 8-bit mix over rows longer than the loop's vectors, with and without
// keys: every point as the rule gives it, a destination index 0 taking the
// source index and a source index 0 left out only with bTrans.
TEST_F(DrawTest, EightBitAlphaBlitsMixEveryPointByTheTable) {
  ASSERT_TRUE(Start(FindBackend("DD8Full")));
  // Two rows: small indices, and indices up to 255, whose mixes lie at the
  // table's end.
  constexpr int kWidth = 77, kHeight = 2;
  std::vector<uint32_t> source, destination;
  for (int y = 0; y < kHeight; ++y)
    for (int i = 0; i < kWidth; ++i) {
      source.push_back(i % 3 == 0 ? 0 : static_cast<uint32_t>(y == 0 ? 1 + i % 7 : 255 - i % 7));
      destination.push_back(i % 5 == 0 ? 0 : static_cast<uint32_t>(y == 0 ? 1 + i % 11 : 255 - i % 11));
    }
  BYTE table[65536];
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) table[a * 256 + b] = static_cast<BYTE>(a * 16 + b + 1);
  for (const int32_t trans : {0, 1}) {
    SCOPED_TRACE(trans);
    DDSURFACEDATA picture, target;
    LoadPicture(picture, "indices.bmp", Picture8(kWidth, kHeight, source));
    ASSERT_TRUE(DDCreateSurface(&target, kWidth, kHeight, 0, 0, 0, 0, 0));
    for (int i = 0; i < kWidth * kHeight; ++i)
      DDFillRect(&target, i % kWidth, i / kWidth, 1, 1, destination[static_cast<size_t>(i)]);
    EXPECT_TRUE(DDHalfBlt(&target, 0, 0, kWidth, kHeight, &picture, 0, 0, trans, table));
    std::vector<uint32_t> expected(source.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const uint32_t s = source[i], d = destination[i];
      expected[i] = trans == 1 && s == 0 ? d : d == 0 ? s : table[d * 256 + s];
    }
    EXPECT_EQ(RawPixels(target), expected);
    DDReleaseSurface(&picture);
    DDReleaseSurface(&target);
  }
}

// The Direct3D loop at 16 bits: fields averaged (green 31 doubled to 62
// against the back buffer's 63 in full screen), the alpha bit set in a
// texture.
TEST_F(DrawTest, SixteenBitDirect3DHalfBlitsAverageTheFields) {
  for (const auto& [backend, expected] : {std::pair{"D3D16Full", 0x07C0u}, {"D3D16Window", 0x83E0u}}) {
    SCOPED_TRACE(backend);
    ASSERT_TRUE(Start(FindBackend(backend)));
    UseTestPalette();
    DDSURFACEDATA picture;
    LoadPicture(picture, "green.bmp", Picture8(1, 1, {kGreen}), 1, DTMEMORYTYPE_SYSTEM);
    DDFillRect(&BackBuffer, 0, 0, 1, 1, kGreen);
    EXPECT_TRUE(DDHalfBlt(&BackBuffer, 0, 0, 1, 1, &picture, 0, 0, 1, BlendTable));
    EXPECT_EQ(RawPixels(BackBuffer)[0], expected);
    DDReleaseSurface(&picture);
    DDRelease();
  }
}

// Points outside either surface are left out, on both back ends.
TEST_P(BlendTest, BlendedBlitsAreCutToBothSurfaces) {
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "row.bmp", Picture8(3, 1, {kRed, kGreen, kBlue}), 0, DTMEMORYTYPE_SYSTEM);
  MakeTarget(target, 4, kBlack);
  EXPECT_TRUE(DDHalfBlt(&target, -1, 0, 8, 1, &picture, 0, 0, 0, BlendTable));
  EXPECT_EQ(Colours(target), std::vector<uint32_t>({0x007F00, 0x00007F, 0, 0}));
  EXPECT_TRUE(
      DDColorBlt(&target, 2, 0, 4, 1, &picture, -1, 0, 0, PaletteWith({0, 0, 0, 0}), BlendTable, kColourIndex, 1));
  EXPECT_EQ(Colours(target), std::vector<uint32_t>({0x007F00, 0x00007F, 0, 0x7F0000}));
}

// ---- DDLoadBlendTable ----

TEST_F(DrawTest, BlendTablesLoadWhatTheFileHolds) {
  ASSERT_TRUE(Start(FindBackend("DD8Full")));
  const auto file = scratch_ / "hbt.dat";
  std::ofstream(file, std::ios::binary) << "\x01\x02\x03";
  std::vector<BYTE> table(65536, 9);
  EXPECT_TRUE(DDLoadBlendTable(table.data(), file.string().c_str()));
  EXPECT_EQ(std::vector<BYTE>(table.begin(), table.begin() + 4), std::vector<BYTE>({1, 2, 3, 9}));
  EXPECT_EQ(table[65535], 9) << "a short file fills only its length";
  EXPECT_FALSE(DDLoadBlendTable(table.data(), (scratch_ / "none.dat").string().c_str()));
  DDRelease();
  ASSERT_TRUE(Start(FindBackend("D3D32Window")));
  EXPECT_TRUE(DDLoadBlendTable(table.data(), (scratch_ / "none.dat").string().c_str()));
}

}  // namespace
