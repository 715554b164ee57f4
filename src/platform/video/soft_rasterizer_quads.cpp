// The software rasterizer's rectangle path: a strip of four vertices that
// forms an axis-aligned rectangle (every blit and fill) is drawn by
// sampling each column and each row of the rectangle once, with the same
// pixels as two triangles give.

#include "platform/video/soft_rasterizer_local.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <vector>

#include "platform/simd_clones.h"
#include "platform/video/soft_rasterizer_pipeline_local.h"

namespace SoftRaster {

namespace {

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

// The texel column and row less the pixel column and row that samples it,
// on a quad placed texel for pixel.
struct cTexelOffset {
  int64_t x = 0, y = 0;
};

// The two lanes of `d` truncated to whole numbers in `whole`; true when
// both were whole numbers inside the guard band (the truncation exact).
bool WholeLanes(__m128d d, int64_t* whole) {
  const __m128d inBand = _mm_cmplt_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), d), _mm_set1_pd(kGuardBand));
  const __m128i truncated = _mm_cvttpd_epi32(d);
  const __m128d exact = _mm_cmpeq_pd(_mm_cvtepi32_pd(truncated), d);
  whole[0] = _mm_cvtsi128_si32(truncated);
  whole[1] = _mm_cvtsi128_si32(_mm_srli_si128(truncated, 4));
  return _mm_movemask_pd(_mm_and_pd(inBand, exact)) == 3;
}

// The two lanes of `d` rounded to the nearest whole numbers in `whole`;
// true when both lay inside the guard band and within 1/256 of them.
bool NearWholeLanes(__m128d d, int64_t* whole) {
  constexpr double kNear = 1.0 / 256;
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d inBand = _mm_cmplt_pd(_mm_andnot_pd(sign, d), _mm_set1_pd(kGuardBand));
  const __m128i rounded = _mm_cvtpd_epi32(d);  // to nearest, as the processor rounds by default
  const __m128d apart = _mm_andnot_pd(sign, _mm_sub_pd(d, _mm_cvtepi32_pd(rounded)));
  const __m128d near = _mm_cmple_pd(apart, _mm_set1_pd(kNear));
  whole[0] = _mm_cvtsi128_si32(rounded);
  whole[1] = _mm_cvtsi128_si32(_mm_srli_si128(rounded, 4));
  return _mm_movemask_pd(_mm_and_pd(inBand, near)) == 3;
}

// One axis of a quad placed texel for pixel: corners c0 < c1 on pixel
// corners (a whole number less a half), texture co-ordinates t0, t1 within
// 1/256 texel of the corners of texels inside a texture `size` texels long,
// as many texels as pixels. The pixel edges in `edges`, the texel less the
// pixel in `offset`. The corners' sums are exact: a float plus a half fits
// a double's 53 bits. The co-ordinates are a texel's corner divided by the
// texture's size and rounded to a float, exact only for sizes that are
// powers of two; elsewhere they miss the corner by a rounding error.
__attribute__((always_inline)) inline bool TexelForPixelAxis(float c0, float c1, float t0, float t1, int size,
                                                             int64_t* edges, int64_t& offset) {
  int64_t texels[2];
  const bool whole =
      WholeLanes(_mm_add_pd(_mm_setr_pd(c0, c1), _mm_set1_pd(0.5)), edges) &
      NearWholeLanes(_mm_mul_pd(_mm_setr_pd(t0, t1), _mm_set1_pd(static_cast<double>(size))), texels);
  offset = texels[0] - edges[0];
  return whole & (edges[0] < edges[1]) & (texels[1] - texels[0] == edges[1] - edges[0]) & (texels[0] >= 0) &
         (texels[1] <= size) & (size <= 65536);
}

// An unscaled blit as the drawing library places it: a quad whose corners
// lie on pixel corners and whose texture co-ordinates on texel corners (to
// 1/256 texel), one texel for each pixel, forward on both axes, inside the
// texture, of one colour. Its corners in 1/256 pixel into `p`, and the
// texel offset.
//
// Such a quad is one that SnapQuad and IsAxisAlignedQuad take, with the same
// corners (a whole number less a half is exact in 1/256 pixel), and whose
// sides RunsOnUnscaled finds running on, each pixel sampling the texel
// `offset` from it: with both ends of a side within 1/256 texel of texel
// corners n texels apart, the n pixels between them sample positions
// within 1/256 texel of the texels' centres (the distance from each centre
// is affine along the side), where the sampling's own rounding errors, far
// below 1/256 texel, cannot move them across a texel's edge. Checking the
// floats here costs less than snapping them and working the sampling out.
bool PlaceTexelForPixel(const cTLVertex* v, const cPixelBuffer* texture, cFixedPoint* p, cTexelOffset& offset) {
  if (texture == nullptr) return false;
  const bool sides = (v[1].x == v[0].x) & (v[3].x == v[2].x) & (v[2].y == v[0].y) & (v[3].y == v[1].y) &
                     (v[1].u == v[0].u) & (v[3].u == v[2].u) & (v[2].v == v[0].v) & (v[3].v == v[1].v) &
                     (v[1].diffuse == v[0].diffuse) & (v[2].diffuse == v[0].diffuse) &
                     (v[3].diffuse == v[0].diffuse);
  int64_t columns[2], rows[2];
  const bool across = TexelForPixelAxis(v[0].x, v[2].x, v[0].u, v[2].u, texture->Width(), columns, offset.x);
  const bool down = TexelForPixelAxis(v[0].y, v[1].y, v[0].v, v[1].v, texture->Height(), rows, offset.y);
  if (!(sides & across & down)) return false;
  const auto corner = [](int64_t pixel) { return pixel * 256 - 128; };
  p[0] = {corner(columns[0]), corner(rows[0])};
  p[1] = {corner(columns[0]), corner(rows[1])};
  p[2] = {corner(columns[1]), corner(rows[0])};
  p[3] = {corner(columns[1]), corner(rows[1])};
  return true;
}

// The covered part of a rectangle and the texel column and row of each of
// its pixels, and whether each column's (row's) texel follows the last.
struct cQuadSpan {
  int64_t left, right, top, bottom;
  const std::vector<int>* columns;
  const std::vector<int>* rows;
  bool consecutiveColumns, consecutiveRows;
};

// Rows of gathered texels drawn by one call of a row kernel: a block of
// them stays in the first-level cache.
constexpr size_t kGatheredBytes = size_t{16} << 10;

// A rectangle of texels the stage hands on unchanged or scales: runs of
// consecutive texture rows go to a kernel at once; rows whose texels are
// not consecutive (stretched or mirrored) are gathered first, a block of
// rows at a time.
void DrawTexelRect(cPixelBuffer& target, const cPixelBuffer& texture, const cPixelPipeline& pipeline,
                   const cTexelRowJob& job, const cQuadSpan& span) {
  const std::vector<int>& rows = *span.rows;
  const std::vector<int>& columns = *span.columns;
  const auto texelBytes = static_cast<size_t>(texture.BytesPerPixel());
  const auto targetRow = [&](size_t y) {
    return target.Row(static_cast<int>(span.top + static_cast<int64_t>(y))) + span.left * pipeline.Bytes();
  };
  if (span.consecutiveColumns) {
    for (size_t y = 0; y < rows.size();) {
      size_t count = span.consecutiveRows ? rows.size() - y : 1;
      while (y + count < rows.size() && rows[y + count] == rows[y] + static_cast<int>(count)) ++count;
      const uint8_t* src = texture.Row(rows[y]) + static_cast<size_t>(columns.front()) * texelBytes;
      DrawTexelRows(job, cRows{targetRow(y), target.Pitch(), src, texture.Pitch(), columns.size(), count}, pipeline);
      y += count;
    }
    return;
  }
  // Mirrored rows read their texels backwards one by one.
  const bool reversed = std::adjacent_find(columns.begin(), columns.end(),
                                           [](int a, int b) { return b != a - 1; }) == columns.end();
  thread_local std::vector<uint8_t> gathered;
  const size_t rowBytes = columns.size() * texelBytes;
  const size_t blockRows = std::max<size_t>(1, kGatheredBytes / rowBytes);
  for (size_t y = 0; y < rows.size(); y += blockRows) {
    const size_t count = std::min(blockRows, rows.size() - y);
    gathered.resize(count * rowBytes);
    for (size_t k = 0; k < count; ++k) {
      uint8_t* to = gathered.data() + k * rowBytes;
      const uint8_t* row = texture.Row(rows[y + k]);
      if (k > 0 && rows[y + k] == rows[y + k - 1])
        std::memcpy(to, to - rowBytes, rowBytes);
      else if (reversed)
        ReversePixels(to, row, columns.front(), columns.size(), texture.BytesPerPixel());
      else
        GatherPixels(to, row, columns.data(), columns.size(), texture.BytesPerPixel());
    }
    DrawTexelRows(job,
                  cRows{targetRow(y), target.Pitch(), gathered.data(), static_cast<ptrdiff_t>(rowBytes),
                        columns.size(), count},
                  pipeline);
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

// A quad of four snapped corners `p`; `texelOffset`, when known, is the
// offset of a quad placed texel for pixel.
void DrawQuad(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state, const cTLVertex* v,
              const cFixedPoint* p, const cTexelOffset* texelOffset) {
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
  bool runsOn = true;
  if (texelOffset != nullptr) {
    firstColumn = static_cast<int>(left + texelOffset->x);
    firstRow = static_cast<int>(top + texelOffset->y);
  } else {
    runsOn = RunsOnUnscaled(left, right, p[0].x, p[2].x, v[0].u, v[2].u, texture->Width(), firstColumn) &
             RunsOnUnscaled(top, bottom, p[0].y, p[1].y, v[0].v, v[1].v, texture->Height(), firstRow);
  }
  if (job.kind != eTexelRow::PerPixel && runsOn) {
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

bool DrawAxisAlignedQuad(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                         const cTLVertex* v) {
  cFixedPoint p[4];
  cTexelOffset texelOffset;
  if (PlaceTexelForPixel(v, texture, p, texelOffset)) {
    DrawQuad(target, texture, state, v, p, &texelOffset);
    return true;
  }
  if (!SnapQuad(v, p) || !IsAxisAlignedQuad(v, p)) return false;
  DrawQuad(target, texture, state, v, p, nullptr);
  return true;
}

}  // namespace SoftRaster
