/*
 * Draws and measures CP932 text in a pixel buffer through a small set of GDI-style calls. A font
 * handle holds a glyph source, and a device context ties together a buffer, a palette, the
 * selected font and the text colour. A font must be selected before text is drawn or measured;
 * both walk the string by the same steps, so their widths agree.
 */
#include "platform/text/gdi_text.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/text/glyph_source.h"

struct HFONT__ {
  std::shared_ptr<cGlyphSource> source;
};

// Owns none of what it points to: buffer, palette and selected font must outlive their use here,
// and DeleteDC frees only the context. Text is black until SetTextColor is called.
struct HDC__ {
  cPixelBuffer* pixels = nullptr;
  const PALETTEENTRY* palette = nullptr;
  HFONT font = nullptr;
  COLORREF colour = 0;
};

namespace {

int32_t Square(int32_t v) { return v * v; }

// The first palette entry nearest to the colour.
uint32_t NearestEntry(const PALETTEENTRY* palette, COLORREF colour) {
  if (palette == nullptr) return 0;
  const int32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  uint32_t best = 0;
  int32_t bestDistance = std::numeric_limits<int32_t>::max();
  for (uint32_t i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = palette[i];
    const int32_t distance = Square(e.peRed - red) + Square(e.peGreen - green) + Square(e.peBlue - blue);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

uint32_t RawColour(const HDC__& dc) {
  if (dc.pixels->Format() == PixelFormat::Indexed8) return NearestEntry(dc.palette, dc.colour);
  // COLORREF keeps red in its low byte, so 0x0000FF is pure red and its channels are taken apart
  // before packing.
  const uint32_t argb = MakeArgb(255, dc.colour & 0xFF, (dc.colour >> 8) & 0xFF, (dc.colour >> 16) & 0xFF);
  return ArgbToPixel(dc.pixels->Format(), argb);
}

void PutGlyph(cPixelBuffer& pixels, const cGlyph& glyph, int64_t x, int64_t y, uint32_t raw) {
  for (int32_t row = 0; row < glyph.height; ++row) {
    // 64-bit sums keep far-off positions from wrapping round into the buffer before the clipping
    // tests.
    const int64_t py = y + glyph.top + row;
    if (py < 0 || py >= pixels.Height()) continue;
    for (int32_t column = 0; column < glyph.width; ++column) {
      const int64_t px = x + glyph.left + column;
      // Coverage below 128 leaves the pixel as it was, so the background shows through.
      if (px < 0 || px >= pixels.Width() || glyph.At(column, row) < 128) continue;
      pixels.SetPixel(static_cast<int>(px), static_cast<int>(py), raw);
    }
  }
}

}  // namespace

HFONT CreateFontA(int32_t height, int32_t width, int32_t /*escapement*/, int32_t /*orientation*/, int32_t /*weight*/,
                  DWORD /*italic*/, DWORD /*underline*/, DWORD /*strikeOut*/, DWORD /*charSet*/,
                  DWORD /*outPrecision*/, DWORD /*clipPrecision*/, DWORD /*quality*/, DWORD /*pitchAndFamily*/,
                  const char* face) {
  // Only height, width and face name shape the font.
  return new HFONT__{OpenGlyphSource(cFontRequest{face != nullptr ? face : "", height, width})};
}

bool DeleteObject(HFONT font) {
  delete font;
  return font != nullptr;
}

HDC CreatePixelDC(cPixelBuffer* pixels, const PALETTEENTRY* palette) {
  return pixels != nullptr ? new HDC__{pixels, palette} : nullptr;
}

void DeleteDC(HDC dc) { delete dc; }

HFONT SelectObject(HDC dc, HFONT font) {
  if (dc == nullptr) return nullptr;
  const HFONT previous = dc->font;
  dc->font = font;
  return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  if (dc == nullptr) return 0;
  const COLORREF previous = dc->colour;
  dc->colour = colour;
  return previous;
}

bool TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t length) {
  if (dc == nullptr || dc->font == nullptr || text == nullptr) return false;
  cGlyphSource& source = *dc->font->source;
  const uint32_t raw = RawColour(*dc);
  int64_t pen = x;
  // Each step moves on by the bytes of the character read, one or two; a length of zero or less
  // draws nothing and still succeeds.
  for (int32_t i = 0; i < length;) {
    const cSjisChar c = NextSjisChar(text + i, length - i);
    const cGlyph& glyph = source.Glyph(c.code, GlyphMode::Mono);
    PutGlyph(*dc->pixels, glyph, pen, y, raw);
    pen += glyph.advance;
    i += c.bytes;
  }
  return true;
}

bool GetTextExtentPoint32A(HDC dc, const char* text, int32_t length, SIZE* size) {
  if (dc == nullptr || dc->font == nullptr || text == nullptr || size == nullptr) return false;
  cGlyphSource& source = *dc->font->source;
  int64_t width = 0;
  for (int32_t i = 0; i < length;) {
    const cSjisChar c = NextSjisChar(text + i, length - i);
    width += source.Glyph(c.code, GlyphMode::Mono).advance;
    i += c.bytes;
  }
  // The sum is capped, not wrapped, when it exceeds the 32-bit field. Empty text gives width 0 but
  // the full cell height.
  size->cx = static_cast<int32_t>(std::min<int64_t>(width, std::numeric_limits<int32_t>::max()));
  size->cy = source.Metrics().height;
  return true;
}
