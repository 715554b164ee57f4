#pragma once
// Row kernels of the software rasterizer for blended drawing: texels
// multiplied by a constant per channel (the texture times the vertex
// colour, as see-through pictures and tints draw), or one colour, blended
// by source alpha over 16- and 32-bit targets. They give exactly what the
// rasterizer's per-pixel pipeline gives (soft_rasterizer.h): every rounding
// is the same integer one, done on many pixels at once.

#include <cstddef>
#include <cstdint>

#include "platform/video/pixel_format.h"

// Rows of texels and of target pixels, each `width` wide. The kernels take
// it by value: stores through byte pointers could alias a referenced copy,
// which would keep the compiler from vectorising.
struct cRows {
  uint8_t* out;
  ptrdiff_t outPitch;
  const uint8_t* src;
  ptrdiff_t srcPitch;
  size_t width;
  size_t count;
};

// 32 bits: A8R8G8B8 texels onto A8R8G8B8 targets, or onto X8R8G8B8 ones
// with opaqueBits 0xFF000000. Each texel channel, alpha included, is
// multiplied by the same byte of `scale` (x y / 255, rounded), and the
// result blended over the pixel by its alpha.
void ScaleBlendRows32(cRows r, uint32_t scale, uint32_t opaqueBits);

// 16 bits: what a draw blends, as tables made once per draw: for each
// field value of the source (a texel's 5-bit field, or one colour for every
// value), its term source x alpha, and for each field value of the target
// its term target x (255 - alpha); a 1-5-5-5 target's alpha bit for each
// value of its own. A 1-5-5-5 texel without its alpha bit leaves the pixel.
struct cBlendTables16 {
  using u16x32 = uint16_t __attribute__((vector_size(64)));
  u16x32 sourceRed, sourceGreen, sourceBlue;
  u16x32 targetRed, targetGreenLow, targetGreenHigh, targetBlue;  // green: 64 values at 6 bits
  uint16_t alphaBit[2];                                           // 0x8000 or 0, for a target alpha bit of 0 and 1
  bool to565;                                                     // R5G6B5 target, else A1R5G5B5
  bool oneColour;                                                 // no texels: every pixel takes the source terms
};

// Tables for A1R5G5B5 texels scaled as ScaleBlendRows32 does, and for one
// ARGB colour.
cBlendTables16 ScaledTexelTables16(uint32_t scale, PixelFormat target);
cBlendTables16 ColourTables16(uint32_t colour, PixelFormat target);

// Draws rows with the tables (r.src is not read for one colour).
void BlendRows16(cRows r, const cBlendTables16& tables);
