#pragma once
// The part of GDI the fonts use under DirectDraw: a font made by face name
// and cell height, a device context over pixel memory (what a DirectDraw
// surface hands out with GetDC), text drawn in one colour and measured.
// Text is always drawn with a transparent background, the only mode the
// game uses, and its glyphs are monochrome: a pixel becomes the text
// colour or stays as it was, as a colour-keyed or 8-bit surface needs.
// The text is Shift-JIS; each character advances the pen by its glyph's
// advance, and the text's top-left corner is the cell's.

#include <cstdint>

#include "platform/video/pixel_buffer.h"
#include "platform/video/video_types.h"
#include "platform/win_types.h"

struct HFONT__;
using HFONT = HFONT__*;
struct HDC__;
using HDC = HDC__*;

using COLORREF = uint32_t;
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}

constexpr DWORD SHIFTJIS_CHARSET = 128;

struct SIZE {
  int32_t cx = 0;
  int32_t cy = 0;
};

// A font of cell height `height` (and average character width `width`, 0
// for the face's own). Escapement, orientation, weight, the style flags,
// the character set, the precisions, the quality and the pitch and family
// are accepted as the game passes them and change nothing.
HFONT CreateFontA(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face);
bool DeleteObject(HFONT font);

// Stand-in only: a device context that draws onto `pixels`. An 8-bit
// buffer takes, for each colour, the nearest of the 256 `palette` entries
// (the first of equals).
HDC CreatePixelDC(cPixelBuffer* pixels, const PALETTEENTRY* palette);
void DeleteDC(HDC dc);

// Returns the font selected before (null at first).
HFONT SelectObject(HDC dc, HFONT font);
// Returns the colour set before (black at first).
COLORREF SetTextColor(HDC dc, COLORREF colour);

// Draws `length` bytes of text with the cell's top-left corner at (x, y);
// pixels outside the memory are left out. False without a font.
bool TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t length);
// The width of `length` bytes of text (the sum of the advances) and the
// cell height. False without a font.
bool GetTextExtentPoint32A(HDC dc, const char* text, int32_t length, SIZE* size);
