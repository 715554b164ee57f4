#pragma once
// Two per-pixel effects that read a rectangle of a source surface and write
// it into a destination: a box blur and a mosaic of square cells. Both
// surfaces are locked for the whole operation.
//
// The rectangle is w x h at (sx, sy) of the source and lands at (x, y) of
// the destination; written pixels are clipped to the destination, and
// source pixels outside the source surface count as transparent (they take
// no part). nMode 1 leaves transparent source pixels out (Direct3D: alpha 0,
// or at 16 bits neither of the bits 0xA000; DirectDraw: the colour key);
// any other mode takes every pixel.

#include <cstdint>

#include "draw/dd_surface_data.h"

// Each pixel becomes the average of the source pixels at column offsets
// -rx..rx - 1 and row offsets -ry..ry - 1 that lie inside the rectangle
// (so the box reaches one pixel further up and left than down and right).
// In mode 1 a transparent pixel is not written. The 8-bit mode cannot
// blur. True when done or with nothing to do (a radius of 0 or less); false
// when a surface cannot be locked.
bool DDBlur(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry,
            DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t nMode);

// Cells of n x n pixels of one colour: Direct3D repeats each cell's top-left
// pixel, DirectDraw (but at 8 bits) averages the cell. In mode 1 a cell
// whose colour is transparent is not written. True when done or with
// nothing to do (n of 0 or less); false when a surface cannot be locked.
bool DDMosaic(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t n, DDSURFACEDATA* lpSrcSD,
              int32_t sx, int32_t sy, int32_t nMode);
