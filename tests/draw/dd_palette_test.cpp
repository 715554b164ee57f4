#include "draw/dd_palette.h"

#include <map>

#include <gtest/gtest.h>

#include "draw/draw_test_util.h"

namespace {

using testutil::Backend;
using testutil::DrawTest;

uint32_t Packed(const RGBTRIPLE& c) { return static_cast<uint32_t>(c.rgbtRed) << 16 | c.rgbtGreen << 8 | c.rgbtBlue; }

// Every form of the transparent colour the back end in use keeps.
std::map<std::string, uint32_t> TransparentForms() {
  std::map<std::string, uint32_t> forms{{"DDColorKey", DDColorKey}, {"PalNumToRGB(0)", PalNumToRGB(0)}};
  if (lpDTCon != nullptr) {
    forms["rgbTransmit"] = Packed(lpDTCon->rgbTransmit);
    forms["rgbTransmit16"] = Packed(lpDTCon->rgbTransmit16);
    forms["dwTransmit"] = lpDTCon->dwTransmit;
    forms["dwTransmitOpaque"] = lpDTCon->dwTransmitOpaque;
    forms["wTransmit_16"] = lpDTCon->wTransmit_16;
    forms["wTransmitOpaque16"] = lpDTCon->wTransmitOpaque16;
  } else {
    forms["keyTriple"] = Packed(lpDDCon->rgbKey);
  }
  return forms;
}

// The palette bitmap's first pixel (magenta, also its colour-table entry
// 0), or the channels 0x12, 0x34, 0x56, in the forms of each back end.
// Palette entry 0 is (0xFF, 0x41, 0x22).
TEST_F(DrawTest, TheTransparentColourTakesEveryFormOfItsBackEnd) {
  struct Case {
    const char* backend;
    bool fromFile;
    std::map<std::string, uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"D3D32Window", true,
       {{"rgbTransmit", 0xFF00FF}, {"dwTransmitOpaque", 0xFFFF00FF}, {"dwTransmit", 0}, {"DDColorKey", 0},
        {"wTransmitOpaque16", 0}, {"PalNumToRGB(0)", 0}}},
      {"D3D32Full", false, {{"rgbTransmit", 0x123456}, {"dwTransmitOpaque", 0xFF123456}, {"DDColorKey", 0}}},
      // At 16 bits the image key is the bitmap's first colour-table entry;
      // the transparent colour keeps the pixel's 5-bit fields.
      {"D3D16Window", true,
       {{"rgbTransmit16", 0xFF00FF}, {"rgbTransmit", 0x1F001F}, {"wTransmitOpaque16", 0xFC1F}, {"wTransmit_16", 0},
        {"dwTransmitOpaque", 0xFF1F001F}, {"DDColorKey", 0xFC1F}, {"PalNumToRGB(0)", 0}}},
      {"D3D16Full", true, {{"rgbTransmit", 0x1F001F}, {"wTransmitOpaque16", 0xFC1F}, {"DDColorKey", 0xFC1F}}},
      // Channels are masked, not narrowed, into the 1-5-5-5 form.
      {"D3D16Window", false, {{"rgbTransmit", 0x123456}, {"wTransmitOpaque16", 0xCA96}}},
      {"DD32Full", false, {{"DDColorKey", 0x123456}, {"keyTriple", 0x123456}, {"PalNumToRGB(0)", 0xFF4122}}},
      {"DD32Window", true, {{"DDColorKey", 0xFF00FF}, {"keyTriple", 0xFF00FF}}},
      {"DD16Full", true, {{"DDColorKey", 0xF81F}, {"PalNumToRGB(0)", 0xF822}}},
      {"DD16Window", false, {{"DDColorKey", 2 << 11 | 12 << 5 | 10}}},
      {"DD8Full", true, {{"DDColorKey", testutil::kKey}, {"PalNumToRGB(0)", 0}}},
  };
  const std::string file = Bitmap("palette.bmp", testutil::PaletteBitmap());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.backend) + (c.fromFile ? " from the bitmap" : " from channels"));
    ASSERT_TRUE(Start(testutil::FindBackend(c.backend)));
    if (c.fromFile) {
      ASSERT_EQ(DDSetTransmit(file.c_str()), 1);
    } else {
      DDSetTransmit(0x12, 0x34, 0x56);
    }
    DDPalette[0] = PALETTEENTRY{0xFF, 0x41, 0x22, 0};
    const auto forms = TransparentForms();
    for (const auto& [name, value] : c.expected) EXPECT_EQ(forms.at(name), value) << name;
    DDRelease();
  }
}

TEST_F(DrawTest, AMissingBitmapSetsNoTransparentColour) {
  ASSERT_TRUE(Start(testutil::FindBackend("D3D32Window")));
  DDSetTransmit(1, 2, 3);
  EXPECT_EQ(DDSetTransmit((scratch_ / "none.bmp").string().c_str()), 0);
  EXPECT_EQ(Packed(lpDTCon->rgbTransmit), 0x010203u);
}

TEST_F(DrawTest, DirectDrawSixteenBitPaletteEntriesAreMaskedIntoPixels) {
  ASSERT_TRUE(Start(testutil::FindBackend("DD16Full")));
  const PALETTEENTRY white{255, 255, 255, 0}, grey{128, 128, 128, 0};
  EXPECT_EQ(DDPalToRGB16(&white), 0xFFFF);
  EXPECT_EQ(DDPalToRGB16(&grey), 0x0000);
  DDRelease();
  ASSERT_TRUE(Start(testutil::FindBackend("D3D16Window")));
  EXPECT_EQ(DDPalToRGB16(&white), 0);
  EXPECT_EQ(PalNumToRGB(256), 0u);
}

// A grid bitmap: entry 1 (200, 100, 50), entry 0 black (the transparent
// colour on Direct3D before any is set), every other entry grey.
testutil::BmpImage GridBitmap(int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0x405060);
  if (width > 1 && height > 8) pixels[static_cast<size_t>(8 * width + 1)] = 0xC86432;
  if (height > 8) pixels[static_cast<size_t>(8 * width)] = 0x000000;
  return testutil::Picture24(width, height, pixels);
}

// Each palette entry starts as (7, 7, 7, 7); an entry the grid does not
// reach keeps it.
TEST_F(DrawTest, DirectColourPalettesAreReadFromTheGridOfPixels) {
  const PALETTEENTRY kept{7, 7, 7, 7};
  struct Case {
    const char* backend;
    int width, height;
    std::vector<std::pair<int, PALETTEENTRY>> expected;
  };
  const std::vector<Case> cases = {
      {"D3D32Window", 16, 24, {{0, kept}, {1, {200, 100, 50, 255}}, {3, {0x40, 0x50, 0x60, 255}}, {255, {0x40, 0x50, 0x60, 255}}}},
      // Expanded from 5 bits; the flags stay.
      {"D3D16Full", 16, 24, {{0, kept}, {1, {205, 98, 49, 7}}}},
      {"DD32Full", 16, 24, {{0, {0, 0, 0, 0}}, {1, {200, 100, 50, 0}}}},
      // The device's own fields, 5-6-5.
      {"DD16Window", 16, 24, {{0, {0, 0, 0, 7}}, {1, {24, 24, 6, 7}}}},
      // A bitmap smaller than the grid: only the pixels it has are read.
      {"D3D32Full", 3, 10, {{1, {200, 100, 50, 255}}, {3, kept}, {17, {0x40, 0x50, 0x60, 255}}, {32, kept}}},
      {"DD32Window", 3, 10, {{2, {0x40, 0x50, 0x60, 0}}, {3, kept}, {18, {0x40, 0x50, 0x60, 0}}, {19, kept}}},
      {"DD16Full", 1, 4, {{0, kept}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.backend) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_TRUE(Start(testutil::FindBackend(c.backend)));
    const std::string file = Bitmap("grid.bmp", GridBitmap(c.width, c.height));
    PALETTEENTRY palette[256];
    std::fill(std::begin(palette), std::end(palette), kept);
    ASSERT_TRUE(DDLoadPaletteFromFile(palette, file.c_str(), 0));
    for (const auto& [index, e] : c.expected) {
      const PALETTEENTRY& got = palette[index];
      EXPECT_EQ(std::vector<int>({got.peRed, got.peGreen, got.peBlue, got.peFlags}),
                std::vector<int>({e.peRed, e.peGreen, e.peBlue, e.peFlags}))
          << "entry " << index;
    }
    DDRelease();
  }
}

TEST_F(DrawTest, EightBitPalettesComeFromTheColourTable) {
  const std::string file = Bitmap("palette.bmp", testutil::PaletteBitmap());
  ASSERT_TRUE(Start(testutil::FindBackend("DD8Full")));
  ASSERT_TRUE(DDLoadPaletteFromFile(DDPalette, file.c_str(), 0));
  EXPECT_EQ(DDPalette[1].peRed, 255);
  EXPECT_EQ(DDPalette[9].peFlags, PC_EXPLICIT);
  EXPECT_EQ(DDPalette[10].peFlags, PC_RESERVED);
  EXPECT_EQ(DDPalette[246].peFlags, PC_EXPLICIT);
  const PALETTEENTRY* shown = lpDDPal->Entries();
  EXPECT_EQ(shown[3].peBlue, 255);
  EXPECT_EQ(shown[3].peFlags, PC_EXPLICIT);
  DDRelease();
  // Direct3D reads the table too, with full flags, before the grid.
  ASSERT_TRUE(Start(testutil::FindBackend("D3D32Window")));
  ASSERT_TRUE(DDLoadPaletteFromFile(DDPalette, file.c_str(), 0));
  EXPECT_EQ(DDPalette[testutil::kBlack].peFlags, 0xFF);
  EXPECT_EQ(DDPalette[testutil::kYellow].peGreen, 255);
  DDRelease();
  // No bitmap: false, the palette as it was.
  ASSERT_TRUE(Start(testutil::FindBackend("DD16Full")));
  DDPalette[5] = PALETTEENTRY{1, 2, 3, 4};
  EXPECT_FALSE(DDLoadPaletteFromFile(DDPalette, (scratch_ / "none.bmp").string().c_str(), 0));
  EXPECT_EQ(DDPalette[5].peBlue, 3);
}

// Red is entries 3 and 7, green entry 9; yellow is in no entry.
TEST_F(DrawTest, PaletteIndexMapsNameTheFirstMatchingEntry) {
  std::vector<Backend> backends = testutil::kDirect3DBackends;
  backends.push_back(testutil::FindBackend("DD16Full"));
  backends.push_back(testutil::FindBackend("DD32Window"));
  for (const Backend& b : backends) {
    SCOPED_TRACE(b.name);
    ASSERT_TRUE(Start(b));
    std::fill(std::begin(DDPalette), std::end(DDPalette), PALETTEENTRY{});
    DDPalette[3] = DDPalette[7] = PALETTEENTRY{255, 0, 0, 0};
    DDPalette[9] = PALETTEENTRY{0, 255, 0, 0};
    const std::string file =
        Bitmap("mapped.bmp", testutil::Picture8(3, 1, {testutil::kRed, testutil::kGreen, testutil::kYellow}));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 0, DDColorBits, 0, 0, 0, 1, 0, 0, 0), 0);
    const BYTE* map = b.d3d ? sd.lpDT->lpPalIndex.get() : sd.lpDDS->lpPalIndex.get();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::vector<int>({map[0], map[1], map[2]}), std::vector<int>({3, 9, 0}));
    DDReleaseSurface(&sd);
    DDRelease();
  }
}

}  // namespace
