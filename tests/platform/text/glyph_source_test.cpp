#include "platform/text/glyph_source.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/font_face.h"

namespace {

TEST(GlyphSourceTest, SplitsShiftJisCharacters) {
  struct Case {
    const char* text;
    int32_t length;
    uint16_t code;
    int32_t bytes;
  };
  const Case cases[] = {
      {"Ab", 2, 0x41, 1},       {"あ", 2, 0x82A0, 2},       {"表", 2, 0x955C, 2},  // a trail byte that is '\'
      {"\x82", 1, 0x82, 1},      // a lead byte at the end is one byte
      {"\x82 ", 2, 0x82, 1},     // so is one before a byte that cannot trail
      {"あ", 1, 0x82, 1},        // the length cuts the pair
      {"\xB1", 1, 0xB1, 1},      // half-width katakana
  };
  for (const Case& c : cases) {
    const cSjisChar got = NextSjisChar(c.text, c.length);
    EXPECT_EQ(got.code, c.code) << c.text;
    EXPECT_EQ(got.bytes, c.bytes) << c.text;
  }
}

TEST(GlyphSourceTest, BoxGlyphsFillTheirAdvanceAndSkipBlanks) {
  const auto source = MakeBoxGlyphSource(cFontRequest{"", 16, 0});
  EXPECT_EQ(source->Metrics().height, 16);
  EXPECT_EQ(source->Metrics().ascent, 14);
  EXPECT_EQ(source->Metrics().aveCharWidth, 8);
  struct Case {
    uint16_t code;
    int32_t advance, width;
  };
  const Case cases[] = {{0x41, 8, 8}, {0x82A0, 16, 16}, {0x20, 8, 0}, {0x8140, 16, 0},
                        {0x0A, 8, 0}, {0x81AD, 16, 0},  {0x82, 8, 0}};
  for (const Case& c : cases) {
    const cGlyph& g = source->Glyph(c.code, GlyphMode::Mono);
    EXPECT_EQ(g.advance, c.advance) << std::hex << c.code;
    EXPECT_EQ(g.width, c.width) << std::hex << c.code;
    if (g.width > 0) {
      EXPECT_EQ(g.height, 16);
      EXPECT_EQ(g.left, 0);
      EXPECT_EQ(g.top, 0);
    }
  }
}

TEST(GlyphSourceTest, AnotherMakerCanBePutInPlaceAndTakenAway) {
  SetGlyphSourceMaker(MakeBoxGlyphSource);
  const auto boxes = OpenGlyphSource(cFontRequest{"ＭＳ ゴシック", 10, 0});
  EXPECT_EQ(boxes->Glyph(0x41, GlyphMode::Mono).height, 10);
  SetGlyphSourceMaker(nullptr);
  const auto real = OpenGlyphSource(cFontRequest{"ＭＳ ゴシック", 10, 0});
  EXPECT_LT(real->Glyph(0x41, GlyphMode::Mono).height, 10);  // an outline, not a box
}

// IPA Gothic stands in for "ＭＳ ゴシック" with its em filling the 16-pixel
// cell: half-width characters advance 8 pixels, full-width ones 16, and the
// baseline lies where the em box puts it (14 pixels down, as the Windows
// face's own at this size).
TEST(FreeTypeGlyphsTest, SizesTheStandInByItsCellAndDrawsInBothModes) {
  const auto source = OpenFreeTypeGlyphSource(cFontRequest{"ＭＳ ゴシック", 16, 0});
  const cTextMetrics& m = source->Metrics();
  EXPECT_EQ(m.height, 16);
  EXPECT_EQ(m.ascent, 14);
  EXPECT_EQ(m.descent, 2);
  EXPECT_EQ(m.aveCharWidth, 8);

  const cGlyph& mono = source->Glyph(0x41, GlyphMode::Mono);
  EXPECT_EQ(mono.advance, 8);
  ASSERT_GT(mono.width, 0);
  EXPECT_TRUE(std::all_of(mono.coverage.begin(), mono.coverage.end(), [](uint8_t c) { return c == 0 || c == 255; }));
  // The capital stands on the baseline (hinting may lift it a pixel),
  // inside the cell.
  EXPECT_GE(mono.top, 0);
  EXPECT_LE(mono.top + mono.height, m.ascent);
  EXPECT_GE(mono.top + mono.height, m.ascent - 1);

  const cGlyph& grey = source->Glyph(0x82A0, GlyphMode::Grey);
  EXPECT_EQ(grey.advance, 16);
  EXPECT_TRUE(std::any_of(grey.coverage.begin(), grey.coverage.end(), [](uint8_t c) { return c > 0 && c < 255; }));
}

// Text drawn at a panel's top edge (a heading at (x, y) over a window box
// whose frame runs along row y) stays clear of it: a stand-in's tall
// glyphs, kana, kanji and brackets, leave the cell's top row empty, as the
// Windows faces' glyphs do, and the low ones end inside the cell.
TEST(FreeTypeGlyphsTest, AStandInsGlyphsLeaveTheCellsTopRowEmptyAndEndInsideIt) {
  const auto source = OpenFreeTypeGlyphSource(cFontRequest{"ＭＳ ゴシック", 16, 0});
  const std::string text = "ランキング スコア漢字「あ」ギプAgjy";
  for (size_t at = 0; at < text.size();) {
    const cSjisChar c = NextSjisChar(text.c_str() + at, static_cast<int32_t>(text.size() - at));
    at += static_cast<size_t>(c.bytes);
    for (const GlyphMode mode : {GlyphMode::Mono, GlyphMode::Grey}) {
      const cGlyph& glyph = source->Glyph(c.code, mode);
      if (glyph.height == 0) continue;
      EXPECT_GE(glyph.top, 1) << std::hex << c.code;
      EXPECT_LE(glyph.top + glyph.height, 16) << std::hex << c.code;
    }
  }
}

TEST(FreeTypeGlyphsTest, UndefinedCodesAndLoneLeadBytesDrawNothing) {
  const auto source = OpenFreeTypeGlyphSource(cFontRequest{"ＭＳ ゴシック", 16, 0});
  EXPECT_EQ(source->Glyph(0x81AD, GlyphMode::Mono).width, 0);
  EXPECT_EQ(source->Glyph(0x81AD, GlyphMode::Mono).advance, 16);
  EXPECT_EQ(source->Glyph(0x82, GlyphMode::Mono).width, 0);
  EXPECT_EQ(source->Glyph(0x82, GlyphMode::Mono).advance, 8);
  EXPECT_EQ(source->Glyph(0x0A, GlyphMode::Grey).width, 0);
}

TEST(FreeTypeGlyphsTest, AWidthScalesAcross) {
  const auto narrow = OpenFreeTypeGlyphSource(cFontRequest{"ＭＳ ゴシック", 16, 4});
  EXPECT_EQ(narrow->Metrics().aveCharWidth, 4);
  EXPECT_EQ(narrow->Glyph(0x82A0, GlyphMode::Mono).advance, 8);
}


// Sources of one face at different sizes share the opened file, and each
// draws at its own size whichever of them drew last, exactly as it draws
// alone, also after the other is gone.
TEST(FreeTypeGlyphsTest, SourcesSharingAFaceDrawAtTheirOwnSizes) {
  const auto open = [](int32_t height) { return OpenFreeTypeGlyphSource(cFontRequest{"ＭＳ ゴシック", height, 0}); };
  const auto same = [](const cGlyph& a, const cGlyph& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.advance == b.advance && a.coverage == b.coverage;
  };
  constexpr uint16_t kCodes[] = {0x82A0, 0x82A2, 0x82A4};  // あ, い, う
  std::vector<cGlyph> smallAlone, largeAlone;
  for (const uint16_t code : kCodes) {
    smallAlone.push_back(open(10)->Glyph(code, GlyphMode::Grey));
    largeAlone.push_back(open(32)->Glyph(code, GlyphMode::Grey));
  }
  ASSERT_NE(smallAlone[0].height, largeAlone[0].height);
  auto small = open(10);
  auto large = open(32);
  EXPECT_TRUE(same(small->Glyph(kCodes[0], GlyphMode::Grey), smallAlone[0]));
  EXPECT_TRUE(same(large->Glyph(kCodes[0], GlyphMode::Grey), largeAlone[0]));
  EXPECT_TRUE(same(small->Glyph(kCodes[1], GlyphMode::Grey), smallAlone[1]));
  large.reset();
  EXPECT_TRUE(same(small->Glyph(kCodes[2], GlyphMode::Grey), smallAlone[2]));
}

// Once fontconfig's loader runs, a source's face is found and opened there
// beside the thread that made it; sources let go of before the loader
// comes to them are skipped, and the rest answer as sources opened at
// their first use.
TEST(FreeTypeGlyphsTest, SourcesOpenedBesideTheLoaderAnswerAsAtFirstUse) {
  constexpr uint16_t kCode = 0x82A0;  // あ
  std::vector<cTextMetrics> metrics;
  std::vector<cGlyph> glyphs;
  for (int32_t height = 8; height < 20; ++height) {
    const auto alone = OpenFreeTypeGlyphSource(cFontRequest{"ＭＳ ゴシック", height, 0});
    metrics.push_back(alone->Metrics());
    glyphs.push_back(alone->Glyph(kCode, GlyphMode::Grey));
  }
  const cFontConfigurationLoader loader;
  std::vector<std::shared_ptr<cGlyphSource>> kept;
  for (int32_t height = 8; height < 20; ++height) {
    OpenFreeTypeGlyphSource(cFontRequest{"ＭＳ Ｐゴシック", height, 0});  // let go of at once
    kept.push_back(OpenFreeTypeGlyphSource(cFontRequest{"ＭＳ ゴシック", height, 0}));
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    const cTextMetrics& m = kept[i]->Metrics();
    EXPECT_EQ(m.height, metrics[i].height);
    EXPECT_EQ(m.ascent, metrics[i].ascent);
    EXPECT_EQ(m.aveCharWidth, metrics[i].aveCharWidth);
    const cGlyph& glyph = kept[i]->Glyph(kCode, GlyphMode::Grey);
    EXPECT_EQ(glyph.coverage, glyphs[i].coverage) << i;
    EXPECT_EQ(glyph.top, glyphs[i].top) << i;
  }
}

}  // namespace
