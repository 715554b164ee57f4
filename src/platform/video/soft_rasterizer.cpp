#include "platform/video/soft_rasterizer.h"

#include "platform/video/blend_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <immintrin.h>
#include <utility>
#include <vector>

#include "platform/simd_clones.h"

namespace {

constexpr double kSubPixels = 256.0;
constexpr double kGuardBand = 1 << 20;

// A vertex position in 1/256 pixel.
struct cFixedPoint {
  int64_t x = 0;
  int64_t y = 0;
};

// v rounded to the nearest integer, halves away from zero (as llround), for
// |v| < 2^52, without a call into the maths library.
int64_t RoundHalfAway(double v) {
  const auto t = static_cast<int64_t>(v);
  const double fraction = v - static_cast<double>(t);  // exact
  return fraction >= 0.5 ? t + 1 : fraction <= -0.5 ? t - 1 : t;
}

bool Snap(const cTLVertex& v, cFixedPoint& out) {
  // Also false for infinities and NaN.
  if (!(std::fabs(v.x) <= kGuardBand) || !(std::fabs(v.y) <= kGuardBand)) return false;
  out.x = RoundHalfAway(static_cast<double>(v.x) * kSubPixels);
  out.y = RoundHalfAway(static_cast<double>(v.y) * kSubPixels);
  return true;
}

// The four corners of a quad for the rectangle path, snapped as Snap snaps
// each one but four co-ordinates to a vector: every blit comes this way, and
// one corner after another was a tenth of a small blit's time. Inside the
// guard band a co-ordinate times 256 is below 2^28 in size: exact in a
// float, its truncation exact in an int32 lane and its fraction exact, so
// that the float arithmetic rounds as Snap's does.
bool SnapQuad(const cTLVertex* v, cFixedPoint* out) {
  const auto load = [](const cTLVertex& a, const cTLVertex& b) { return _mm_setr_ps(a.x, a.y, b.x, b.y); };
  const __m128 front = load(v[0], v[1]), back = load(v[2], v[3]);
  const __m128 sign = _mm_set1_ps(-0.0f), band = _mm_set1_ps(static_cast<float>(kGuardBand));
  // Also false for infinities and NaN.
  const __m128 usable =
      _mm_and_ps(_mm_cmple_ps(_mm_andnot_ps(sign, front), band), _mm_cmple_ps(_mm_andnot_ps(sign, back), band));
  if (_mm_movemask_ps(usable) != 0xF) return false;
  const auto snap = [](__m128 corners, cFixedPoint* pair) {
    const __m128 half = _mm_set1_ps(0.5f), scaled = _mm_mul_ps(corners, _mm_set1_ps(kSubPixels));
    const __m128i whole = _mm_cvttps_epi32(scaled);
    const __m128 fraction = _mm_sub_ps(scaled, _mm_cvtepi32_ps(whole));
    // The comparisons' masks are -1 where they hold.
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(fraction, half));
    const __m128i down = _mm_castps_si128(_mm_cmple_ps(fraction, _mm_sub_ps(_mm_setzero_ps(), half)));
    const __m128i rounded = _mm_add_epi32(_mm_sub_epi32(whole, up), down);
    const __m128i signs = _mm_srai_epi32(rounded, 31);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pair[0]), _mm_unpacklo_epi32(rounded, signs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pair[1]), _mm_unpackhi_epi32(rounded, signs));
  };
  snap(front, &out[0]);
  snap(back, &out[2]);
  return true;
}

int64_t CeilDiv256(int64_t v) { return -((-v) >> 8); }

int64_t Orient(const cFixedPoint& a, const cFixedPoint& b, const cFixedPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// An edge a -> b of a triangle of positive orientation is a top edge
// (horizontal, the triangle below it) or a left edge (going up).
bool IsTopLeft(const cFixedPoint& a, const cFixedPoint& b) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  return (dy == 0 && dx > 0) || dy < 0;
}

// floor(v) for |v| < 2^62, without a call into the maths library.
int64_t FloorToInt(double v) {
  const auto t = static_cast<int64_t>(v);
  return static_cast<double>(t) > v ? t - 1 : t;
}

// The texel a texture co-ordinate (already multiplied by the texture's
// size) falls on, not yet wrapped; false for co-ordinates far off the
// texture (and NaN).
bool UnwrappedTexel(double scaled, int64_t& texel) {
  if (!(std::fabs(scaled) <= 1e12)) return false;
  texel = FloorToInt(scaled * kSubPixels + 0.5) >> 8;
  return true;
}

// The texel a texture co-ordinate (already multiplied by the texture's size)
// samples, wrapped into 0..size - 1.
int TexelIndex(double scaled, int size) {
  int64_t texel;
  if (!UnwrappedTexel(scaled, texel)) return 0;
  if (texel >= 0 && texel < size) return static_cast<int>(texel);
  const int64_t index = texel % size;
  return static_cast<int>(index < 0 ? index + size : index);
}

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

uint32_t Combine(DWORD op, uint32_t a, uint32_t b, uint32_t factor) {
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
uint32_t BlendFactor(DWORD blend, uint32_t srcAlpha, uint32_t srcChannel) {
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

uint32_t InterpolateColor(const cTLVertex& a, const cTLVertex& b, const cTLVertex& c, double wa, double wb,
                          double wc) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double v = wa * Channel(a.diffuse, shift) + wb * Channel(b.diffuse, shift) + wc * Channel(c.diffuse, shift);
    out |= static_cast<uint32_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)) << shift;
  }
  return out;
}

// A strip of four vertices left-top, left-bottom, right-top, right-bottom
// (or mirrored) whose texture co-ordinates follow the axes and whose
// vertices share one colour.
bool IsAxisAlignedQuad(const cTLVertex* v, const cFixedPoint* p) {
  return p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[2].y && p[1].y == p[3].y && v[0].u == v[1].u &&
         v[2].u == v[3].u && v[0].v == v[2].v && v[1].v == v[3].v && v[0].diffuse == v[1].diffuse &&
         v[0].diffuse == v[2].diffuse && v[0].diffuse == v[3].diffuse;
}

// The sub-texel position (x 256, plus the rounding half) that the sampling of
// a quad side computes for a pixel `offset` 1/256 pixel from the side's first edge.
double SamplePosition(double t0, double offset, double slope, int size) {
  return (t0 + offset * slope) * size * kSubPixels + 0.5;
}

// The texels of n pixels of a quad side, as TexelIndex computes them, when
// every pixel samples inside the texture: a co-ordinate x in 1/256 texel
// (plus a half) floors to a texel inside when 0 <= x < size x 256, and
// there truncation is the floor. False when a pixel samples outside (or
// NaN), which the wrapping loop then handles. `consecutive` tells whether
// each pixel's texel follows the last one's. Selects only, so that the
// loops vectorise.
KORVANE_SIMD_CLONES bool SampleInside(int* out, int n, double t0, double firstOffset, double slope, int size,
                                      bool& consecutive) {
  const double limit = size * kSubPixels;
  constexpr double kOutside = -kSubPixels;  // texel -1
  for (int k = 0; k < n; ++k) {
    const double x = SamplePosition(t0, firstOffset + 256.0 * k, slope, size);
    out[k] = static_cast<int>(x >= 0.0 && x < limit ? x : kOutside) >> 8;
  }
  int least = 0, strays = 0;
  for (int k = 0; k < n; ++k) {
    least = std::min(least, out[k]);
    strays |= out[k] - k - out[0];
  }
  consecutive = strays == 0;
  return least >= 0;
}

// Source texel of every covered column (or row) first..end - 1 of a quad
// side from edge e0 with co-ordinate t0 to edge e1 with t1 (edges in 1/256
// pixel); true when each texel follows the last one's.
bool SampleAxis(std::vector<int>& out, int64_t first, int64_t end, int64_t e0, int64_t e1, double t0, double t1,
                int size) {
  const auto n = static_cast<int>(end - first);
  out.resize(static_cast<size_t>(n));
  const double slope = (t1 - t0) / static_cast<double>(e1 - e0);
  const auto firstOffset = static_cast<double>(first * 256 - e0);
  bool consecutive = false;
  if (SampleInside(out.data(), n, t0, firstOffset, slope, size, consecutive)) return consecutive;
  for (int k = 0; k < n; ++k)
    out[static_cast<size_t>(k)] = TexelIndex((t0 + (firstOffset + 256.0 * k) * slope) * size, size);
  for (size_t k = 1; k < out.size(); ++k)
    if (out[k] != out[k - 1] + 1) return false;
  return true;
}

// True when the covered columns (or rows) first..end - 1 of a quad side sample
// one texel after another, forward, all inside the texture, as SampleAxis
// finds them; the first one's texel in `firstTexel`. Unscaled blits take
// this way and skip sampling each pixel.
//
// Why the texels are SampleAxis's: its positions are an affine function of
// the pixel, computed with a rounding error far below 1/256 texel for the
// co-ordinates and sizes accepted here. When the first and the last pixel
// sample at least 2/256 texel inside texels n - 1 apart, the distance of
// every pixel's position from the start of "its" texel (first texel plus
// the pixel's index) is affine too, lies between those of the two ends,
// and so stays inside that texel. Stretched, squeezed, mirrored and flipped
// sides fail the test of the last pixel. Inlined and without branches, so
// that the arithmetic of a quad's two sides overlaps.
__attribute__((always_inline)) inline bool RunsOnUnscaled(int64_t first, int64_t end, int64_t e0, int64_t e1,
                                                          double t0, double t1, int size, int& firstTexel) {
  constexpr double kLargest = 65536.0;
  constexpr int kMargin = 2;
  const bool usable = (e0 != e1) & (size <= kLargest) & (std::fabs(t0) <= kLargest) & (std::fabs(t1) <= kLargest);
  // SamplePosition's arithmetic in another order, whose steps overlap more:
  // the two differ by rounding errors far below the margin.
  const double limit = size * kSubPixels;
  const double step = (t1 - t0) * limit / static_cast<double>(usable ? e1 - e0 : 1), start = t0 * limit + 0.5;
  const auto firstOffset = static_cast<double>(first * 256 - e0);
  const double head = start + firstOffset * step;
  const double tail = start + (firstOffset + 256.0 * static_cast<double>(end - 1 - first)) * step;
  const bool inside = usable & (head >= 0.0) & (head < limit) & (tail >= 0.0) & (tail < limit);
  // Positions inside the texture are below 2^31: truncation is the floor,
  // its low eight bits the whole 1/256 texels of the position within its
  // texel, so that a position with them in 2..253 lies 2/256 texel inside.
  const int headFloor = static_cast<int>(inside ? head : 0.0), tailFloor = static_cast<int>(inside ? tail : 0.0);
  const auto nearCentre = [](int position) {
    const int within = position & 0xFF;
    return (within >= kMargin) & (within < 256 - kMargin);
  };
  firstTexel = headFloor >> 8;
  return inside & nearCentre(headFloor) & nearCentre(tailFloor) & ((tailFloor >> 8) - firstTexel == end - 1 - first);
}

// ---- rows of texels that the stage hands on unchanged ----
//
// With source-alpha blending an opaque texel replaces the pixel, a
// transparent one leaves it and any other is blended; without blending every
// texel replaces its pixel. The kernels below take a row of texels in the
// texture's format, do the opaque and transparent ones branch-free so that
// the compiler vectorises them (for wider vector units too, chosen when the
// program starts), and leave texels of partial alpha to the blender.

// How such a row reaches the target; texels scaled by a constant and
// blended go to the kernels of blend_rows.h.
enum class eTexelRow {
  PerPixel, Blend32, Copy32, Blend1555, Copy1555, Blend1555To565, Copy1555To565, ScaleBlend32, ScaleBlend16,
  CopyOpaque32, Copy565
};

// A draw's kernel; the tables, large, are written only for the kernel that
// reads them, and jobs are filled in place rather than copied.
struct cTexelRowJob {
  eTexelRow kind = eTexelRow::PerPixel;
  cTexelMix mix{};        // ScaleBlend32
  cBlendTables16 tables;  // ScaleBlend16
};

// The kernel for texels that the stage mixes as `mix` says, into `job`.
void TexelRowJob(PixelFormat texture, PixelFormat target, bool blend, const cTexelMix& mix, cTexelRowJob& job) {
  job.kind = eTexelRow::PerPixel;
  const bool to32 = texture == PixelFormat::A8R8G8B8 &&
                    (target == PixelFormat::X8R8G8B8 || target == PixelFormat::A8R8G8B8);
  const bool to16 = texture == PixelFormat::A1R5G5B5 &&
                    (target == PixelFormat::A1R5G5B5 || target == PixelFormat::R5G6B5);
  if (mix.ChangesTexel()) {
    // Only a blend mixes: without one the per-pixel path draws.
    if (blend && to32) job.kind = eTexelRow::ScaleBlend32;
    // A texel without its alpha bit must stay clear.
    if (blend && to16 && mix.offset[3] < 128)
      job.kind = eTexelRow::ScaleBlend16, job.tables = ScaledTexelTables16(mix, target);
    job.mix = mix;
    return;
  }
  if (to32) job.kind = blend ? eTexelRow::Blend32 : eTexelRow::Copy32;
  if (to16 && target == PixelFormat::A1R5G5B5) job.kind = blend ? eTexelRow::Blend1555 : eTexelRow::Copy1555;
  if (to16 && target == PixelFormat::R5G6B5) job.kind = blend ? eTexelRow::Blend1555To565 : eTexelRow::Copy1555To565;
}

// The kernel for texels copied unchanged and opaque (see OpaqueTexels).
eTexelRow OpaqueRowKind(PixelFormat texture, PixelFormat target) {
  const auto is32 = [](PixelFormat f) { return f == PixelFormat::X8R8G8B8 || f == PixelFormat::A8R8G8B8; };
  if (is32(texture) && is32(target)) return eTexelRow::CopyOpaque32;
  if (target == PixelFormat::R5G6B5 && texture == PixelFormat::R5G6B5) return eTexelRow::Copy565;
  if (target == PixelFormat::R5G6B5 && texture == PixelFormat::A1R5G5B5) return eTexelRow::Copy1555To565;
  return eTexelRow::PerPixel;
}

// Into `job`: the kernel for the texels of one draw whose vertices share
// `diffuse`, or the per-pixel path when none fits.
void MakeRowJob(PixelFormat texture, PixelFormat target, const cPixelPipeline& pipeline, uint32_t diffuse,
                cTexelRowJob& job) {
  cTexelMix mix;
  if (pipeline.PlainBlend() && pipeline.TexelMix(diffuse, mix)) {
    TexelRowJob(texture, target, pipeline.BlendOn(), mix, job);
    if (job.kind != eTexelRow::PerPixel) return;
  }
  job.kind = pipeline.OpaqueTexels(diffuse, texture) ? OpaqueRowKind(texture, target) : eTexelRow::PerPixel;
}

// The last row job made on this thread and everything it was made from.
struct cMadeRowJob {
  bool made = false;
  cRasterState state;
  PixelFormat texture = PixelFormat::A8R8G8B8, target = PixelFormat::A8R8G8B8;
  uint32_t diffuse = 0;
  cTexelRowJob job;
};

// MakeRowJob's job, made again only when the states, the formats or the
// vertex colour differ from the last draw's: a run of draws with the same
// states (sprites, tiles) chooses its kernel, and builds a 16-bit draw's
// tables, once. Valid until the next call on this thread.
const cTexelRowJob& RowJobFor(PixelFormat texture, PixelFormat target, const cPixelPipeline& pipeline,
                              uint32_t diffuse) {
  thread_local cMadeRowJob last;
  if (!last.made || last.state != pipeline.State() || last.texture != texture || last.target != target ||
      last.diffuse != diffuse) {
    last.made = true;
    last.state = pipeline.State();
    last.texture = texture;
    last.target = target;
    last.diffuse = diffuse;
    MakeRowJob(texture, target, pipeline, diffuse, last.job);
  }
  return last.job;
}

// Eight 32-bit or sixteen 16-bit pixels at once. Vectors are copied in and
// out with memcpy, so pixels need no alignment, and are handed to helpers
// by reference only.
using u32x8 = uint32_t __attribute__((vector_size(32)));
using u16x16 = uint16_t __attribute__((vector_size(32)));

// Calls vector(out, src) for each whole vector's worth of pixels of each
// row, and pixel(out, src) for the pixels left at a row's end.
template <size_t kBytes, typename Vector, typename Pixel>
__attribute__((always_inline)) inline void ForEachPixel(const cRows& r, Vector vector, Pixel pixel) {
  constexpr size_t kLanes = 32 / kBytes;
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    size_t i = 0;
#pragma GCC unroll 4
    for (; i + kLanes <= r.width; i += kLanes) vector(out + kBytes * i, src + kBytes * i);
    for (; i < r.width; ++i) pixel(out + kBytes * i, src + kBytes * i);
  }
}

// Opaque texels replace, transparent ones leave; true when a texel of
// partial alpha was met (left for the blender). (alpha + 1) & 0xFE is 0 for
// alpha 0 and 255 only.
KORVANE_SIMD_CLONES bool BlendRowsSelect32(const cRows r) {
  u32x8 partial{};
  uint32_t partialAtEnds = 0;
  ForEachPixel<4>(
      r,
      [&](uint8_t* out, const uint8_t* src) {
        u32x8 s, d;
        std::memcpy(&s, src, sizeof s);
        std::memcpy(&d, out, sizeof d);
        const u32x8 alpha = s >> 24, take = reinterpret_cast<u32x8>(alpha == 255);
        d = (s & take) | (d & ~take);
        std::memcpy(out, &d, sizeof d);
        partial |= (alpha + 1) & 0xFE;
      },
      [&](uint8_t* out, const uint8_t* src) {
        const uint32_t s = LoadPixel(src, 4), alpha = s >> 24;
        if (alpha == 255) StorePixel(out, 4, s);
        partialAtEnds |= (alpha + 1) & 0xFE;
      });
  for (int lane = 0; lane < 8; ++lane) partialAtEnds |= partial[lane];
  return partialAtEnds != 0;
}

// Where the processor stores chosen lanes, only the opaque texels are
// stored and the target is never loaded; each row's last part goes through
// masked loads and stores, which do not touch the bytes past the row (the
// lanes not loaded read as 0, a transparent texel). Texels of partial alpha
// are found as BlendRowsSelect32 finds them, from alpha + 1 added into each
// lane's top byte and ORed over the rows: its bits 1..7 stay clear for
// alphas 255 and 0 alone. (Moving each vector's lanes of partial alpha
// into a general register made the kernel half as slow again.)
KORVANE_TARGET_AVX512 inline void StoreOpaque32(uint8_t* out, __m512i s, __mmask16 lanes, __m512i& alphasPlusOne) {
  const __m512i alphaBits = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  const __mmask16 opaque = _mm512_mask_cmpeq_epi32_mask(lanes, _mm512_and_si512(s, alphaBits), alphaBits);
  _mm512_mask_storeu_epi32(out, opaque, s);
  alphasPlusOne = _mm512_or_si512(alphasPlusOne, _mm512_add_epi32(s, _mm512_set1_epi32(0x01000000)));
}

KORVANE_TARGET_AVX512 bool BlendRowsMasked32(const cRows r) {
  __m512i alphasPlusOne = _mm512_setzero_si512();
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    size_t i = 0;
    for (; i + 16 <= r.width; i += 16)
      StoreOpaque32(out + 4 * i, _mm512_loadu_si512(src + 4 * i), 0xFFFF, alphasPlusOne);
    if (i == r.width) continue;
    const auto rest = static_cast<__mmask16>(_bzhi_u32(~0u, static_cast<unsigned>(r.width - i)));
    StoreOpaque32(out + 4 * i, _mm512_maskz_loadu_epi32(rest, src + 4 * i), rest, alphasPlusOne);
  }
  return _mm512_test_epi32_mask(alphasPlusOne, _mm512_set1_epi32(static_cast<int>(0xFE000000u))) != 0;
}

bool BlendRows32(const cRows& r) { return KorvaneRunsAvx512() ? BlendRowsMasked32(r) : BlendRowsSelect32(r); }

KORVANE_SIMD_CLONES void CopyRows32(const cRows r, uint32_t opaqueBits) {
  ForEachPixel<4>(
      r,
      [&](uint8_t* out, const uint8_t* src) {
        u32x8 s;
        std::memcpy(&s, src, sizeof s);
        s |= opaqueBits;
        std::memcpy(out, &s, sizeof s);
      },
      [&](uint8_t* out, const uint8_t* src) { StorePixel(out, 4, LoadPixel(src, 4) | opaqueBits); });
}

KORVANE_SIMD_CLONES void CopyRows1555To565(const cRows r) {
  ForEachPixel<2>(
      r,
      [](uint8_t* out, const uint8_t* src) {
        u16x16 s;
        std::memcpy(&s, src, sizeof s);
        To565(s);
        std::memcpy(out, &s, sizeof s);
      },
      [](uint8_t* out, const uint8_t* src) {
        uint16_t s = static_cast<uint16_t>(LoadPixel(src, 2));
        To565(s);
        StorePixel(out, 2, s);
      });
}

// Texels of partial alpha, which the 32-bit kernel leaves, blended.
void BlendPartialTexels(const cRows& r, const cPixelPipeline& pipeline) {
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    for (size_t i = 0; i < r.width; ++i) {
      const uint32_t s = LoadPixel(src + 4 * i, 4), alpha = s >> 24;
      if (alpha != 0 && alpha != 255) pipeline.Write(out + 4 * i, s);
    }
  }
}

void DrawTexelRows(const cTexelRowJob& job, const cRows& r, const cPixelPipeline& pipeline) {
  const uint32_t opaqueBits = pipeline.Format() == PixelFormat::X8R8G8B8 ? 0xFF000000u : 0u;
  switch (job.kind) {
    case eTexelRow::Blend32:
      if (BlendRows32(r)) BlendPartialTexels(r, pipeline);
      return;
    case eTexelRow::Copy32: CopyRows32(r, opaqueBits); return;
    case eTexelRow::Blend1555: CopyKeyedRows16(r, 0x8000, 0, false); return;
    case eTexelRow::CopyOpaque32: CopyRows32(r, 0xFF000000u); return;
    case eTexelRow::Copy1555:
    case eTexelRow::Copy565:
      for (size_t y = 0; y < r.count; ++y)
        std::memmove(r.out + static_cast<ptrdiff_t>(y) * r.outPitch, r.src + static_cast<ptrdiff_t>(y) * r.srcPitch,
                     2 * r.width);
      return;
    case eTexelRow::Blend1555To565: CopyKeyedRows16(r, 0x8000, 0, true); return;
    case eTexelRow::Copy1555To565: CopyRows1555To565(r); return;
    case eTexelRow::ScaleBlend32: ScaleBlendRows32(r, job.mix, opaqueBits); return;
    case eTexelRow::ScaleBlend16: BlendRows16(r, job.tables); return;
    case eTexelRow::PerPixel: return;
  }
}

// The covered part of a rectangle and the texel column and row of each of
// its pixels, and whether each column's (row's) texel follows the last.
struct cQuadSpan {
  int64_t left, right, top, bottom;
  const std::vector<int>* columns;
  const std::vector<int>* rows;
  bool consecutiveColumns, consecutiveRows;
};

// A rectangle of texels the stage hands on unchanged or scales: runs of
// consecutive texture rows go to a kernel at once; rows whose texels are
// not consecutive (stretched or mirrored) are gathered first.
void DrawTexelRect(cPixelBuffer& target, const cPixelBuffer& texture, const cPixelPipeline& pipeline,
                   const cTexelRowJob& job, const cQuadSpan& span) {
  const std::vector<int>& rows = *span.rows;
  const std::vector<int>& columns = *span.columns;
  const auto texelBytes = static_cast<size_t>(texture.BytesPerPixel());
  const bool consecutive = span.consecutiveColumns;
  thread_local std::vector<uint8_t> gathered;
  int gatheredRow = -1;
  for (size_t y = 0; y < rows.size();) {
    size_t count = 1;
    if (consecutive && span.consecutiveRows)
      count = rows.size();
    else if (consecutive)
      while (y + count < rows.size() && rows[y + count] == rows[y] + static_cast<int>(count)) ++count;
    const uint8_t* src = texture.Row(rows[y]) + static_cast<size_t>(columns.front()) * texelBytes;
    if (!consecutive) {
      if (rows[y] != gatheredRow) {
        gathered.resize(columns.size() * texelBytes);
        GatherPixels(gathered.data(), texture.Row(rows[y]), columns.data(), columns.size(), texture.BytesPerPixel());
        gatheredRow = rows[y];
      }
      src = gathered.data();
    }
    const cRows run{target.Row(static_cast<int>(span.top + static_cast<int64_t>(y))) + span.left * pipeline.Bytes(),
                    target.Pitch(), src, texture.Pitch(), columns.size(), count};
    DrawTexelRows(job, run, pipeline);
    y += count;
  }
}

// With one vertex colour the texture stage works channel by channel: each
// channel of a shaded texel depends on the same channel of the texel alone
// (the other arguments are constants). Shading the 256 grey texels gives
// the four channel maps at once, which then stand for the stage.
struct cChannelMaps {
  std::array<uint8_t, 256> a, r, g, b;

  cChannelMaps(const cPixelPipeline& pipeline, uint32_t diffuse) {
    for (uint32_t v = 0; v < 256; ++v) {
      const uint32_t shaded = pipeline.Shade(v * 0x01010101u, diffuse);
      a[v] = static_cast<uint8_t>(shaded >> 24);
      r[v] = static_cast<uint8_t>(shaded >> 16);
      g[v] = static_cast<uint8_t>(shaded >> 8);
      b[v] = static_cast<uint8_t>(shaded);
    }
  }
  uint32_t Shade(uint32_t texel) const {
    return MakeArgb(a[texel >> 24], r[(texel >> 16) & 0xFF], g[(texel >> 8) & 0xFF], b[texel & 0xFF]);
  }
};

// Quads of at least this many pixels shade through channel maps (building
// them costs 256 shadings).
constexpr size_t kChannelMapMinPixels = 1024;

// A rectangle of texels that no row kernel takes, shaded through channel
// maps. With source-alpha blending an opaque colour replaces the pixel and
// a transparent one leaves it, as in the row kernels.
void DrawMappedRect(cPixelBuffer& target, const cTexelFetch& texels, const cPixelPipeline& pipeline,
                    uint32_t diffuse, const cQuadSpan& span) {
  const cChannelMaps maps(pipeline, diffuse);
  const std::vector<int>& rows = *span.rows;
  const std::vector<int>& columns = *span.columns;
  const int bytes = pipeline.Bytes();
  const PixelFormat format = pipeline.Format();
  const bool plain = pipeline.PlainBlend(), blend = pipeline.BlendOn();
  for (size_t y = 0; y < rows.size(); ++y) {
    const uint8_t* srcRow = texels.Row(rows[y]);
    uint8_t* out = target.Row(static_cast<int>(span.top + static_cast<int64_t>(y))) + span.left * bytes;
    for (size_t k = 0; k < columns.size(); ++k, out += bytes) {
      const uint32_t colour = maps.Shade(texels.At(srcRow, columns[k])), alpha = colour >> 24;
      if (!blend || (plain && alpha == 255))
        StorePixel(out, bytes, ArgbToPixel(format, colour));
      else if (!plain || alpha != 0)
        pipeline.Write(out, colour);
    }
  }
}

// A rectangle whose colour does not depend on the texture (fills, fades):
// every pixel gets the same colour.
void DrawColourRect(cPixelBuffer& target, const cPixelPipeline& pipeline, uint32_t color, const cQuadSpan& span) {
  const RECT rect{static_cast<int32_t>(span.left), static_cast<int32_t>(span.top), static_cast<int32_t>(span.right),
                  static_cast<int32_t>(span.bottom)};
  const uint32_t alpha = color >> 24;
  if (!pipeline.BlendOn() || (pipeline.PlainBlend() && alpha == 255)) {
    target.Fill(rect, ArgbToPixel(target.Format(), color));
    return;
  }
  if (pipeline.PlainBlend() && alpha == 0) return;
  const PixelFormat format = target.Format();
  const cColourBlend blend = pipeline.ColourBlendOf(color);
  const cRows rows{target.Row(rect.top) + span.left * pipeline.Bytes(), target.Pitch(), nullptr, 0,
                   static_cast<size_t>(span.right - span.left), static_cast<size_t>(span.bottom - span.top)};
  if (blend.FitsWithoutClamp() && (format == PixelFormat::X8R8G8B8 || format == PixelFormat::A8R8G8B8)) {
    BlendColourRows32(rows, blend, format == PixelFormat::X8R8G8B8 ? 0xFF000000u : 0u);
    return;
  }
  if (blend.FitsWithoutClamp() && (format == PixelFormat::R5G6B5 || format == PixelFormat::A1R5G5B5)) {
    BlendRows16(rows, ColourTables16(blend, format));
    return;
  }
  const int bytes = pipeline.Bytes();
  for (int64_t y = span.top; y < span.bottom; ++y) {
    uint8_t* out = target.Row(static_cast<int>(y)) + span.left * bytes;
    for (int64_t x = span.left; x < span.right; ++x, out += bytes) pipeline.Write(out, color);
  }
}

// ---- triangles ----

// floor(a / b) and ceil(a / b) for b > 0.
int64_t FloorDivide(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return a % b != 0 && a < 0 ? q - 1 : q;
}
int64_t CeilDivide(int64_t a, int64_t b) { return -FloorDivide(-a, b); }

// One edge of a triangle along a row: its edge function at the row's first
// pixel, its change per pixel to the right, and the least value that
// covers a pixel (0 on a top or left edge, else 1), all exact integers.
struct cEdgeWalk {
  int64_t value, step, least;

  // Narrows [first, last] (pixels right of the row's first) to those this
  // edge covers.
  void Narrow(int64_t& first, int64_t& last) const {
    if (step > 0)
      first = std::max(first, CeilDivide(least - value, step));
    else if (step < 0)
      last = std::min(last, FloorDivide(value - least, -step));
    else if (value < least)
      last = first - 1;
  }
};

// What the texels of a triangle's row are sampled from: the edge functions
// at the row's first covered pixel and their steps to the right, as exact
// integers held in doubles (see RowSampler), and the vertices' texture
// co-ordinates.
struct cRowSampler {
  double edge[3], step[3];
  double invArea;
  double u[3], v[3];
  double width, height;  // the texture's size in texels
};

// The texel column and row of each of n pixels of a triangle's row, as
// DrawTriangle computes them pixel by pixel, many pixels at once; false
// when a pixel samples outside the texture (or far off it), which the
// wrapping per-pixel path then handles. The edge values are exact in
// doubles. A co-ordinate x in 1/256 texel (plus a half) floors to a texel
// inside when 0 <= x < size x 256, and there truncation is the floor; the
// loop has selects only, so that it vectorises.
KORVANE_SIMD_CLONES bool SampleTriangleRow(int* __restrict columns, int* __restrict rows, int n,
                                           const cRowSampler& s) {
  const double columnLimit = s.width * kSubPixels, rowLimit = s.height * kSubPixels;
  constexpr double kOutside = -kSubPixels;  // texel -1
  for (int k = 0; k < n; ++k) {
    const double kd = k;
    const double wa = (s.edge[0] + kd * s.step[0]) * s.invArea, wb = (s.edge[1] + kd * s.step[1]) * s.invArea,
                 wc = (s.edge[2] + kd * s.step[2]) * s.invArea;
    const double u = wa * s.u[0] + wb * s.u[1] + wc * s.u[2], v = wa * s.v[0] + wb * s.v[1] + wc * s.v[2];
    const double column = u * s.width * kSubPixels + 0.5, row = v * s.height * kSubPixels + 0.5;
    columns[k] = static_cast<int>(column >= 0.0 && column < columnLimit ? column : kOutside) >> 8;
    rows[k] = static_cast<int>(row >= 0.0 && row < rowLimit ? row : kOutside) >> 8;
  }
  int least = 0;
  for (int k = 0; k < n; ++k) least = std::min(least, std::min(columns[k], rows[k]));
  return least >= 0;
}

// True when first + k x step stays below 2^52 in size for k < n, so that
// doubles hold every value exactly.
bool ExactInDoubles(int64_t first, int64_t step, int64_t n) {
  constexpr int64_t kLimit = int64_t{1} << 52;
  const auto small = [](int64_t v) { return v > -kLimit && v < kLimit; };
  return small(first) && small(step) && (n < 2 || (small(step * (n - 1)) && small(first + step * (n - 1))));
}

constexpr cTexelRowJob kPerPixel{};

// The kernel a triangle's rows of texels can take: only when every vertex
// has the one colour the stage scales the texels by.
const cTexelRowJob& TriangleRowJob(const cPixelBuffer& target, const cPixelBuffer* texture,
                                   const cPixelPipeline& pipeline, const cTLVertex& a, const cTLVertex& b,
                                   const cTLVertex& c) {
  if (texture == nullptr || a.diffuse != b.diffuse || a.diffuse != c.diffuse || !pipeline.ReadsTexture())
    return kPerPixel;
  return RowJobFor(texture->Format(), target.Format(), pipeline, a.diffuse);
}

// Pixels whose centres lie inside the triangle, row by row: each row's
// covered span is solved from the three edge functions, and along it the
// edge functions (hence the barycentric weights) advance by exact steps.
// Texels of a span go to a row kernel when the triangle has one and
// rowKernels allows it; otherwise each pixel is shaded and written.
void DrawTriangle(cPixelBuffer& target, const cPixelBuffer* texture, const cTexelFetch& texels,
                  const cPixelPipeline& pipeline, const cRasterState& state, bool rowKernels, const cTLVertex* a,
                  const cTLVertex* b, const cTLVertex* c) {
  cFixedPoint pa, pb, pc;
  if (!Snap(*a, pa) || !Snap(*b, pb) || !Snap(*c, pc)) return;
  int64_t area = Orient(pa, pb, pc);
  if (area == 0) return;
  // With y pointing down, a positive orientation is clockwise on screen.
  if ((state.cullMode == D3DCULL_CCW && area < 0) || (state.cullMode == D3DCULL_CW && area > 0)) return;
  if (area < 0) {
    std::swap(b, c);
    std::swap(pb, pc);
    area = -area;
  }
  const int64_t minX = std::max<int64_t>(CeilDiv256(std::min({pa.x, pb.x, pc.x})), 0);
  const int64_t maxX = std::min<int64_t>(std::max({pa.x, pb.x, pc.x}) >> 8, target.Width() - 1);
  const int64_t minY = std::max<int64_t>(CeilDiv256(std::min({pa.y, pb.y, pc.y})), 0);
  const int64_t maxY = std::min<int64_t>(std::max({pa.y, pb.y, pc.y}) >> 8, target.Height() - 1);
  if (minX > maxX) return;
  // Edge i lies opposite vertex i: its function weighs that vertex.
  const cFixedPoint* from[3] = {&pb, &pc, &pa};
  const cFixedPoint* to[3] = {&pc, &pa, &pb};
  const double invArea = 1.0 / static_cast<double>(area);
  const int bytes = pipeline.Bytes();
  const bool oneColour = a->diffuse == b->diffuse && a->diffuse == c->diffuse;
  const cTexelRowJob& job = rowKernels ? TriangleRowJob(target, texture, pipeline, *a, *b, *c) : kPerPixel;
  const int texelBytes = texture != nullptr ? texture->BytesPerPixel() : 4;
  thread_local std::vector<uint8_t> texelRow;
  thread_local std::vector<int> texelColumns, texelRows;
  // Local copies: stores through pixel pointers could otherwise change the
  // vertices, for all the compiler knows.
  const double ua = a->u, ub = b->u, uc = c->u, va = a->v, vb = b->v, vc = c->v;
  const int texelWidth = texels.Width(), texelHeight = texels.Height();
  for (int64_t py = minY; py <= maxY; ++py) {
    const cFixedPoint rowStart{minX * 256, py * 256};
    cEdgeWalk edges[3];
    int64_t first = 0, last = maxX - minX;
    for (int e = 0; e < 3; ++e) {
      edges[e] = {Orient(*from[e], *to[e], rowStart), -(to[e]->y - from[e]->y) * 256,
                  IsTopLeft(*from[e], *to[e]) ? 0 : 1};
      edges[e].Narrow(first, last);
    }
    if (first > last) continue;
    int64_t ea = edges[0].value + edges[0].step * first, eb = edges[1].value + edges[1].step * first,
            ec = edges[2].value + edges[2].step * first;
    uint8_t* out = target.Row(static_cast<int>(py)) + (minX + first) * bytes;
    const auto count = static_cast<size_t>(last - first + 1);
    if (job.kind != eTexelRow::PerPixel && texture != nullptr &&
        ExactInDoubles(ea, edges[0].step, last - first + 1) && ExactInDoubles(eb, edges[1].step, last - first + 1) &&
        ExactInDoubles(ec, edges[2].step, last - first + 1)) {
      const cRowSampler sampler{{static_cast<double>(ea), static_cast<double>(eb), static_cast<double>(ec)},
                                {static_cast<double>(edges[0].step), static_cast<double>(edges[1].step),
                                 static_cast<double>(edges[2].step)},
                                invArea,
                                {ua, ub, uc},
                                {va, vb, vc},
                                static_cast<double>(texelWidth),
                                static_cast<double>(texelHeight)};
      texelColumns.resize(count);
      texelRows.resize(count);
      if (SampleTriangleRow(texelColumns.data(), texelRows.data(), static_cast<int>(count), sampler)) {
        texelRow.resize(count * static_cast<size_t>(texelBytes));
        for (size_t k = 0; k < count; ++k)
          StorePixel(&texelRow[k * static_cast<size_t>(texelBytes)], texelBytes,
                     LoadPixel(texture->Row(texelRows[k]) + texelColumns[k] * texelBytes, texelBytes));
        DrawTexelRows(job, cRows{out, target.Pitch(), texelRow.data(), 0, count, 1}, pipeline);
        continue;
      }
    }
    if (job.kind != eTexelRow::PerPixel) texelRow.resize(count * static_cast<size_t>(texelBytes));
    for (size_t k = 0; k < count; ++k, ea += edges[0].step, eb += edges[1].step, ec += edges[2].step) {
      const double wa = static_cast<double>(ea) * invArea, wb = static_cast<double>(eb) * invArea,
                   wc = static_cast<double>(ec) * invArea;
      const double u = wa * ua + wb * ub + wc * uc, v = wa * va + wb * vb + wc * vc;
      const uint8_t* texelRowStart = texels.Row(TexelIndex(v * texelHeight, texelHeight));
      const int tx = TexelIndex(u * texelWidth, texelWidth);
      if (job.kind != eTexelRow::PerPixel) {
        StorePixel(&texelRow[k * static_cast<size_t>(texelBytes)], texelBytes,
                   LoadPixel(texelRowStart + tx * texelBytes, texelBytes));
        continue;
      }
      // One colour interpolates to itself: the weights sum to 1.
      const uint32_t diffuse = oneColour ? a->diffuse : InterpolateColor(*a, *b, *c, wa, wb, wc);
      pipeline.Write(out + k * static_cast<size_t>(bytes), pipeline.Shade(texels.At(texelRowStart, tx), diffuse));
    }
    if (job.kind != eTexelRow::PerPixel)
      DrawTexelRows(job, cRows{out, target.Pitch(), texelRow.data(), 0, count, 1}, pipeline);
  }
}

// The strip's triangles, odd ones with their first two vertices swapped so
// that every triangle keeps the strip's winding.
void DrawStripTriangles(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                        const cTLVertex* v, int count, bool rowKernels) {
  const cTexelFetch texels(texture);
  const cPixelPipeline pipeline(state, target.Format());
  for (int i = 0; i + 2 < count; ++i) {
    if (i % 2 == 0)
      DrawTriangle(target, texture, texels, pipeline, state, rowKernels, &v[i], &v[i + 1], &v[i + 2]);
    else
      DrawTriangle(target, texture, texels, pipeline, state, rowKernels, &v[i + 1], &v[i], &v[i + 2]);
  }
}

void DrawQuad(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state, const cTLVertex* v,
              const cFixedPoint* p) {
  const int64_t area = Orient(p[0], p[1], p[2]);
  if (area == 0) return;
  if ((state.cullMode == D3DCULL_CCW && area < 0) || (state.cullMode == D3DCULL_CW && area > 0)) return;
  const int64_t left = std::max<int64_t>(CeilDiv256(std::min(p[0].x, p[2].x)), 0);
  const int64_t right = std::min<int64_t>(CeilDiv256(std::max(p[0].x, p[2].x)), target.Width());
  const int64_t top = std::max<int64_t>(CeilDiv256(std::min(p[0].y, p[1].y)), 0);
  const int64_t bottom = std::min<int64_t>(CeilDiv256(std::max(p[0].y, p[1].y)), target.Height());
  if (left >= right || top >= bottom) return;

  const cPixelPipeline pipeline(state, target.Format());
  const uint32_t diffuse = v[0].diffuse;
  thread_local std::vector<int> columns, rows;
  if (!pipeline.ReadsTexture() || texture == nullptr) {
    // Every pixel takes the same colour (without a texture, every texel is
    // the same).
    DrawColourRect(target, pipeline, pipeline.Shade(kAbsentTexel, diffuse),
                   cQuadSpan{left, right, top, bottom, &columns, &rows, false, false});
    return;
  }
  const cTexelRowJob& job = RowJobFor(texture->Format(), target.Format(), pipeline, diffuse);
  int firstColumn = 0, firstRow = 0;
  const bool columnsRunOn = RunsOnUnscaled(left, right, p[0].x, p[2].x, v[0].u, v[2].u, texture->Width(), firstColumn);
  const bool rowsRunOn = RunsOnUnscaled(top, bottom, p[0].y, p[1].y, v[0].v, v[1].v, texture->Height(), firstRow);
  if (job.kind != eTexelRow::PerPixel && columnsRunOn && rowsRunOn) {
    const auto texelBytes = static_cast<size_t>(texture->BytesPerPixel());
    DrawTexelRows(job,
                  cRows{target.Row(static_cast<int>(top)) + left * pipeline.Bytes(), target.Pitch(),
                        texture->Row(firstRow) + static_cast<size_t>(firstColumn) * texelBytes, texture->Pitch(),
                        static_cast<size_t>(right - left), static_cast<size_t>(bottom - top)},
                  pipeline);
    return;
  }
  const cTexelFetch texels(texture);
  const bool consecutiveColumns = SampleAxis(columns, left, right, p[0].x, p[2].x, v[0].u, v[2].u, texels.Width());
  const bool consecutiveRows = SampleAxis(rows, top, bottom, p[0].y, p[1].y, v[0].v, v[1].v, texels.Height());
  const cQuadSpan span{left, right, top, bottom, &columns, &rows, consecutiveColumns, consecutiveRows};
  if (job.kind != eTexelRow::PerPixel) {
    DrawTexelRect(target, *texture, pipeline, job, span);
    return;
  }
  if (columns.size() * rows.size() >= kChannelMapMinPixels) {
    DrawMappedRect(target, texels, pipeline, diffuse, span);
    return;
  }
  const int bytes = pipeline.Bytes();
  for (int64_t y = top; y < bottom; ++y) {
    const uint8_t* srcRow = texels.Row(rows[static_cast<size_t>(y - top)]);
    uint8_t* out = target.Row(static_cast<int>(y)) + left * bytes;
    for (size_t k = 0; k < columns.size(); ++k, out += bytes)
      pipeline.Write(out, pipeline.Shade(texels.At(srcRow, columns[k]), diffuse));
  }
}

}  // namespace

void DrawTriangleStrip(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                       const cTLVertex* vertices, int vertexCount) {
  if (vertexCount == 4) {
    cFixedPoint p[4];
    if (SnapQuad(vertices, p) && IsAxisAlignedQuad(vertices, p)) {
      DrawQuad(target, texture, state, vertices, p);
      return;
    }
  }
  DrawStripTriangles(target, texture, state, vertices, vertexCount, true);
}

void DrawTriangleStripGeneral(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                              const cTLVertex* vertices, int vertexCount) {
  DrawStripTriangles(target, texture, state, vertices, vertexCount, false);
}

void ClearRect(cPixelBuffer& target, const RECT& rect, D3DCOLOR color) {
  target.Fill(rect, ArgbToPixel(target.Format(), color));
}
