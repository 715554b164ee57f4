// The software rasterizer's triangles: pixels whose centres lie inside a
// triangle, row by row. Each row's covered span is solved from the three
// edge functions, and along it the edge functions (hence the barycentric
// weights) advance by exact steps.

#include "platform/video/soft_rasterizer_local.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <utility>
#include <vector>

#include "platform/simd_clones.h"
#include "platform/video/soft_rasterizer_pipeline_local.h"

namespace SoftRaster {

namespace {

uint32_t InterpolateColor(const cTLVertex& a, const cTLVertex& b, const cTLVertex& c, double wa, double wb,
                          double wc) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double v = wa * Channel(a.diffuse, shift) + wb * Channel(b.diffuse, shift) + wc * Channel(c.diffuse, shift);
    out |= static_cast<uint32_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)) << shift;
  }
  return out;
}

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

// The texture as the lanes of TexelRowAvx512 read it.
struct cTexelLanes {
  const uint8_t* bits;
  int32_t pitch;
  int32_t shift;     // log2 of the bytes of a texel
  int32_t lastWord;  // the offset of the texture's last four bytes
};

// The longest side of a texture whose size in 1/256 texel, which positions
// are compared with, 32-bit lanes hold.
constexpr int kLargestLaneSize = INT32_MAX / 256;

// True when 32-bit lanes hold every byte offset into the texture and its
// size in 1/256 texel, and a four-byte word fits in it.
bool FitsLanes(const cPixelBuffer& texture) {
  return texture.SizeInBytes() >= 4 && texture.SizeInBytes() <= INT32_MAX && texture.Width() <= kLargestLaneSize &&
         texture.Height() <= kLargestLaneSize;
}

// The texel offsets of 16 pixels of a triangle's row, as SampleTriangleRow
// computes them (the same products and sums of the same doubles, in the
// same order), 8 pixels to a vector of doubles; `inside` tells which lanes
// sample inside the texture. The edge values are exact integers in
// doubles, so that adding the steps gives what multiplying gives.
//
// A position x (in 1/256 texel, plus a half) lies inside a texture of
// size n when 0 <= x < 256 n; the lanes test floor(x) instead, converted
// to 32 bits: as 256 n is a whole number, 0 <= floor(x) < 256 n holds for
// the same x, and a position too large for 32 bits (or NaN) converts to
// INT32_MIN, outside as it should be. Inside, floor(x) is the truncation
// that SampleTriangleRow takes.
struct cSampleLanes {
  __m512d edge[3], step[3];
  __m512d invArea, u[3], v[3], width, height;
  __m512i columnLimit, rowLimit, pitch;
  int shift;

  KORVANE_TARGET_AVX512 cSampleLanes(const cRowSampler& s, const cTexelLanes& t) {
    const __m512d lane = _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7);
    for (int e = 0; e < 3; ++e) {
      edge[e] = _mm512_add_pd(_mm512_set1_pd(s.edge[e]), _mm512_mul_pd(lane, _mm512_set1_pd(s.step[e])));
      step[e] = _mm512_set1_pd(8 * s.step[e]);
      u[e] = _mm512_set1_pd(s.u[e]);
      v[e] = _mm512_set1_pd(s.v[e]);
    }
    invArea = _mm512_set1_pd(s.invArea);
    width = _mm512_set1_pd(s.width);
    height = _mm512_set1_pd(s.height);
    columnLimit = _mm512_set1_epi32(static_cast<int32_t>(s.width * kSubPixels));
    rowLimit = _mm512_set1_epi32(static_cast<int32_t>(s.height * kSubPixels));
    pitch = _mm512_set1_epi32(t.pitch);
    shift = t.shift;
  }

  // The positions of 8 pixels along one axis of the texture, floored.
  // (The masked forms of the intrinsics here and below, with every lane:
  // GCC 12 warns on the plain ones.)
  KORVANE_TARGET_AVX512 static __m256i Position(__m512d wa, __m512d wb, __m512d wc, const __m512d (&t)[3],
                                                __m512d size) {
    const __m512d sum = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(wa, t[0]), _mm512_mul_pd(wb, t[1])),
                                      _mm512_mul_pd(wc, t[2]));
    const __m512d x = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(sum, size), _mm512_set1_pd(kSubPixels)),
                                    _mm512_set1_pd(0.5));
    return _mm512_maskz_cvt_roundpd_epi32(kEveryEightLanes, x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  }

  // The next 8 pixels' column and row positions.
  KORVANE_TARGET_AVX512 void Next8(__m256i& columns, __m256i& rows) {
    const __m512d wa = _mm512_mul_pd(edge[0], invArea), wb = _mm512_mul_pd(edge[1], invArea),
                  wc = _mm512_mul_pd(edge[2], invArea);
    columns = Position(wa, wb, wc, u, width);
    rows = Position(wa, wb, wc, v, height);
    for (int e = 0; e < 3; ++e) edge[e] = _mm512_add_pd(edge[e], step[e]);
  }

  // The byte offsets of the next 16 pixels' texels (meaningless outside
  // the texture).
  KORVANE_TARGET_AVX512 __m512i Next16(__mmask16& inside) {
    __m256i columnsLow, rowsLow, columnsHigh, rowsHigh;
    Next8(columnsLow, rowsLow);
    Next8(columnsHigh, rowsHigh);
    const __m512i columns =
        _mm512_maskz_inserti64x4(kEveryEightLanes, _mm512_castsi256_si512(columnsLow), columnsHigh, 1);
    const __m512i rows = _mm512_maskz_inserti64x4(kEveryEightLanes, _mm512_castsi256_si512(rowsLow), rowsHigh, 1);
    // Compared without sign: a negative position is past every limit.
    inside = _mm512_cmplt_epu32_mask(columns, columnLimit) & _mm512_cmplt_epu32_mask(rows, rowLimit);
    const __m512i column = _mm512_maskz_srli_epi32(kEverySixteenLanes, columns, 8);
    const __m512i row = _mm512_maskz_srli_epi32(kEverySixteenLanes, rows, 8);
    return _mm512_add_epi32(_mm512_mullo_epi32(row, pitch),
                            _mm512_maskz_slli_epi32(kEverySixteenLanes, column, static_cast<unsigned>(shift)));
  }

  static constexpr __mmask8 kEveryEightLanes = 0xFF;
};

KORVANE_TARGET_AVX512 __mmask16 FirstLanes(int left) {
  return left >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << left) - 1);
}

// The texels of a triangle's row of n pixels, sampled and gathered 16 at a
// time into `texels` (in the texture's format); false, part written, when
// a pixel samples outside the texture. At 16 bits each texel is read in
// the four-byte word it begins, or, at the texture's end, the one it ends.
KORVANE_TARGET_AVX512 bool TexelRowAvx512(uint8_t* texels, int n, const cRowSampler& s, const cTexelLanes& t) {
  cSampleLanes lanes(s, t);
  const __m512i lastWord = _mm512_set1_epi32(t.lastWord);
  for (int k = 0; k < n; k += 16) {
    const __mmask16 inRow = FirstLanes(n - k);
    __mmask16 inside;
    const __m512i offsets = lanes.Next16(inside);
    if ((inRow & ~inside) != 0) return false;
    if (t.shift == 2) {
      const __m512i words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inRow, offsets, t.bits, 1);
      _mm512_storeu_si512(texels + 4 * k, words);
    } else {
      const __m512i starts = _mm512_maskz_min_epi32(kEverySixteenLanes, offsets, lastWord);
      const __m512i words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inRow, starts, t.bits, 1);
      const __m512i shifts = _mm512_maskz_slli_epi32(kEverySixteenLanes, _mm512_sub_epi32(offsets, starts), 3);
      const __m256i texels16 =
          _mm512_maskz_cvtepi32_epi16(kEverySixteenLanes, _mm512_maskz_srlv_epi32(kEverySixteenLanes, words, shifts));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(texels + 2 * k), texels16);
    }
  }
  return true;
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


// A triangle ready to draw: its vertices in clockwise order on screen
// (with y pointing down, a positive orientation), snapped, twice its area,
// and the pixels of its bounding box on the target.
struct cTriangle {
  const cTLVertex *a, *b, *c;
  cFixedPoint pa, pb, pc;
  int64_t area;
  int64_t minX, maxX, minY, maxY;
};

// Snaps the vertices and culls; false when the triangle draws nothing.
bool SetUpTriangle(const cPixelBuffer& target, const cRasterState& state, const cTLVertex* a, const cTLVertex* b,
                   const cTLVertex* c, cTriangle& t) {
  cFixedPoint pa, pb, pc;
  if (!Snap(*a, pa) || !Snap(*b, pb) || !Snap(*c, pc)) return false;
  int64_t area = Orient(pa, pb, pc);
  if (area == 0) return false;
  if ((state.cullMode == D3DCULL_CCW && area < 0) || (state.cullMode == D3DCULL_CW && area > 0)) return false;
  if (area < 0) {
    std::swap(b, c);
    std::swap(pb, pc);
    area = -area;
  }
  t = cTriangle{a, b, c, pa, pb, pc, area, 0, 0, 0, 0};
  t.minX = std::max<int64_t>(CeilDiv256(std::min({pa.x, pb.x, pc.x})), 0);
  t.maxX = std::min<int64_t>(std::max({pa.x, pb.x, pc.x}) >> 8, target.Width() - 1);
  t.minY = std::max<int64_t>(CeilDiv256(std::min({pa.y, pb.y, pc.y})), 0);
  t.maxY = std::min<int64_t>(std::max({pa.y, pb.y, pc.y}) >> 8, target.Height() - 1);
  return t.minX <= t.maxX;
}

// The pixels of row y whose centres lie inside a triangle: the first one's
// column, their count, and the three edge functions at the first one with
// their exact steps to the right (hence the barycentric weights).
struct cCoveredRow {
  int64_t x, y;
  size_t count;
  int64_t edge[3], step[3];
};

// The covered span of row y, solved from the three edge functions; false
// when the row has none.
bool CoverRow(const cTriangle& t, int64_t y, cCoveredRow& row) {
  // Edge i lies opposite vertex i: its function weighs that vertex.
  const cFixedPoint* from[3] = {&t.pb, &t.pc, &t.pa};
  const cFixedPoint* to[3] = {&t.pc, &t.pa, &t.pb};
  const cFixedPoint rowStart{t.minX * 256, y * 256};
  cEdgeWalk edges[3];
  int64_t first = 0, last = t.maxX - t.minX;
  for (int e = 0; e < 3; ++e) {
    edges[e] = {Orient(*from[e], *to[e], rowStart), -(to[e]->y - from[e]->y) * 256,
                IsTopLeft(*from[e], *to[e]) ? 0 : 1};
    edges[e].Narrow(first, last);
  }
  if (first > last) return false;
  row.x = t.minX + first;
  row.y = y;
  row.count = static_cast<size_t>(last - first + 1);
  for (int e = 0; e < 3; ++e) {
    row.edge[e] = edges[e].value + edges[e].step * first;
    row.step[e] = edges[e].step;
  }
  return true;
}

// The vertices' texture co-ordinates and the texture's size, copied out of
// the vertices: stores through pixel pointers could otherwise change them,
// for all the compiler knows.
struct cTexelCoords {
  double u[3], v[3];
  int width, height;
};

// One triangle's covered rows, each drawn by one of three paths: texels
// sampled many at once and handed to the row kernel; texels sampled (and
// wrapped) one by one and handed to the row kernel; or, without a row
// kernel, each pixel shaded and written.
class cTriangleRows {
 public:
  cTriangleRows(cPixelBuffer& target, const cPixelBuffer* texture, const cTexelFetch& texels,
                const cPixelPipeline& pipeline, const cTexelRowJob& job, const cTriangle& t)
      : target_(target),
        texture_(texture),
        texels_(texels),
        pipeline_(pipeline),
        job_(job),
        t_(t),
        invArea_(1.0 / static_cast<double>(t.area)),
        coords_{{t.a->u, t.b->u, t.c->u}, {t.a->v, t.b->v, t.c->v}, texels.Width(), texels.Height()},
        texelBytes_(texture != nullptr ? texture->BytesPerPixel() : 4) {}

  void Draw(const cCoveredRow& row) const {
    if (job_.kind == eTexelRow::PerPixel)
      ShadeEachPixel(row);
    else if (!SampleAtOnce(row))
      SampleEachTexel(row);
  }

 private:
  uint8_t* Out(const cCoveredRow& row) const {
    return target_.Row(static_cast<int>(row.y)) + row.x * pipeline_.Bytes();
  }

  // The texels of the row, gathered from the columns and rows that
  // SampleTriangleRow finds, to the row kernel: when the edge functions
  // are exact in doubles and every pixel samples inside the texture, else
  // false with nothing drawn.
  bool SampleAtOnce(const cCoveredRow& row) const {
    if (texture_ == nullptr) return false;
    const auto n = static_cast<int64_t>(row.count);
    for (int e = 0; e < 3; ++e)
      if (!ExactInDoubles(row.edge[e], row.step[e], n)) return false;
    const cTexelCoords c = coords_;
    const cRowSampler sampler{
        {static_cast<double>(row.edge[0]), static_cast<double>(row.edge[1]), static_cast<double>(row.edge[2])},
        {static_cast<double>(row.step[0]), static_cast<double>(row.step[1]), static_cast<double>(row.step[2])},
        invArea_,
        {c.u[0], c.u[1], c.u[2]},
        {c.v[0], c.v[1], c.v[2]},
        static_cast<double>(c.width),
        static_cast<double>(c.height)};
    uint8_t* texelRow = TexelRow(row.count);
    if (KorvaneRunsAvx512() && FitsLanes(*texture_)) {
      const cTexelLanes lanes{texture_->Bits(), texture_->Pitch(), texelBytes_ == 4 ? 2 : 1,
                              static_cast<int32_t>(texture_->SizeInBytes() - 4)};
      if (!TexelRowAvx512(texelRow, static_cast<int>(row.count), sampler, lanes)) return false;
    } else if (!GatherTexelRow(texelRow, row.count, sampler)) {
      return false;
    }
    DrawTexelRows(job_, cRows{Out(row), target_.Pitch(), texelRow, 0, row.count, 1}, pipeline_);
    return true;
  }

  // The texels of the row, gathered from the columns and rows that
  // SampleTriangleRow finds; false when a pixel samples outside.
  bool GatherTexelRow(uint8_t* texelRow, size_t n, const cRowSampler& sampler) const {
    thread_local std::vector<int> columnsOfRow, rowsOfRow;
    columnsOfRow.resize(n);
    rowsOfRow.resize(n);
    const int* columns = columnsOfRow.data();
    const int* rows = rowsOfRow.data();
    if (!SampleTriangleRow(columnsOfRow.data(), rowsOfRow.data(), static_cast<int>(n), sampler)) return false;
    const uint8_t* bits = texture_->Bits();
    const auto pitch = static_cast<size_t>(texture_->Pitch());
    const auto gather = [&](auto pixel) {
      constexpr size_t kSize = sizeof pixel;
      for (size_t k = 0; k < n; ++k)
        std::memcpy(texelRow + k * kSize, bits + static_cast<size_t>(rows[k]) * pitch + columns[k] * kSize, kSize);
    };
    if (texelBytes_ == 2)
      gather(uint16_t{});
    else
      gather(uint32_t{});
    return true;
  }

  // The same, each texel sampled and wrapped pixel by pixel.
  void SampleEachTexel(const cCoveredRow& row) const {
    const cTexelCoords c = coords_;
    const double invArea = invArea_;
    const int bytes = texelBytes_;
    uint8_t* texelRow = TexelRow(row.count);
    int64_t ea = row.edge[0], eb = row.edge[1], ec = row.edge[2];
    for (size_t k = 0; k < row.count; ++k, ea += row.step[0], eb += row.step[1], ec += row.step[2]) {
      const double wa = static_cast<double>(ea) * invArea, wb = static_cast<double>(eb) * invArea,
                   wc = static_cast<double>(ec) * invArea;
      const uint8_t* texelRowStart;
      int tx;
      Sample(c, wa, wb, wc, texelRowStart, tx);
      StorePixel(texelRow + k * static_cast<size_t>(bytes), bytes, LoadPixel(texelRowStart + tx * bytes, bytes));
    }
    DrawTexelRows(job_, cRows{Out(row), target_.Pitch(), texelRow, 0, row.count, 1}, pipeline_);
  }

  // Each pixel shaded from its texel and its vertex colour, and written.
  void ShadeEachPixel(const cCoveredRow& row) const {
    const cTexelCoords c = coords_;
    const double invArea = invArea_;
    const int bytes = pipeline_.Bytes();
    const cTLVertex &a = *t_.a, &b = *t_.b, &cv = *t_.c;
    const bool oneColour = a.diffuse == b.diffuse && a.diffuse == cv.diffuse;
    uint8_t* out = Out(row);
    int64_t ea = row.edge[0], eb = row.edge[1], ec = row.edge[2];
    for (size_t k = 0; k < row.count; ++k, ea += row.step[0], eb += row.step[1], ec += row.step[2]) {
      const double wa = static_cast<double>(ea) * invArea, wb = static_cast<double>(eb) * invArea,
                   wc = static_cast<double>(ec) * invArea;
      const uint8_t* texelRowStart;
      int tx;
      Sample(c, wa, wb, wc, texelRowStart, tx);
      // One colour interpolates to itself: the weights sum to 1.
      const uint32_t diffuse = oneColour ? a.diffuse : InterpolateColor(a, b, cv, wa, wb, wc);
      pipeline_.Write(out + k * static_cast<size_t>(bytes), pipeline_.Shade(texels_.At(texelRowStart, tx), diffuse));
    }
  }

  // The texture row and column that a pixel of these barycentric weights
  // samples, wrapped.
  void Sample(const cTexelCoords& c, double wa, double wb, double wc, const uint8_t*& row, int& column) const {
    const double u = wa * c.u[0] + wb * c.u[1] + wc * c.u[2], v = wa * c.v[0] + wb * c.v[1] + wc * c.v[2];
    row = texels_.Row(TexelIndex(v * c.height, c.height));
    column = TexelIndex(u * c.width, c.width);
  }

  // Room for the texels of a row of n pixels and a vector's worth more
  // (whole vectors are stored), kept for the thread; grown, never
  // cleared.
  uint8_t* TexelRow(size_t n) const {
    thread_local std::vector<uint8_t> texels;
    const size_t bytes = (n + 16) * static_cast<size_t>(texelBytes_);
    if (texels.size() < bytes) texels.resize(bytes);
    return texels.data();
  }

  cPixelBuffer& target_;
  const cPixelBuffer* texture_;
  const cTexelFetch& texels_;
  const cPixelPipeline& pipeline_;
  const cTexelRowJob& job_;
  const cTriangle& t_;
  double invArea_;
  cTexelCoords coords_;
  int texelBytes_;
};

// Pixels whose centres lie inside the triangle, row by row. Texels of a
// row go to a row kernel when the triangle has one and rowKernels allows
// it; otherwise each pixel is shaded and written.
void DrawTriangle(cPixelBuffer& target, const cPixelBuffer* texture, const cTexelFetch& texels,
                  const cPixelPipeline& pipeline, const cRasterState& state, bool rowKernels, const cTLVertex* a,
                  const cTLVertex* b, const cTLVertex* c) {
  cTriangle t;
  if (!SetUpTriangle(target, state, a, b, c, t)) return;
  const cTexelRowJob& job = rowKernels ? TriangleRowJob(target, texture, pipeline, *t.a, *t.b, *t.c) : kPerPixel;
  const cTriangleRows rows(target, texture, texels, pipeline, job, t);
  cCoveredRow row;
  for (int64_t y = t.minY; y <= t.maxY; ++y)
    if (CoverRow(t, y, row)) rows.Draw(row);
}

}  // namespace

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

}  // namespace SoftRaster
