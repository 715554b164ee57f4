#include "draw/font.h"

#include <algorithm>
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "draw/dd_restore.h"
#include "draw/dd_state.h"
#include "draw/draw_test_util.h"
#include "draw/picture_table.h"
#include "platform/text/glyph_source.h"

namespace {

using testutil::Backend;
using testutil::kBlack;
using testutil::kBlue;
using testutil::kGreen;
using testutil::kRed;
using testutil::kTestColours;

// Where a colour lies on a record: its bounding box [left, right) x
// [top, bottom) and its pixel count.
struct Ink {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, count = 0;
  bool operator==(const Ink&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ink& ink) {
  return out << "(" << ink.left << "," << ink.top << ")-(" << ink.right << "," << ink.bottom << ") x" << ink.count;
}

Ink InkOf(const DDSURFACEDATA& sd, uint32_t colour, RECT area = RECT{0, 0, INT_MAX, INT_MAX}) {
  const std::vector<uint32_t> pixels = testutil::Colours(sd);
  Ink ink;
  for (int y = std::max(0, area.top); y < std::min(sd.nHeight, area.bottom); ++y)
    for (int x = std::max(0, area.left); x < std::min(sd.nWidth, area.right); ++x) {
      if (pixels[static_cast<size_t>(y * sd.nWidth + x)] != kTestColours[colour]) continue;
      ink = Ink{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1),
                ink.count + 1};
    }
  return ink;
}

Ink Box(int left, int top, int right, int bottom) { return Ink{left, top, right, bottom, (right - left) * (bottom - top)}; }

// Each back end with the test palette and box glyphs: at a cell height h a
// half-width character is an (h / 2) x h box and a full-width one h x h.
// The text is red, window frames blue.
class FontTest : public testutil::PaletteBackendTest {
 protected:
  FontTest() { SetGlyphSourceMaker(MakeBoxGlyphSource); }
  ~FontTest() override {
    font_.Release();
    for (DDSURFACEDATA* sd : {&target_, &window_, &symbols_}) DDReleaseSurface(sd);
    SetGlyphSourceMaker(nullptr);
  }

  void SetUp() override {
    PaletteBackendTest::SetUp();
    std::copy(std::begin(DDPalette), std::end(DDPalette), std::begin(DDFadePalette));
  }

  bool MakeFont(int32_t height, int32_t pitch, int32_t linePitch, int32_t cacheMode, DDSURFACEDATA* symbols = nullptr) {
    return font_.Create("ＭＳ ゴシック", 0, height, pitch, linePitch, kRed, &window_, 1, kBlue, symbols, cacheMode);
  }

  cFont font_;
  DDSURFACEDATA target_, window_, symbols_;
};

TEST_P(FontTest, EveryCharacterTakesOneCellWithOrWithoutCaches) {
  struct Case {
    int32_t height, pitch, linePitch, centre;
    std::string text;
    Ink ink;
    Ink cachedInk = {};  // where it differs
  };
  const Case cases[] = {
      {16, 16, 16, 0, "A", Box(2, 0, 10, 16)},  // one byte: pitch >> 3 to the right
      // and (line pitch >> 4) - 1 down: cut at the top; its cache cell
      // ends with the top row of the glyph below ('Q').
      {9, 10, 10, 0, "A", Box(1, 0, 5, 8), Ink{1, 0, 5, 10, 36}},
      {30, 32, 32, 0, "A", Box(4, 1, 19, 31)},
      {16, 16, 16, 1, "A", Box(4, 0, 12, 16)},             // centred in the cell
      {16, 16, 16, 0, "あ", Box(0, 0, 16, 16)},            // two bytes at the corner
      {16, 16, 16, 0, "x\nあ", Ink{0, 0, 16, 32, 384}},
      {16, 16, 16, 0, "　 A", Box(34, 0, 42, 16)},         // spaces take cells
      {16, 16, 16, 0, "\x81\xAD" "A", Box(18, 0, 26, 16)},  // an undefined code draws nothing
      {16, 16, 16, 0, "A\x82", Box(2, 0, 10, 16)},        // nor does a lead byte without a trail byte
  };
  for (const bool system : {false, true}) {
    MakeTarget(target_, 64, kBlack, system, 48);
    for (const Case& c : cases) {
      for (const int32_t cacheMode : {0, 1}) {
        ASSERT_TRUE(MakeFont(c.height, c.pitch, c.linePitch, cacheMode));
        font_.m_bCentre = c.centre;
        DDClear(&target_, kBlack);
        EXPECT_EQ(font_.Draw(&target_, 0, 0, c.text.c_str()), 1);
        const Ink expected = cacheMode != 0 && c.cachedInk.count != 0 ? c.cachedInk : c.ink;
        EXPECT_EQ(InkOf(target_, kRed), expected) << c.text << " pitch " << c.pitch << " caches " << cacheMode
                                               << " system " << system;
      }
    }
    DDReleaseSurface(&target_);
  }
}

TEST_P(FontTest, LowercaseLettersComeFromTheSymbolSheet) {
  std::vector<uint32_t> cells;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 26 * 16; ++x) cells.push_back(x < 16 ? kGreen : x < 32 ? kBlue : testutil::kYellow);
  LoadPicture(symbols_, "symbols.bmp", testutil::Picture8(26 * 16, 16, cells));
  MakeTarget(target_, 64, kBlack, false, 16);
  ASSERT_TRUE(MakeFont(16, 16, 16, 1, &symbols_));
  font_.Draw(&target_, 0, 0, "abC");
  EXPECT_EQ(InkOf(target_, kGreen), Box(0, 0, 16, 16));
  EXPECT_EQ(InkOf(target_, kBlue), Box(16, 0, 32, 16));
  EXPECT_EQ(InkOf(target_, kRed), Box(34, 0, 42, 16));

  font_.m_bSymbol = 0;
  DDClear(&target_, kBlack);
  font_.Draw(&target_, 0, 0, "abC");
  EXPECT_EQ(InkOf(target_, kRed), (Ink{2, 0, 42, 16, 3 * 128}));
}

TEST_P(FontTest, CachesHoldTheOneByteCodesAndGrowWithNewCharacters) {
  MakeTarget(target_, 32, kBlack, false, 16);
  ASSERT_TRUE(MakeFont(16, 16, 16, 1));
  cFastFont& half = *font_.m_lpFastFont_Half;
  cFastFont& full = *font_.m_lpFastFont_FullAdd;
  EXPECT_EQ(full.nColumns, 32);
  EXPECT_EQ(full.nRows, lpDTCon != nullptr ? 32 : 30);
  EXPECT_EQ(kFullWidthCacheList.size(), 512u);
  EXPECT_EQ(full.nCount, 256);

  // Half-width katakana 0xB1 lies in cell 0xB1 (row 11, column 1), and is
  // drawn from there.
  EXPECT_EQ(InkOf(half.SD, kRed, RECT{16, 176, 32, 192}), Box(18, 176, 26, 192));
  DDFillRect(&half.SD, 16, 176, 16, 16, kGreen);
  font_.Draw(&target_, 0, 0, "\xB1");
  EXPECT_EQ(InkOf(target_, kGreen), Box(0, 0, 16, 16));

  // The first character not in the list gets cell 256 (row 8, column 0).
  font_.Draw(&target_, 0, 0, "漢");
  ASSERT_EQ(full.nCount, 257);
  EXPECT_EQ(std::string(full.List[256].code), "漢");
  EXPECT_EQ(InkOf(full.SD, kRed, RECT{0, 128, 16, 144}), Box(0, 128, 16, 144));
  font_.Draw(&target_, 0, 0, "漢");
  EXPECT_EQ(full.nCount, 257);

  // A full cache draws further new characters through the font each time.
  while (full.Add("\x88\x9F")) {
  }
  DDClear(&target_, kBlack);
  font_.Draw(&target_, 16, 0, "字");
  EXPECT_EQ(full.nCount, full.nCapacity);
  EXPECT_EQ(InkOf(target_, kRed), Box(16, 0, 32, 16));
}

// After a loss every cell comes back, those added while drawing included.
TEST_P(FontTest, ARestoreDrawsEveryCellAgain) {
  ASSERT_TRUE(MakeFont(16, 16, 16, 1));
  MakeTarget(target_, 16, kBlack, false, 16);
  font_.Draw(&target_, 0, 0, "漢");
  if (lpDTCon != nullptr) {
    lpDevice->SimulateDeviceLoss();
    EXPECT_EQ(DDPresent(60, 0, 0), 0);  // the frame that finds the device lost
    lpDevice->SimulateDeviceRegained();
    ASSERT_EQ(DDRestoreSurface(), 1);
  } else {
    lpDD->SimulateSurfaceLoss();
    ASSERT_TRUE(DDRestore());
  }
  const cFastFont& full = *font_.m_lpFastFont_FullAdd;
  EXPECT_EQ(full.nCount, 257);
  EXPECT_EQ(full.SD.bLost, 0);
  EXPECT_EQ(InkOf(full.SD, kRed, RECT{0, 128, 16, 144}), Box(0, 128, 16, 144));
  EXPECT_EQ(InkOf(full.SD, kRed, RECT{0, 0, 16, 16}), Box(0, 0, 16, 16));  // "０", the first listed
  EXPECT_EQ(InkOf(font_.m_lpFastFont_Half->SD, kRed, RECT{16, 176, 32, 192}), Box(18, 176, 26, 192));
}

// Boxes sit on the window picture; 10000 centres them on it, and a size
// of 0 fits the text.
TEST_P(FontTest, WindowBoxesCentreAndFitTheirText) {
  LoadPicture(window_, "window.bmp", testutil::Picture8(640, 64, std::vector<uint32_t>(640 * 64, kGreen)), 0);
  MakeTarget(target_, 640, kBlack, false, 60);
  ASSERT_TRUE(MakeFont(16, 16, 16, 1));
  font_.DrawWindow(&target_, 10000, 2, 200, 4);
  EXPECT_EQ(InkOf(target_, kGreen), Box(220, 2, 420, 6));
  EXPECT_EQ(InkOf(target_, kBlue), (Ink{219, 1, 421, 7, 202 * 6 - 200 * 4}));

  DDClear(&target_, kBlack);
  font_.DrawInBox(&target_, 10000, 20, 0, 0, "ab\nc", 8);  // 8 + 2 x 16 wide, 2 x 16 high
  EXPECT_EQ(InkOf(target_, kBlue), (Ink{299, 19, 341, 53, 42 * 34 - 40 * 32}));
  EXPECT_EQ(InkOf(target_, kRed), (Ink{310, 20, 334, 52, 3 * 128}));
}

// A red 16-pixel font's descriptor, with the given cache mode.
FONTDATA RedFontData(int32_t cacheMode) {
  FONTDATA d;
  std::snprintf(d.szFace, sizeof d.szFace, "%s", "ＭＳ ゴシック");
  d.nHeight = d.nPitch = d.nLinePitch = 16;
  d.nColor = kRed;
  d.nSymbolPicture = d.nWindowPicture = 45;
  d.nCacheMode = cacheMode;
  return d;
}

TEST_P(FontTest, DigitStripsHoldTheTenDigitsInCells) {
  const FONTDATA table[2] = {RedFontData(0), RedFontData(1)};
  cFont fonts[2];
  DDSURFACEDATA strips[2];
  EXPECT_EQ(CreateFonts(fonts, table, 2), 1);
  ASSERT_EQ(CreateNumberSurfaces(strips, NumberPictureTable, 2, fonts, table), 1);
  for (const DDSURFACEDATA& strip : strips) {
    EXPECT_EQ(strip.nWidth, 160);
    EXPECT_EQ(strip.nHeight, 16);
    EXPECT_EQ(InkOf(strip, kRed), (Ink{2, 0, 154, 16, 10 * 128}));
  }
  for (cFont& font : fonts) font.Release();
  for (DDSURFACEDATA& strip : strips) DDReleaseSurface(&strip);
}

// Fonts made while glyph drawing is held get their caches' cells and their
// digit strips' surfaces at once, but their glyphs only when the hold is
// let go: then they are those of fonts that drew at once. A held font
// released meanwhile is forgotten, and a dropped hold draws nothing.
TEST_P(FontTest, HeldGlyphsAreDrawnAsTheyWouldHaveBeenAtOnce) {
  const FONTDATA table[3] = {RedFontData(0), RedFontData(1), RedFontData(1)};
  cFont atOnce[3], held[3];
  DDSURFACEDATA atOnceStrips[3], heldStrips[3];
  CreateFonts(atOnce, table, 3);
  ASSERT_EQ(CreateNumberSurfaces(atOnceStrips, NumberPictureTable, 3, atOnce, table), 1);
  HoldGlyphDrawing();
  CreateFonts(held, table, 3);
  ASSERT_EQ(CreateNumberSurfaces(heldStrips, NumberPictureTable, 3, held, table), 1);
  held[2].Release();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(InkOf(heldStrips[i], kRed).count, 0) << i;
    EXPECT_EQ(heldStrips[i].nWidth, atOnceStrips[i].nWidth) << i;
  }
  EXPECT_EQ(InkOf(held[1].m_lpFastFont_Half->SD, kRed).count, 0);
  EXPECT_EQ(held[1].m_lpFastFont_FullAdd->nCount, atOnce[1].m_lpFastFont_FullAdd->nCount);
  DrawHeldGlyphs();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(testutil::Colours(heldStrips[i]), testutil::Colours(atOnceStrips[i])) << i;
  EXPECT_EQ(InkOf(heldStrips[2], kRed).count, 0);  // its font was released
  EXPECT_EQ(testutil::Colours(held[1].m_lpFastFont_Half->SD), testutil::Colours(atOnce[1].m_lpFastFont_Half->SD));
  EXPECT_EQ(testutil::Colours(held[1].m_lpFastFont_FullAdd->SD), testutil::Colours(atOnce[1].m_lpFastFont_FullAdd->SD));

  // After a dropped hold a font draws at once again.
  HoldGlyphDrawing();
  held[2].Create(table[2].szFace, 0, 16, 16, 16, kRed, nullptr, 1, 0, nullptr, 1);
  DropHeldGlyphs();
  DrawHeldGlyphs();
  EXPECT_EQ(InkOf(held[2].m_lpFastFont_Half->SD, kRed).count, 0);
  held[1].Create(table[1].szFace, 0, 16, 16, 16, kRed, nullptr, 1, 0, nullptr, 1);
  EXPECT_EQ(testutil::Colours(held[1].m_lpFastFont_Half->SD), testutil::Colours(atOnce[1].m_lpFastFont_Half->SD));
  for (cFont* fonts : {atOnce, held})
    for (int i = 0; i < 3; ++i) fonts[i].Release();
  for (DDSURFACEDATA* strips : {atOnceStrips, heldStrips})
    for (int i = 0; i < 3; ++i) DDReleaseSurface(&strips[i]);
}

// Pitch 0 draws each line whole, at the glyphs' own advances, and makes no
// caches.
TEST_P(FontTest, AFontWithoutPitchDrawsWholeLines) {
  LoadPicture(window_, "window.bmp", testutil::Picture8(64, 48, std::vector<uint32_t>(64 * 48, kGreen)), 0);
  MakeTarget(target_, 64, kBlack, false, 48);
  ASSERT_TRUE(MakeFont(16, 0, 16, 1));
  EXPECT_EQ(font_.m_lpFastFont_Half, nullptr);
  font_.Draw(&target_, 0, 0, "Aあ\nB");
  EXPECT_EQ(InkOf(target_, kRed), (Ink{0, 0, 24, 32, 128 + 256 + 128}));
  DDClear(&target_, kBlack);
  font_.DrawInBox(&target_, 1, 1, 0, 0, "Aあ", 4);  // 4 + 8 + 16 wide
  EXPECT_EQ(InkOf(target_, kBlue), (Ink{0, 0, 30, 18, 30 * 18 - 28 * 16}));
}

TEST_P(FontTest, FontsJoinTheListUntilReleased) {
  ASSERT_TRUE(MakeFont(16, 16, 16, 0));
  EXPECT_EQ(std::count(FontList.begin(), FontList.end(), &font_), 1);
  ASSERT_TRUE(MakeFont(16, 16, 16, 0));
  EXPECT_EQ(std::count(FontList.begin(), FontList.end(), &font_), 1);
  {
    cFont other;
    other.Create("ＭＳ ゴシック", 0, 16, 16, 16, kRed, nullptr, 1, kBlue, nullptr, 0);
    EXPECT_EQ(FontList.size(), 2u);
  }
  EXPECT_EQ(FontList.size(), 1u);
  font_.Release();
  EXPECT_TRUE(FontList.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, FontTest, ::testing::ValuesIn(testutil::AllBackends()), testutil::BackendName);

TEST(FontMeasureTest, TextSizeIsTheWidestLineByTheLineCount) {
  cFont font;
  font.m_nPitch = 16;
  font.m_nLinePitch = 16;
  struct Case {
    const char* text;
    int32_t width, height;
  };
  const Case cases[] = {
      {"abc", 48, 16}, {"あいう", 48, 16}, {"a\n\nb", 16, 48}, {"", 0, 16},
      {"ab\nあいうえ", 64, 32}, {"abc\n", 48, 32}, {"a\x82", 32, 16},  // a lone lead byte counts once
  };
  for (const Case& c : cases) {
    const SIZE size = font.GetTextSize(c.text);
    EXPECT_EQ(size.cx, c.width) << c.text;
    EXPECT_EQ(size.cy, c.height) << c.text;
  }
  EXPECT_EQ(LineLength("ab\ncd"), 2);
  EXPECT_EQ(LineLength("abc"), 3);
}

// Real IPA Gothic, standing in for "ＭＳ ゴシック": the pixels the game
// draws are exactly those of the glyphs, placed in their cells;
// monochrome under DirectDraw, blended grey levels under Direct3D.
class RealFontTest : public testutil::PaletteBackendTest {
 protected:
  ~RealFontTest() override {
    font_.Release();
    DDReleaseSurface(&target_);
  }

  // The pixels the glyphs of "あA" cover at (3, 5), and those they cover
  // fully.
  static std::pair<std::vector<bool>, std::vector<bool>> GlyphMasks(GlyphMode mode, int width, int height) {
    const auto source = OpenFreeTypeGlyphSource(cFontRequest{"ＭＳ ゴシック", 16, 0});
    std::vector<bool> any(static_cast<size_t>(width * height)), full(any.size());
    const struct {
      uint16_t code;
      int x;
    } placed[] = {{0x82A0, 3}, {0x41, 3 + 16 + 2}};
    for (const auto& p : placed) {
      const cGlyph& g = source->Glyph(p.code, mode);
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
          const size_t at = static_cast<size_t>((5 + g.top + y) * width + p.x + g.left + x);
          any[at] = any[at] || g.At(x, y) > 0;
          full[at] = full[at] || g.At(x, y) == 255;
        }
    }
    return {any, full};
  }

  cFont font_;
  DDSURFACEDATA target_;
};

TEST_P(RealFontTest, DrawsTheGlyphsOfIpaGothicInTheirCells) {
  const bool d3d = lpDTCon != nullptr;
  MakeTarget(target_, 48, kBlack, false, 24);
  const auto [any, full] = GlyphMasks(d3d ? GlyphMode::Grey : GlyphMode::Mono, 48, 24);
  ASSERT_GT(std::count(any.begin(), any.end(), true), 40);
  for (const int32_t cacheMode : d3d ? std::vector<int32_t>{0} : std::vector<int32_t>{0, 1}) {
    ASSERT_TRUE(font_.Create("ＭＳ ゴシック", 0, 16, 16, 16, kRed, nullptr, 1, kBlue, nullptr, cacheMode));
    DDClear(&target_, kBlack);
    font_.Draw(&target_, 3, 5, "あA");
    const std::vector<uint32_t> pixels = testutil::Colours(target_);
    for (size_t i = 0; i < pixels.size(); ++i) {
      const bool inked = (pixels[i] & 0xFF0000) != 0;
      EXPECT_EQ(inked, any[i]) << "pixel " << i % 48 << "," << i / 48 << " caches " << cacheMode;
      if (full[i]) {
        EXPECT_EQ(pixels[i], kTestColours[kRed]) << "pixel " << i % 48 << "," << i / 48;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RealFontTest,
                         ::testing::Values(Backend{"D3D32Window", true, 32, 1}, Backend{"DD32Window", false, 32, 1}),
                         testutil::BackendName);

}  // namespace
