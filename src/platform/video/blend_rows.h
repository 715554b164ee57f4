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

// A 1-5-5-5 texel (or a vector of them) turned in place into 5-6-5, as
// widening to 8 bits and narrowing again gives it: red and blue keep their
// fields, the 5 green bits g become g << 1 | g >> 4.
template <typename T>
constexpr void To565(T& t) {
  t = static_cast<T>(((t << 1) & 0xFFC0) | ((t >> 4) & 0x20) | (t & 0x1F));
}
static_assert([] {
  for (uint32_t t = 0; t < 0x10000; ++t) {
    auto texel = static_cast<uint16_t>(t);
    To565(texel);
    if (texel != ArgbToPixel(PixelFormat::R5G6B5, PixelToArgb(PixelFormat::A1R5G5B5, t))) return false;
  }
  return true;
}());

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

// What the texture stage makes of a texel when it mixes it with constants:
// each channel c (0 blue, 1 green, 2 red, 3 alpha) becomes
// (texel x scale + offset) / 255, rounded, with scale the byte c of `scale`
// and scale x 255 + offset at most 255 x 255. The texel alone is scale 255
// and offset 0; a texel times the vertex colour has offset 0; a texel
// pulled toward a colour by a factor f has scale f and offset
// colour x (255 - f).
struct cTexelMix {
  uint32_t scale = 0xFFFFFFFF;
  uint32_t offset[4] = {};

  bool ChangesColour() const { return (scale & 0xFFFFFF) != 0xFFFFFF || offset[0] || offset[1] || offset[2]; }
  bool ChangesTexel() const { return ChangesColour() || scale >> 24 != 0xFF || offset[3] != 0; }
};

// 32 bits: A8R8G8B8 texels onto A8R8G8B8 targets, or onto X8R8G8B8 ones
// with opaqueBits 0xFF000000. Each texel is mixed as `mix` says and the
// result blended over the pixel by its alpha.
void ScaleBlendRows32(cRows r, const cTexelMix& mix, uint32_t opaqueBits);

// One colour blended onto a target by a pair of blend factors: each
// channel c of a pixel (0 blue, 1 green, 2 red, 3 alpha) becomes
// min(term + pixel x factor, 255 x 255) / 255, rounded, with term the
// colour's channel times its source factor.
struct cColourBlend {
  uint32_t term[4];
  uint32_t factor[4];

  // True when no sum can pass 255 x 255, as the kernels need (they add in
  // 16-bit lanes).
  bool FitsWithoutClamp() const {
    for (int c = 0; c < 4; ++c)
      if (term[c] + 255 * factor[c] > 255 * 255) return false;
    return true;
  }
};

// 32 bits: a colour that FitsWithoutClamp blended over A8R8G8B8 pixels, or
// X8R8G8B8 ones with opaqueBits 0xFF000000 (set before and after, as that
// format reads and writes them); r.src is not read.
void BlendColourRows32(cRows r, const cColourBlend& blend, uint32_t opaqueBits);

// 16 bits: what a draw blends, as tables made once per draw: for each
// field value of the source (a texel's 5-bit field, or one colour for every
// value), its term (source x its factor), and for each field value of the
// target its term (target x its factor); a 1-5-5-5 target's alpha bit for
// each value of its own. A 1-5-5-5 texel without its alpha bit leaves the
// pixel.
struct cBlendTables16 {
  using u16x32 = uint16_t __attribute__((vector_size(64)));
  u16x32 sourceRed, sourceGreen, sourceBlue;
  u16x32 targetRed, targetGreenLow, targetGreenHigh, targetBlue;  // green: 64 values at 6 bits
  uint16_t alphaBit[2];                                           // 0x8000 or 0, for a target alpha bit of 0 and 1
  bool to565;                                                     // R5G6B5 target, else A1R5G5B5
  bool oneColour;                                                 // no texels: every pixel takes the source terms
};

// Tables for A1R5G5B5 texels mixed as ScaleBlendRows32 does (the alpha's
// offset below 128, so that a texel without its alpha bit stays clear), and
// for one colour blended (that FitsWithoutClamp).
cBlendTables16 ScaledTexelTables16(const cTexelMix& mix, PixelFormat target);
cBlendTables16 ColourTables16(const cColourBlend& blend, PixelFormat target);

// Draws rows with the tables (r.src is not read for one colour).
void BlendRows16(cRows r, const cBlendTables16& tables);

// 16 bits, 5-6-5 or 5-5-5 pixels: each colour field of a source pixel
// replaced through a table of its values (the result already in its
// place), the three results joined (the top bit of 5-5-5 clear) and
// stored. With `keyed`, a source pixel whose bits under `keyMask` equal
// `key` leaves its target pixel as it is.
struct cFieldTables16 {
  using u16x32 = cBlendTables16::u16x32;
  u16x32 red, greenLow, greenHigh, blue;  // green: 64 values at 6 bits
  bool is565;
  bool keyed;
  uint16_t keyMask;
  uint16_t key;
};
void MapFields16(cRows r, const cFieldTables16& tables);

// 16 bits, a keyed copy: each source pixel whose bits under `keyMask`
// differ from `key` is copied (turned from 1-5-5-5 into 5-6-5 with
// `to565`), the others leave their target pixel. A 1-5-5-5 texel without
// its alpha bit is keyMask 0x8000, key 0.
void CopyKeyedRows16(cRows r, uint16_t keyMask, uint16_t key, bool to565);

// 32 bits, a keyed copy: each source pixel whose bits under `keyMask`
// differ from `key` is copied, the others leave their target pixel.
void CopyKeyedRows32(cRows r, uint32_t keyMask, uint32_t key);

// 16 bits: A1R5G5B5 texels averaged with the target field by field,
// rounding down: onto an R5G6B5 target (`to565`) with the texel's green
// doubled into the wider field, else onto an A1R5G5B5 target with the
// alpha bit set. With `keyed`, a texel with neither bit 15 nor bit 13 set
// leaves its target pixel.
void AverageTexelRows16(cRows r, bool to565, bool keyed);

// 32 bits: each colour channel c (0 blue, 1 green, 2 red) of a source pixel
// becomes (term[c] + channel x weight) >> shift, the target's alpha byte
// kept; every term[c] + 255 x weight below 2^16. With `keyed`, a source
// pixel whose three colour bytes equal `key` leaves its target pixel.
struct cWeighedColour32 {
  uint32_t term[3];
  uint32_t weight;
  int shift;
  bool keyed;
  uint32_t key;
};
void WeighRows32(cRows r, const cWeighedColour32& weighed);

// 32 bits: each colour channel c (0 blue, 1 green, 2 red) of a source pixel
// becomes channel x scale + term[c], worked in single precision (the
// product rounded, then the sum) and truncated; each result must be a byte
// (0..255). They are joined under an alpha of 255 as MakeArgb joins them. With `keyed`, a source
// pixel whose alpha byte is 0 leaves its target pixel.
struct cScaledColour32 {
  float scale;
  float term[3];
  bool keyed;
};
void ScaleColourRows32(cRows r, const cScaledColour32& scaled);
