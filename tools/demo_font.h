#pragma once
// A small bitmap font for the text the demo's pictures carry (banners,
// digits, the debug character sheet): capitals, digits and common signs,
// 5 x 7 pixels in a cell of 6 x 8, drawn at any whole scale. Small letters
// are drawn as capitals; other characters leave their cell empty.

#include <cstdint>
#include <string_view>

#include "image.h"

namespace demo {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kFontCellWidth = 6;
constexpr int kFontCellHeight = 8;

// Whether the font has a glyph for `c` (small letters count as capitals).
bool HasGlyph(char c);

// Draws `c` with its cell's top-left corner at (x, y), each font pixel a
// scale x scale square.
void DrawGlyph(IndexedImage& image, int x, int y, char c, uint8_t colour, int scale = 1);

// Draws `text` on one line from (x, y), one cell per character.
void DrawText(IndexedImage& image, int x, int y, std::string_view text, uint8_t colour, int scale = 1);

// The width `text` takes on one line, in pixels.
int TextWidth(std::string_view text, int scale = 1);

// Draws `text` centred on x = centreX, from y.
void DrawTextCentred(IndexedImage& image, int centreX, int y, std::string_view text, uint8_t colour, int scale = 1);

}  // namespace demo
