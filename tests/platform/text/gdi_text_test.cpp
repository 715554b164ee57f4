/*
 * Draws text into small pixel buffers through the GDI-style calls and reads the pixels back. Box
 * glyphs replace real fonts, so each expected row follows from cell arithmetic alone. A test makes
 * its buffer, opens a device context with a font on it, draws, and compares rows or single pixels.
 */
#include "platform/text/gdi_text.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/text/glyph_source.h"

namespace {

// Box glyphs of an 8-pixel cell: a half-width character is a 4 x 8 box,
// a full-width one 8 x 8.
class GdiTextTest : public ::testing::Test {
 protected:
  GdiTextTest() { SetGlyphSourceMaker(MakeBoxGlyphSource); }
  ~GdiTextTest() override {
    DeleteDC(dc_);
    // The font goes after the device context that still has it selected.
    DeleteObject(font_);
    // The maker is shared by the whole program, so it is reset for later tests.
    SetGlyphSourceMaker(nullptr);
  }

  void Open(cPixelBuffer& pixels, const PALETTEENTRY* palette = nullptr) {
    dc_ = CreatePixelDC(&pixels, palette);
    font_ = CreateFontA(8, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    SelectObject(dc_, font_);
  }

  // One row of the buffer as '#' (the given raw value) and '.'.
  static std::string Row(const cPixelBuffer& pixels, int y, uint32_t ink) {
    std::string row;
    for (int x = 0; x < pixels.Width(); ++x) row += pixels.Pixel(x, y) == ink ? '#' : '.';
    return row;
  }

  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(GdiTextTest, DrawsEachCharacterAtItsAdvanceInTheTextColour) {
  cPixelBuffer pixels(24, 10, PixelFormat::X8R8G8B8);
  Open(pixels);
  EXPECT_EQ(SetTextColor(dc_, RGB(255, 0, 0)), RGB(0, 0, 0));
  const std::string text = "A あ\x82";  // a lone lead byte at the end draws nothing
  ASSERT_TRUE(TextOutA(dc_, 1, 1, text.data(), static_cast<int32_t>(text.size())));
  // RGB() keeps red in the low byte, while this value has it in bits 16 to 23; both name the same
  // red.
  const uint32_t red = ArgbToPixel(PixelFormat::X8R8G8B8, 0xFFFF0000);
  EXPECT_EQ(Row(pixels, 0, red), "........................");
  for (int y = 1; y <= 8; ++y) EXPECT_EQ(Row(pixels, y, red), ".####....########.......") << y;
  EXPECT_EQ(Row(pixels, 9, red), "........................");

  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32A(dc_, text.data(), static_cast<int32_t>(text.size()), &size));
  // A, the space and the lone lead byte count 4 each and あ counts 8, so the extent is 20 although
  // the last byte draws nothing.
  EXPECT_EQ(size.cx, 4 + 4 + 8 + 4);
  EXPECT_EQ(size.cy, 8);
}

TEST_F(GdiTextTest, ClipsAtTheEdgesOfTheMemory) {
  cPixelBuffer pixels(6, 4, PixelFormat::R5G6B5);
  Open(pixels);
  SetTextColor(dc_, RGB(255, 255, 255));
  // あ covers x -6 to 1 and A covers 2 to 5, both on rows -5 to 2, so rows 0 to 2 fill and row 3
  // stays empty.
  ASSERT_TRUE(TextOutA(dc_, -6, -5, "あA", 3));
  EXPECT_EQ(Row(pixels, 0, 0xFFFF), "######");
  EXPECT_EQ(Row(pixels, 2, 0xFFFF), "######");
  EXPECT_EQ(Row(pixels, 3, 0xFFFF), "......");
}

TEST_F(GdiTextTest, EightBitMemoryTakesTheNearestPaletteEntry) {
  PALETTEENTRY palette[256] = {};
  palette[3] = {200, 10, 10, 0};
  palette[4] = {250, 0, 0, 0};
  palette[5] = {250, 0, 0, 0};
  cPixelBuffer pixels(4, 8, PixelFormat::Indexed8);
  Open(pixels, palette);
  SetTextColor(dc_, RGB(255, 0, 0));
  ASSERT_TRUE(TextOutA(dc_, 0, 0, "A", 1));
  // Entries 4 and 5 are equally near, 5 away in red, and the lower index wins; entry 3 is 55 away.
  EXPECT_EQ(pixels.Pixel(0, 0), 4u);
}

TEST_F(GdiTextTest, NothingIsDrawnOrMeasuredWithoutAFont) {
  cPixelBuffer pixels(4, 4, PixelFormat::X8R8G8B8);
  dc_ = CreatePixelDC(&pixels, nullptr);
  SIZE size;
  EXPECT_FALSE(TextOutA(dc_, 0, 0, "A", 1));
  EXPECT_FALSE(GetTextExtentPoint32A(dc_, "A", 1, &size));
}

}  // namespace
