#pragma once
// Blits that mix a picture with something else instead of copying it: a
// picture pulled toward a palette colour (DDColorBlt), a picture drawn
// see-through over what is there (DDAlphaBlt, DDHalfBlt), and the blend
// table that stands in for the arithmetic in the 8-bit palette mode.
//
// (x, y, w, h) is the destination rectangle and (sx, sy) the top-left of
// the same-sized source rectangle. Under Direct3D a blit onto a render
// target from a picture outside system memory is one quad that the device
// blends; every other case is computed pixel by pixel on locked surfaces,
// where only points whose destination and source pixels both lie inside
// their surfaces are written.

#include <cstdint>

#include "draw/dd_surface_data.h"
#include "platform/video/video_types.h"

// Reads the 65536 bytes of a blend-table file (row a after row a - 1) into
// lpTable; a shorter file fills only its length. False when the file
// cannot be read. Direct3D needs no table: true at once.
bool DDLoadBlendTable(BYTE* lpTable, const char* lpszFileName);

// The picture pulled toward lpPalette[nColorIndex], levels 1 (half) to 4
// (the picture's share smallest); the shares differ by path: DirectDraw
// halves toward the colour nLevel times (8 bits: nLevel look-ups in the
// blend table), a Direct3D quad keeps 128, 80, 48 or 16 / 255 and its
// pixel loop 1/2, 64, 32 or 16 / 255. nLevel 0 draws nothing. True when
// drawn or nothing is to be drawn; false when a surface cannot be locked.
bool DDColorBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
                int32_t sy, int32_t bTrans, const PALETTEENTRY* lpPalette, const BYTE* lpBlendTable, BYTE nColorIndex,
                int32_t nLevel);

// The picture over the destination at (255 - nAlpha) / 255 of its strength
// (a Direct3D quad); the pixel loops mix the two half and half whatever
// nAlpha is (8 bits: through the blend table, index 0 transparent). True
// when drawn; false when a surface cannot be locked.
bool DDAlphaBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
                int32_t sy, int32_t bTrans, const BYTE* lpBlendTable, int32_t nAlpha);

// DDAlphaBlt at half strength (nAlpha 128).
bool DDHalfBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
               int32_t sy, int32_t bTrans, const BYTE* lpBlendTable);
