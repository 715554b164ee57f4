/*
 * Draws rectangles, outlines and symbol patterns on small palette images and compares the whole
 * picture as text, so a stray pixel shows as well as a missing one. The pattern tests share one
 * arrow and one legend and start from a background of 7, which tells an untouched pixel from a
 * drawn one. Pixel access beyond the edges is checked on an RGB image.
 */
#include "image.h"

#include <array>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// The image as one text row per line, a digit per palette number.
std::string Picture(const demo::IndexedImage& image) {
  std::string text;
  for (int y = 0; y < image.height(); ++y) {
    // One character a pixel works only for palette numbers 0 to 9.
    for (int x = 0; x < image.width(); ++x) text += static_cast<char>('0' + image.At(x, y));
    text += '\n';
  }
  return text;
}

TEST(ImageTest, FillAndOutlineAreClippedToTheImage) {
  demo::IndexedImage image(5, 4);
  demo::FillRect<uint8_t>(image, {-2, -1, 4, 3}, 1);
  demo::DrawOutline<uint8_t>(image, {2, 1, 5, 4}, 2);
  demo::FillRect<uint8_t>(image, {4, 0, 0, 9}, 3);   // no width: nothing
  demo::DrawOutline<uint8_t>(image, {0, 3, 9, 0}, 4);  // no height: nothing
  EXPECT_EQ(Picture(image),
            "11000\n"
            "11222\n"
            "00200\n"
            "00200\n");
}

TEST(ImageTest, PixelAccessOutsideTheImage) {
  demo::RgbImage image(2, 2, {1, 2, 3});
  image.Set(-1, 0, {9, 9, 9});
  image.Set(2, 1, {9, 9, 9});
  EXPECT_EQ(image.At(1, 1), (demo::Rgb{1, 2, 3}));
  // Counted row by row, (2, 0) would land on pixel (0, 1), so x needs a check of its own.
  EXPECT_THROW(image.At(2, 0), std::out_of_range);
  EXPECT_THROW(image.At(0, -1), std::out_of_range);
  EXPECT_EQ(demo::IndexedImage(-3, 4).width(), 0);
}

constexpr std::array<std::string_view, 3> kArrow{
    "ab.",
    "bbbb",
    ".a",
};
constexpr std::array<demo::PatternColour<uint8_t>, 2> kLegend{{{'a', 1}, {'b', 2}}};

TEST(ImageTest, PatternDrawsItsSymbolsAndKeepsClearPixels) {
  demo::IndexedImage image(6, 4, 7);
  ASSERT_TRUE(demo::DrawPattern<uint8_t>(image, 1, 1, kArrow, kLegend));
  EXPECT_EQ(Picture(image),
            "777777\n"
            "712777\n"
            "722227\n"
            "771777\n");
}

TEST(ImageTest, MirroredPatternFlipsAcrossItsWidestRow) {
  demo::IndexedImage image(6, 4, 7);
  // The widest row has 4 symbols, so the 'a' in column 0 of the first row moves to column 3, at x
  // = 1 + 3 = 4.
  ASSERT_TRUE(demo::DrawPattern<uint8_t>(image, 1, 1, kArrow, kLegend, true));
  EXPECT_EQ(Picture(image),
            "777777\n"
            "777217\n"
            "722227\n"
            "777177\n");
}

TEST(ImageTest, PatternIsClippedAtTheEdges) {
  demo::IndexedImage image(3, 2, 7);
  ASSERT_TRUE(demo::DrawPattern<uint8_t>(image, -1, 1, kArrow, kLegend));
  EXPECT_EQ(Picture(image),
            "777\n"
            "277\n");
}

TEST(ImageTest, PatternWithAnUnknownSymbolDrawsNothing) {
  demo::IndexedImage image(4, 2, 7);
  constexpr std::array<std::string_view, 2> rows{"aa", "ax"};
  // The first row is valid but must not be drawn either.
  EXPECT_FALSE(demo::DrawPattern<uint8_t>(image, 0, 0, rows, kLegend));
  EXPECT_EQ(Picture(image), "7777\n7777\n");
}

}  // namespace
