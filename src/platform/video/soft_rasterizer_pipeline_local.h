#pragma once
// The software rasterizer's texture stage and blender, pixel by pixel, and
// its texel reads: the rules every faster path of the rasterizer must give
// the same pixels as. Internal to platform/video.

#include <algorithm>
#include <cstdint>

#include "platform/video/blend_rows.h"
#include "platform/video/pixel_buffer.h"
#include "platform/video/pixel_format.h"
#include "platform/video/soft_rasterizer.h"

namespace SoftRaster {

inline uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

inline uint32_t Combine(DWORD op, uint32_t a, uint32_t b, uint32_t factor) {
  switch (op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return Div255Round(a * b);
    case D3DTOP_ADD: return std::min(a + b, 255u);
    case D3DTOP_SUBTRACT: return a > b ? a - b : 0;
    case D3DTOP_BLENDFACTORALPHA: return Div255Round(a * factor + b * (255 - factor));
    default: return a;
  }
}

// The factor of one channel; `srcChannel` is the source's value of it.
inline uint32_t BlendFactor(DWORD blend, uint32_t srcAlpha, uint32_t srcChannel) {
  switch (blend) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCCOLOR: return srcChannel;
    case D3DBLEND_SRCALPHA: return srcAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - srcAlpha;
    default: return 255;
  }
}

static_assert([] {
  for (uint32_t v = 0; v < 256; ++v)
    if (Div255Round(v * 255) != v) return false;
  return true;
}());

// The texture stage and the blender, for one draw.
class cPixelPipeline {
 public:
  cPixelPipeline(const cRasterState& state, PixelFormat targetFormat)
      : state_(state), format_(targetFormat), bytes_(BytesPerPixel(targetFormat)) {}

  uint32_t Shade(uint32_t texel, uint32_t diffuse) const {
    const cTextureStage& s = state_.stage;
    if (s.colorOp == D3DTOP_DISABLE) return diffuse;
    const uint32_t factor = state_.textureFactor >> 24;
    const uint32_t c1 = Argument(s.colorArg1, texel, diffuse), c2 = Argument(s.colorArg2, texel, diffuse);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= Combine(s.colorOp, Channel(c1, shift), Channel(c2, shift), factor) << shift;
    const uint32_t alpha = s.alphaOp == D3DTOP_DISABLE
                               ? diffuse >> 24
                               : Combine(s.alphaOp, Argument(s.alphaArg1, texel, diffuse) >> 24,
                                         Argument(s.alphaArg2, texel, diffuse) >> 24, factor);
    return out | alpha << 24;
  }

  void Write(uint8_t* p, uint32_t color) const {
    if (state_.alphaBlend) color = Blend(color, PixelToArgb(format_, LoadPixel(p, bytes_)));
    StorePixel(p, bytes_, ArgbToPixel(format_, color));
  }

  // True when the stage mixes each channel of the texel with constants for
  // this vertex colour (the texel alone, times the vertex colour or the
  // texture factor, or pulled toward a constant by the factor's alpha): the
  // mix in `mix`.
  bool TexelMix(uint32_t diffuse, cTexelMix& mix) const {
    const cTextureStage& s = state_.stage;
    cTexelMix colour, alpha;
    if (!MixOf(s.colorOp, s.colorArg1, s.colorArg2, diffuse, colour) ||
        !MixOf(s.alphaOp, s.alphaArg1, s.alphaArg2, diffuse, alpha))
      return false;
    mix.scale = (colour.scale & 0xFFFFFF) | (alpha.scale & 0xFF000000u);
    for (int c = 0; c < 3; ++c) mix.offset[c] = colour.offset[c];
    mix.offset[3] = alpha.offset[3];
    return true;
  }
  // One colour as the blender puts it onto the target: each channel's term
  // and the factor of the target's channel.
  cColourBlend ColourBlendOf(uint32_t color) const {
    cColourBlend blend;
    const uint32_t srcAlpha = color >> 24;
    for (int c = 0; c < 4; ++c) {
      const uint32_t s = Channel(color, 8 * c);
      blend.term[c] = s * BlendFactor(state_.srcBlend, srcAlpha, s);
      blend.factor[c] = BlendFactor(state_.destBlend, srcAlpha, s);
    }
    return blend;
  }
  // True when every pixel takes its texel's colour unchanged and opaque:
  // the colour is the texel (or the texel times white) and the alpha 255
  // whatever the texel (the vertex alpha with the alpha stage off, or the
  // texel's own in a format without alpha), blended, if at all, source
  // alpha over the destination.
  bool OpaqueTexels(uint32_t diffuse, PixelFormat texture) const {
    const cTextureStage& s = state_.stage;
    cTexelMix colour, alpha;
    if (!PlainBlend() || !MixOf(s.colorOp, s.colorArg1, s.colorArg2, diffuse, colour) || colour.ChangesColour())
      return false;
    if (s.alphaOp == D3DTOP_DISABLE) return diffuse >> 24 == 255;
    const bool opaqueFormat = texture == PixelFormat::X8R8G8B8 || texture == PixelFormat::R5G6B5;
    return opaqueFormat && MixOf(s.alphaOp, s.alphaArg1, s.alphaArg2, diffuse, alpha) && alpha.scale >> 24 == 255 &&
           alpha.offset[3] == 0;
  }
  // True when the texture decides the colour or the alpha of a pixel.
  bool ReadsTexture() const {
    const cTextureStage& s = state_.stage;
    return Reads(s.colorOp, s.colorArg1, s.colorArg2) || Reads(s.alphaOp, s.alphaArg1, s.alphaArg2);
  }
  // True when blending is source-alpha over the destination (or off).
  bool PlainBlend() const {
    return !state_.alphaBlend || (state_.srcBlend == D3DBLEND_SRCALPHA && state_.destBlend == D3DBLEND_INVSRCALPHA);
  }
  bool BlendOn() const { return state_.alphaBlend; }
  const cRasterState& State() const { return state_; }
  int Bytes() const { return bytes_; }
  PixelFormat Format() const { return format_; }

 private:
  uint32_t Argument(DWORD arg, uint32_t texel, uint32_t diffuse) const {
    if (arg == D3DTA_TEXTURE) return texel;
    if (arg == D3DTA_TFACTOR) return state_.textureFactor;
    return diffuse;  // D3DTA_DIFFUSE, and D3DTA_CURRENT at the first stage
  }

  static bool Reads(DWORD op, DWORD arg1, DWORD arg2) {
    if (op == D3DTOP_DISABLE) return false;
    if (op == D3DTOP_SELECTARG1) return arg1 == D3DTA_TEXTURE;
    if (op == D3DTOP_SELECTARG2) return arg2 == D3DTA_TEXTURE;
    return arg1 == D3DTA_TEXTURE || arg2 == D3DTA_TEXTURE;
  }

  // Selecting the texel scales it by 255 (x 255 / 255 rounds back to x);
  // pulling it toward a constant by the factor f scales it by f (or 255 - f)
  // and adds the constant times 255 - f (or f).
  bool MixOf(DWORD op, DWORD arg1, DWORD arg2, uint32_t diffuse, cTexelMix& mix) const {
    if ((op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE) || (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_TEXTURE)) {
      mix = cTexelMix{};
      return true;
    }
    if ((op != D3DTOP_MODULATE && op != D3DTOP_BLENDFACTORALPHA) || (arg1 == D3DTA_TEXTURE) == (arg2 == D3DTA_TEXTURE))
      return false;
    const uint32_t constant = Argument(arg1 == D3DTA_TEXTURE ? arg2 : arg1, 0, diffuse);
    mix = cTexelMix{};
    if (op == D3DTOP_MODULATE) {
      mix.scale = constant;
      return true;
    }
    const uint32_t factor = state_.textureFactor >> 24;
    const uint32_t texelWeight = arg1 == D3DTA_TEXTURE ? factor : 255 - factor;
    mix.scale = texelWeight * 0x01010101u;
    for (int c = 0; c < 4; ++c) mix.offset[c] = Channel(constant, 8 * c) * (255 - texelWeight);
    return true;
  }

  uint32_t Blend(uint32_t src, uint32_t dst) const {
    const uint32_t srcAlpha = src >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t s = Channel(src, shift);
      const uint32_t fs = BlendFactor(state_.srcBlend, srcAlpha, s), fd = BlendFactor(state_.destBlend, srcAlpha, s);
      out |= Div255Round(std::min(s * fs + Channel(dst, shift) * fd, 65025u)) << shift;
    }
    return out;
  }

  const cRasterState& state_;
  PixelFormat format_;
  int bytes_;
};

// What a texture argument reads without a texture: opaque black.
constexpr uint32_t kAbsentTexel = 0xFF000000u;

class cTexelFetch {
 public:
  explicit cTexelFetch(const cPixelBuffer* texture)
      : texture_(texture),
        table_(texture != nullptr && texture->BytesPerPixel() == 2 ? ArgbTable16(texture->Format()) : nullptr) {}

  int Width() const { return texture_ != nullptr ? texture_->Width() : 1; }
  int Height() const { return texture_ != nullptr ? texture_->Height() : 1; }
  const uint8_t* Row(int y) const { return texture_ != nullptr ? texture_->Row(y) : nullptr; }
  uint32_t At(const uint8_t* row, int x) const {
    if (texture_ == nullptr) return kAbsentTexel;
    if (table_ != nullptr) return table_[LoadPixel(row + 2 * x, 2)];
    return PixelToArgb(texture_->Format(), LoadPixel(row + 4 * x, 4));
  }

 private:
  const cPixelBuffer* texture_;
  const uint32_t* table_;
};

}  // namespace SoftRaster
