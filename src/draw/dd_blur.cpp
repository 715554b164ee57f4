#include "draw/dd_blur.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_palette.h"
#include "draw/dd_pixel_local.h"
#include "draw/dd_state.h"
#include "platform/simd_clones.h"
#include "support/report_log.h"

namespace {

// Three colour values of a pixel: bytes B, G, R at 32 bits, fields R, G, B
// at 16 bits.
using cChannels = std::array<uint32_t, 3>;

// How the current back end and depth read and write the pixels of a blur or
// a mosaic, as masks and shifts that hold for every pixel, so that the
// loops over pixels have no branches.
class cPixelForm {
 public:
  cPixelForm(int32_t mode, const DDSURFACEDATA* dst)
      : d3d_(lpDTCon != nullptr), bytes_(DDColorBits / 8), skips_(mode == 1), toBack_(d3d_ && DDIsFullBackBuffer(dst)) {
    const PIXELLAYOUT& p = PixelLayout;
    const PIXELLAYOUT& written = toBack_ ? BackPixelLayout : PixelLayout;
    if (bytes_ == 4) {
      // Bytes B, G, R; Direct3D writes alpha 255, DirectDraw keeps the
      // fourth byte.
      SetChannels({0, 8, 16}, {255, 255, 255}, {0, 8, 16}, {1, 1, 1});
      keep_ = d3d_ ? 0 : 0xFF000000u;
      set_ = d3d_ ? 0xFF000000u : 0;
    } else {
      // Fields R, G, B; green doubled into the full-screen back buffer's
      // wider field; a texture gets its alpha bit.
      SetChannels({p.nShiftR, p.nShiftG, p.nShiftB}, {p.nMaxR, p.nMaxG, p.nMaxB},
                  {written.nShiftR, written.nShiftG, written.nShiftB}, {1, toBack_ ? 2u : 1u, 1});
      set_ = d3d_ && !toBack_ ? DDOpaqueAlphaBit() : 0;
    }
    // Direct3D: alpha 0, or at 16 bits neither bit of 0xA000; DirectDraw:
    // the colour key (its three colour bytes at 32 bits).
    if (d3d_) {
      transparentMask_ = bytes_ == 4 ? 0xFF000000u : 0xA000u;
      transparentValue_ = 0;
    } else {
      transparentMask_ = bytes_ == 4 ? 0xFFFFFFu : bytes_ == 2 ? 0xFFFFu : 0xFFu;
      transparentValue_ = DDColorKey & transparentMask_;
    }
  }

  int Bytes() const { return bytes_; }
  bool Direct3D() const { return d3d_; }
  bool SkipsTransparent() const { return skips_; }
  bool Transparent(uint32_t pixel) const { return (pixel & transparentMask_) == transparentValue_; }
  // Whether a source pixel takes part in an average.
  bool TakesPart(uint32_t pixel) const { return !(skips_ && Transparent(pixel)); }

  uint32_t Channel(uint32_t pixel, int k) const { return (pixel >> readShift_[k]) & readMask_[k]; }
  cChannels Channels(uint32_t pixel) const { return {Channel(pixel, 0), Channel(pixel, 1), Channel(pixel, 2)}; }

  // The pixel written for averaged channels over the old destination pixel.
  uint32_t Pixel(const cChannels& c, uint32_t old) const {
    return (old & keep_) | set_ | (c[0] * writeScale_[0]) << writeShift_[0] |
           (c[1] * writeScale_[1]) << writeShift_[1] | (c[2] * writeScale_[2]) << writeShift_[2];
  }

  // Direct3D mosaic: a cell's top-left pixel as written.
  uint32_t CopiedPixel(uint32_t pixel) const {
    if (bytes_ == 4) return pixel | 0xFF000000u;
    return toBack_ ? DDTextureToBackPixel(pixel) : pixel;
  }

 private:
  void SetChannels(std::array<int32_t, 3> readShift, std::array<int32_t, 3> readMask, std::array<int32_t, 3> writeShift,
                   std::array<uint32_t, 3> writeScale) {
    for (int k = 0; k < 3; ++k) {
      readShift_[k] = static_cast<uint32_t>(readShift[k]);
      readMask_[k] = static_cast<uint32_t>(readMask[k]);
      writeShift_[k] = static_cast<uint32_t>(writeShift[k]);
      writeScale_[k] = writeScale[k];
    }
  }

  bool d3d_;
  int bytes_;
  bool skips_;
  bool toBack_;
  uint32_t readShift_[3] = {}, readMask_[3] = {}, writeShift_[3] = {}, writeScale_[3] = {};
  uint32_t keep_ = 0, set_ = 0;
  uint32_t transparentMask_ = 0, transparentValue_ = 0;
};

// The rectangle of an operation over two locked surfaces.
struct cArea {
  const cSurfaceLock& dst;
  const cSurfaceLock& src;
  int64_t x, y, w, h, sx, sy;

  // The source pixel of rectangle point (i, j), or null outside the source.
  const uint8_t* Source(int64_t i, int64_t j) const {
    const int64_t u = sx + i, v = sy + j;
    if (u < 0 || v < 0 || u >= src.m_lpSD->nWidth || v >= src.m_lpSD->nHeight) return nullptr;
    return src.m_lpBits + v * src.m_nPitch + u * src.m_nBytes;
  }
  uint8_t* Destination(int64_t i, int64_t j) const {
    return dst.m_lpBits + (y + j) * dst.m_nPitch + (x + i) * dst.m_nBytes;
  }
  // Rectangle columns [first, end) whose destination pixels lie inside the
  // destination; rows likewise.
  int64_t FirstColumn() const { return std::max<int64_t>(0, -x); }
  int64_t EndColumn() const { return std::min<int64_t>(w, dst.m_lpSD->nWidth - x); }
  int64_t FirstRow() const { return std::max<int64_t>(0, -y); }
  int64_t EndRow() const { return std::min<int64_t>(h, dst.m_lpSD->nHeight - y); }
};

// Averages: sums of at most 255 x count divided by the count, truncated.
// For counts below kFloatCount, floor(sum / count) is the truncated single
// precision (sum + 0.5) x fl(1 / count): (sum + 0.5) / count lies at least
// 0.5 / count > 2^-15 inside the integers either side of it, while the two
// roundings move a value below 256 by at most 256 x 2^-23 = 2^-15; sum +
// 0.5 is exact below 2^23. Larger counts go through the double reciprocal,
// whose quotient is off by one at most and is mended.
constexpr uint64_t kFloatCount = 16384;

// The reciprocal the average of a count takes; 1 for a count of 0, which
// has no average, so that a loop can work it out for every pixel. (A
// choice of 1 would put a branch around the division, and the loop would
// not vectorise.)
inline float CountReciprocal(uint32_t count) {
  return 1.0f / static_cast<float>(static_cast<int32_t>(count | static_cast<uint32_t>(count == 0)));
}
inline uint32_t FloatQuotient(uint32_t sum, float reciprocal) {
  const float shifted = static_cast<float>(static_cast<int32_t>(sum)) + 0.5f;
  return static_cast<uint32_t>(static_cast<int32_t>(shifted * reciprocal));
}

// The averages of three sums over count pixels.
cChannels Averages(uint64_t count, uint64_t s0, uint64_t s1, uint64_t s2) {
  if (count < kFloatCount) {
    const float r = CountReciprocal(static_cast<uint32_t>(count));
    return {FloatQuotient(static_cast<uint32_t>(s0), r), FloatQuotient(static_cast<uint32_t>(s1), r),
            FloatQuotient(static_cast<uint32_t>(s2), r)};
  }
  const double inverse = 1.0 / static_cast<double>(count);
  auto divide = [&](uint64_t sum) {
    auto q = static_cast<uint64_t>(static_cast<double>(sum) * inverse);
    if (q * count > sum)
      --q;
    else if ((q + 1) * count <= sum)
      ++q;
    return static_cast<uint32_t>(q);
  };
  return {divide(s0), divide(s1), divide(s2)};
}

// ---- blur ----

// One output row's run of boxes, in planes: box k's sums are sums[p][k],
// its count in plane 3; packed (see SlidePackedColumns), channels 0 and 2
// in the low and high halves of plane 0, channel 1 and the count in those
// of plane 1.
struct cBoxRun {
  uint8_t* out;
  const uint32_t* sums[4];
  const uint8_t* centres;  // mode 1: the source pixels at the boxes' centres
  size_t count;
  bool packed;
};

// The run's averages written branch-free, so that it vectorises: a pixel
// whose box is empty or (with kCentres) whose centre is transparent is
// written back as it was.
template <int kBytes, bool kCentres, bool kPacked>
__attribute__((always_inline)) inline void WriteBoxRun(const cBoxRun& run, const cPixelForm& pixelForm) {
  // Local copies: stores through the pixel pointers could otherwise change
  // them, for all the compiler knows.
  const cBoxRun r = run;
  const cPixelForm form = pixelForm;
  const uint32_t *s0 = r.sums[0], *s1 = r.sums[1], *s2 = r.sums[2], *s3 = r.sums[3];
  for (size_t k = 0; k < r.count; ++k) {
    const uint32_t n = kPacked ? s1[k] >> 16 : s3[k];
    const uint32_t sum0 = kPacked ? s0[k] & 0xFFFF : s0[k], sum1 = kPacked ? s1[k] & 0xFFFF : s1[k];
    const uint32_t sum2 = kPacked ? s0[k] >> 16 : s2[k];
    const float reciprocal = CountReciprocal(n);
    const cChannels average{FloatQuotient(sum0, reciprocal), FloatQuotient(sum1, reciprocal),
                            FloatQuotient(sum2, reciprocal)};
    const uint32_t old = LoadPixel(r.out + k * kBytes, kBytes);
    bool left = n == 0;
    if constexpr (kCentres) left = left | form.Transparent(LoadPixel(r.centres + k * kBytes, kBytes));
    // Chosen by masks: the compiler turns a choice into a branch around
    // the new pixel's arithmetic, and the loop would not vectorise.
    const uint32_t keep = 0u - static_cast<uint32_t>(left);
    StorePixel(r.out + k * kBytes, kBytes, (old & keep) | (form.Pixel(average, old) & ~keep));
  }
}

template <int kBytes>
__attribute__((always_inline)) inline void WriteBoxRun(const cBoxRun& r, const cPixelForm& form) {
  if (r.packed)
    r.centres != nullptr ? WriteBoxRun<kBytes, true, true>(r, form) : WriteBoxRun<kBytes, false, true>(r, form);
  else
    r.centres != nullptr ? WriteBoxRun<kBytes, true, false>(r, form) : WriteBoxRun<kBytes, false, false>(r, form);
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void WriteBoxRun16(const cBoxRun& r,
                                                                                       const cPixelForm& form) {
  WriteBoxRun<2>(r, form);
}
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void WriteBoxRun32(const cBoxRun& r,
                                                                                       const cPixelForm& form) {
  WriteBoxRun<4>(r, form);
}

// Each byte of a row: the bits of `kept` taken from the old byte, the rest
// from `colour`.
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void MergeRow(uint8_t* __restrict out,
                                                                                  const uint8_t* __restrict colour,
                                                                                  const uint8_t* __restrict kept,
                                                                                  size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>((out[i] & kept[i]) | colour[i]);
}

// Sums of a row of columns: three channels and how many pixels took part.
struct cColumnSums {
  uint32_t* planes[4];
  size_t n;
};

// The planes' columns but `margin` at either end.
cColumnSums ColumnsOf(std::vector<uint32_t> (&planes)[4], size_t margin = 0) {
  return {{planes[0].data() + margin, planes[1].data() + margin, planes[2].data() + margin, planes[3].data() + margin},
          planes[0].size() - 2 * margin};
}

// Sums of `width` neighbours: out[k] = in[k] + .. + in[k + width - 1] for
// k < n, by doublings: sums of 2, 4, 8.. neighbours worked out in turn into
// the scratch rows (each n + width long), those that the bits of width
// name added up.
template <size_t kWidth>
__attribute__((always_inline)) inline void SumFewNeighbours(const uint32_t* in, size_t n, uint32_t* out) {
  for (size_t k = 0; k < n; ++k) {
    uint32_t sum = 0;
    for (size_t d = 0; d < kWidth; ++d) sum += in[k + d];
    out[k] = sum;
  }
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void SumNeighbours(const uint32_t* in, size_t n, size_t width, uint32_t* out, uint32_t* scratchA,
                   uint32_t* scratchB) {
  switch (width) {
    case 2:
      return SumFewNeighbours<2>(in, n, out);
    case 4:
      return SumFewNeighbours<4>(in, n, out);
    case 6:
      return SumFewNeighbours<6>(in, n, out);
    case 8:
      return SumFewNeighbours<8>(in, n, out);
    default:
      break;
  }
  const uint32_t* level = in;  // sums of `span` neighbours, `valid` of them
  size_t span = 1, valid = n + width - 1, offset = 0;
  bool first = true;
  uint32_t* next = scratchA;
  for (size_t rest = width;; rest >>= 1) {
    if (rest & 1) {
      if (first)
        for (size_t k = 0; k < n; ++k) out[k] = level[k + offset];
      else
        for (size_t k = 0; k < n; ++k) out[k] += level[k + offset];
      first = false;
      offset += span;
    }
    if (rest <= 1) return;
    valid -= span;
    for (size_t k = 0; k < valid; ++k) next[k] = level[k] + level[k + span];
    level = next;
    next = next == scratchA ? scratchB : scratchA;
    span *= 2;
  }
}

// A source row's pixels added into (or taken away from) the column sums,
// those that take no part as 0; with kExpand each 16-bit field expanded to
// 8 bits through its table.
template <int kBytes, bool kExpand, bool kTakeAway>
__attribute__((always_inline)) inline void AddRowToColumns(const uint8_t* pixels, const cColumnSums& columns,
                                                           const cPixelForm& pixelForm,
                                                           const uint16_t (*expanded)[256]) {
  // Local copies: stores through the sums could otherwise change them.
  const cPixelForm form = pixelForm;
  uint32_t* __restrict s0 = columns.planes[0];
  uint32_t* __restrict s1 = columns.planes[1];
  uint32_t* __restrict s2 = columns.planes[2];
  uint32_t* __restrict part = columns.planes[3];
  for (size_t k = 0; k < columns.n; ++k) {
    const uint32_t pixel = LoadPixel(pixels + k * kBytes, kBytes);
    const uint32_t takes = form.TakesPart(pixel) ? 0xFFFF : 0;
    uint32_t c0 = form.Channel(pixel, 0), c1 = form.Channel(pixel, 1), c2 = form.Channel(pixel, 2);
    if constexpr (kExpand) c0 = expanded[0][c0], c1 = expanded[1][c1], c2 = expanded[2][c2];
    if constexpr (kTakeAway) {
      s0[k] -= c0 & takes, s1[k] -= c1 & takes, s2[k] -= c2 & takes, part[k] -= takes & 1;
    } else {
      s0[k] += c0 & takes, s1[k] += c1 & takes, s2[k] += c2 & takes, part[k] += takes & 1;
    }
  }
}

// At 32 bits; at 16 bits with the fields expanded when `expanded` is not
// null.
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void AddRowToColumns32(const uint8_t* pixels,
                                                                                           const cColumnSums& columns,
                                                                                           const cPixelForm& form,
                                                                                           bool takeAway) {
  if (takeAway)
    AddRowToColumns<4, false, true>(pixels, columns, form, nullptr);
  else
    AddRowToColumns<4, false, false>(pixels, columns, form, nullptr);
}
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void AddRowToColumns16(const uint8_t* pixels, const cColumnSums& columns, const cPixelForm& form,
                       const uint16_t (*expanded)[256], bool takeAway) {
  if (expanded != nullptr)
    AddRowToColumns<2, true, false>(pixels, columns, form, expanded);
  else if (takeAway)
    AddRowToColumns<2, false, true>(pixels, columns, form, nullptr);
  else
    AddRowToColumns<2, false, false>(pixels, columns, form, nullptr);
}

// Packed column sums: channels 0 and 2 in the low and high halves of one
// plane, channel 1 and the count in those of the other, so that half the
// planes are summed, slid and added up. Every half stays below 65536 while
// 255 x the pixels of a box (and so of a window's column) does, so the
// halves never carry or borrow into each other, and each half sums as its
// own plane would.
// The row entering the window is added and the row leaving it taken away
// in one pass over the sums (kEnter / kLeave: whether there is such a
// row); the leaving row is taken away first, so that no half passes the
// window's sum.
template <int kBytes, bool kEnter, bool kLeave>
__attribute__((always_inline)) inline void SlidePackedColumns(const uint8_t* entering, const uint8_t* leaving,
                                                              const cColumnSums& columns, const cPixelForm& pixelForm) {
  // Local copies: stores through the sums could otherwise change them.
  const cPixelForm form = pixelForm;
  uint32_t* __restrict lowHigh = columns.planes[0];
  uint32_t* __restrict middleCount = columns.planes[1];
  auto terms = [&form](uint32_t pixel, uint32_t& lh, uint32_t& mc) {
    const uint32_t takes = form.TakesPart(pixel) ? ~0u : 0u;
    lh = (form.Channel(pixel, 0) | form.Channel(pixel, 2) << 16) & takes;
    mc = (form.Channel(pixel, 1) | 1u << 16) & takes;
  };
  for (size_t k = 0; k < columns.n; ++k) {
    uint32_t lh = lowHigh[k], mc = middleCount[k], tlh, tmc;
    if constexpr (kLeave) {
      terms(LoadPixel(leaving + k * kBytes, kBytes), tlh, tmc);
      lh -= tlh, mc -= tmc;
    }
    if constexpr (kEnter) {
      terms(LoadPixel(entering + k * kBytes, kBytes), tlh, tmc);
      lh += tlh, mc += tmc;
    }
    lowHigh[k] = lh, middleCount[k] = mc;
  }
}

template <int kBytes>
__attribute__((always_inline)) inline void SlidePackedColumns(const uint8_t* entering, const uint8_t* leaving,
                                                              const cColumnSums& columns, const cPixelForm& form) {
  if (entering != nullptr && leaving != nullptr)
    SlidePackedColumns<kBytes, true, true>(entering, leaving, columns, form);
  else if (entering != nullptr)
    SlidePackedColumns<kBytes, true, false>(entering, leaving, columns, form);
  else if (leaving != nullptr)
    SlidePackedColumns<kBytes, false, true>(entering, leaving, columns, form);
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void SlidePackedColumns32(const uint8_t* entering, const uint8_t* leaving, const cColumnSums& columns,
                          const cPixelForm& form) {
  SlidePackedColumns<4>(entering, leaving, columns, form);
}
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void SlidePackedColumns16(const uint8_t* entering, const uint8_t* leaving, const cColumnSums& columns,
                          const cPixelForm& form) {
  SlidePackedColumns<2>(entering, leaving, columns, form);
}

// The box blur by running sums, exact integers all through, so that the
// averages are those of summing every box in turn:
// - each source row is read once into planes (three channels and whether
//   the pixel takes part);
// - each column keeps the sums of the rows of the current window, which
//   slides down one row per output row (the row entering added, the row
//   leaving, read again, taken away);
// - along an output row, sums of neighbouring column sums give each pixel's
//   box: straight (in doublings) for boxes up to kDirectReach either side,
//   from prefix sums for wider ones.
// SumT holds a prefix sum: 32 bits while 255 x the pixels summed fit.
template <typename SumT>
class cBoxBlur {
 public:
  cBoxBlur(const cArea& area, const cPixelForm& form, int64_t rx, int64_t ry)
      : a_(area), form_(form), rx_(rx), ry_(ry) {
    firstColumn_ = a_.FirstColumn(), endColumn_ = a_.EndColumn();
    // Only rectangle columns and rows inside the source can take part.
    sumFirst_ = std::max<int64_t>({0, -a_.sx, firstColumn_ - rx});
    sumEnd_ = std::max(sumFirst_, std::min<int64_t>({a_.w, a_.src.m_lpSD->nWidth - a_.sx, endColumn_ - 1 + rx}));
    rowFirst_ = std::max<int64_t>(0, -a_.sy);
    rowEnd_ = std::min<int64_t>(a_.h, a_.src.m_lpSD->nHeight - a_.sy);
  }

  // The summed area's pixels: at most this many, 255 x them fit SumT.
  static bool Fits(const cArea& area) {
    const auto area64 =
        static_cast<uint64_t>(area.src.m_lpSD->nWidth) * static_cast<uint64_t>(area.src.m_lpSD->nHeight);
    return area64 * 255 <= std::numeric_limits<SumT>::max();
  }

  void Run() {
    const int64_t first = a_.FirstRow(), end = a_.EndRow();
    if (first >= end || firstColumn_ >= endColumn_) return;
    const auto columns = static_cast<size_t>(sumEnd_ - sumFirst_);
    // Direct sums read up to 2 rx columns either side of the summed ones:
    // there the planes hold 0.
    margin_ = Direct() ? static_cast<size_t>(2 * rx_) : 0;
    for (auto& plane : columnSums_) plane.assign(columns + 2 * margin_, 0);
    for (auto& plane : prefix_) plane.resize(Direct() ? 0 : columns + 1);
    for (auto& plane : boxes_) plane.resize(static_cast<size_t>(endColumn_ - firstColumn_));
    for (auto& row : scratch_) row.resize(Direct() ? columns + 2 * margin_ : 0);
    // The rows above the first output row's last one, as far as any exist.
    for (int64_t jj = std::max(first - ry_, rowFirst_); jj < std::min(first + ry_ - 1, rowEnd_); ++jj)
      SlideRows(jj, kNoRow);
    // Output row j sums source rows j - ry .. j + ry - 1: the window takes
    // in its last row and lets go of the one before its first.
    for (int64_t j = first; j < end; ++j) {
      SlideRows(j + ry_ - 1, j == first ? kNoRow : j - 1 - ry_);
      WriteRow(j);
    }
  }

 private:
  static constexpr int kPlanes = 4;  // three channels and the count
  static constexpr int64_t kDirectReach = 64;

  // Whether boxes are summed straight from the column sums: narrow ones,
  // each of whose averages the run kernel can take.
  bool Direct() const {
    return std::is_same_v<SumT, uint32_t> && rx_ <= kDirectReach && LargestCount(rx_, ry_) < kFloatCount;
  }

  // Whether the column sums are packed two to a plane: boxes summed
  // straight, 255 x whose pixels stay below 65536.
  bool Packs() const { return Direct() && LargestCount(rx_, ry_) * 255 < 65536; }

  static constexpr int64_t kNoRow = INT64_MIN;

  // The summed columns of source row jj, or null when the row takes no
  // part (kNoRow, or beyond the source).
  const uint8_t* SummedRow(int64_t jj) const {
    return jj >= rowFirst_ && jj < rowEnd_ && sumFirst_ < sumEnd_ ? a_.Source(sumFirst_, jj) : nullptr;
  }

  // Source row `entering` added into the column sums and row `leaving`
  // taken away (either may be kNoRow).
  void SlideRows(int64_t entering, int64_t leaving) {
    const uint8_t *in = SummedRow(entering), *out = SummedRow(leaving);
    const cColumnSums columns = ColumnsOf(columnSums_, margin_);
    const bool wide = form_.Bytes() == 4;
    if (Packs()) {
      wide ? SlidePackedColumns32(in, out, columns, form_) : SlidePackedColumns16(in, out, columns, form_);
      return;
    }
    for (const auto& [row, takeAway] : {std::pair{in, false}, std::pair{out, true}}) {
      if (row == nullptr) continue;
      wide ? AddRowToColumns32(row, columns, form_, takeAway)
           : AddRowToColumns16(row, columns, form_, nullptr, takeAway);
    }
  }

  void WriteRow(int64_t j) {
    if (Direct()) {
      if (form_.Bytes() == 4)
        WriteDirect<4>(j);
      else
        WriteDirect<2>(j);
      return;
    }
    // The four planes' prefix sums run side by side.
    SumT* prefix[kPlanes];
    const uint32_t* sums[kPlanes];
    for (int plane = 0; plane < kPlanes; ++plane)
      prefix[plane] = prefix_[plane].data(), sums[plane] = columnSums_[plane].data();
    SumT running[kPlanes] = {};
    const size_t n = columnSums_[0].size();
    for (size_t k = 0; k < n; ++k) {
      for (int plane = 0; plane < kPlanes; ++plane) {
        prefix[plane][k] = running[plane];
        running[plane] += sums[plane][k];
      }
    }
    for (int plane = 0; plane < kPlanes; ++plane) prefix[plane][n] = running[plane];
    if (form_.Bytes() == 4)
      WritePixels<4>(j);
    else
      WritePixels<2>(j);
  }

  // In mode 1 a transparent centre pixel, or one beyond the source, is not
  // written: the source pixels at row j's summed columns, or null when the
  // row lies beyond the source.
  const uint8_t* Centres(int64_t j) const {
    return form_.SkipsTransparent() && j >= rowFirst_ && j < rowEnd_ ? a_.Source(sumFirst_, j) : nullptr;
  }

  // Row j's pixels whose boxes can hold a summed column (in mode 1 those
  // whose centres lie in the source), their boxes summed straight.
  template <int kBytes>
  void WriteDirect(int64_t j) {
    const uint8_t* centres = Centres(j);
    const bool skips = form_.SkipsTransparent();
    if (skips && centres == nullptr) return;
    const int64_t reach = skips ? 0 : rx_;
    const int64_t first = std::max(firstColumn_, sumFirst_ - reach), end = std::min(endColumn_, sumEnd_ + reach);
    if (first >= end) return;
    const auto n = static_cast<size_t>(end - first);
    // Box i sums the columns i - rx .. i + rx - 1.
    const auto from = static_cast<size_t>(first - rx_ - sumFirst_) + margin_;
    const bool packed = Packs();
    cBoxRun run{a_.Destination(first, j), {}, skips ? centres + (first - sumFirst_) * kBytes : nullptr, n, packed};
    for (int plane = 0; plane < (packed ? 2 : kPlanes); ++plane) {
      SumNeighbours(columnSums_[plane].data() + from, n, static_cast<size_t>(2 * rx_), boxes_[plane].data(),
                    scratch_[0].data(), scratch_[1].data());
      run.sums[plane] = boxes_[plane].data();
    }
    if constexpr (kBytes == 4)
      WriteBoxRun32(run, form_);
    else
      WriteBoxRun16(run, form_);
  }

  template <int kBytes>
  void WritePixels(int64_t j) {
    // Local copies: stores through the pixel pointers could otherwise
    // change them, for all the compiler knows.
    const cPixelForm form = form_;
    const int64_t rx = rx_, sumFirst = sumFirst_, sumEnd = sumEnd_;
    const uint8_t* centres = Centres(j);
    // Boxes that no edge of the summed columns cuts go to the run kernel.
    int64_t runFirst = std::max(firstColumn_, sumFirst + rx), runEnd = std::min(endColumn_, sumEnd - rx);
    if (!std::is_same_v<SumT, uint32_t> || LargestCount(rx_, ry_) >= kFloatCount ||
        (form.SkipsTransparent() && centres == nullptr))
      runFirst = runEnd = endColumn_;
    auto one = [&](int64_t i) {
      const auto from = static_cast<size_t>(std::clamp(i - rx, sumFirst, sumEnd) - sumFirst);
      const auto to = static_cast<size_t>(std::clamp(i + rx, sumFirst, sumEnd) - sumFirst);
      const SumT count = prefix_[3][to] - prefix_[3][from];
      if (count == 0) return;
      if (form.SkipsTransparent() && (centres == nullptr || i < sumFirst || i >= sumEnd ||
                                      form.Transparent(LoadPixel(centres + (i - sumFirst) * kBytes, kBytes))))
        return;
      const cChannels average =
          Averages(count, prefix_[0][to] - prefix_[0][from], prefix_[1][to] - prefix_[1][from],
                             prefix_[2][to] - prefix_[2][from]);
      uint8_t* out = a_.Destination(i, j);
      StorePixel(out, kBytes, form.Pixel(average, LoadPixel(out, kBytes)));
    };
    for (int64_t i = firstColumn_; i < std::min(runFirst, endColumn_); ++i) one(i);
    if (runFirst < runEnd) {
      if constexpr (std::is_same_v<SumT, uint32_t>) {
        cBoxRun run{a_.Destination(runFirst, j), {}, nullptr, static_cast<size_t>(runEnd - runFirst), false};
        for (int plane = 0; plane < kPlanes; ++plane) {
          const SumT* from = prefix_[plane].data() + (runFirst - rx - sumFirst);
          const SumT* to = prefix_[plane].data() + (runFirst + rx - sumFirst);
          uint32_t* box = boxes_[plane].data();
          for (size_t k = 0; k < run.count; ++k) box[k] = to[k] - from[k];
          run.sums[plane] = box;
        }
        if (form.SkipsTransparent()) run.centres = centres + (runFirst - sumFirst) * kBytes;
        if constexpr (kBytes == 4)
          WriteBoxRun32(run, form);
        else
          WriteBoxRun16(run, form);
      }
    }
    for (int64_t i = std::max(runEnd, runFirst); i < endColumn_; ++i) one(i);
  }

  // The most pixels a box can hold.
  static uint64_t LargestCount(int64_t rx, int64_t ry) {
    const auto side = [](int64_t r) { return static_cast<uint64_t>(std::min<int64_t>(r, INT32_MAX)) * 2; };
    return side(rx) * side(ry);
  }

  const cArea& a_;
  const cPixelForm& form_;
  int64_t rx_, ry_;
  int64_t firstColumn_, endColumn_, sumFirst_, sumEnd_, rowFirst_, rowEnd_;
  size_t margin_ = 0;
  std::vector<uint32_t> columnSums_[kPlanes];  // at most 255 x the rows of a surface
  std::vector<SumT> prefix_[kPlanes];
  std::vector<uint32_t> boxes_[kPlanes];
  std::vector<uint32_t> scratch_[2];
};

// ---- mosaic ----

// The smallest cell origin (a multiple of n from 0 on) whose cell reaches
// past rectangle column `first`.
int64_t FirstCell(int64_t first, int64_t n) { return first <= 0 ? 0 : first / n * n; }

// A band of cells (n rectangle rows from cj on) across the destination:
// the cells' colours, worked out from the source, and the destination row
// they make, which every row of the band takes.
class cMosaicBand {
 public:
  cMosaicBand(const cArea& area, const cPixelForm& form, int64_t n)
      : a_(area), form_(form), n_(n), averages_(!form.Direct3D() && DDColorBits != 8) {
    firstColumn_ = a_.FirstColumn(), endColumn_ = a_.EndColumn();
    firstCell_ = FirstCell(firstColumn_, n);
    const auto cells = static_cast<size_t>((endColumn_ - firstCell_ + n - 1) / n);
    colours_.resize(cells), written_.resize(cells);
    const auto rowBytes = static_cast<size_t>(endColumn_ - firstColumn_) * static_cast<size_t>(form.Bytes());
    rowColours_.resize(rowBytes), rowKept_.resize(rowBytes);
    if (!averages_) return;
    // The rectangle columns the cells average: inside the source too.
    sumFirst_ = std::max<int64_t>(firstCell_, -a_.sx);
    sumEnd_ = std::max(sumFirst_, std::min<int64_t>({firstCell_ + static_cast<int64_t>(cells) * n, a_.w,
                                                     a_.src.m_lpSD->nWidth - a_.sx}));
    const auto columns = static_cast<size_t>(sumEnd_ - sumFirst_);
    for (auto& plane : columnSums_) plane.resize(columns);
    const PIXELLAYOUT& p = PixelLayout;
    const int32_t maxima[3] = {p.nMaxR, p.nMaxG, p.nMaxB};
    for (int k = 0; k < 3; ++k) {
      maxima_[k] = maxima[k];
      for (int32_t v = 0; v < 256; ++v)
        expanded_[k][v] = static_cast<uint16_t>(
            form.Bytes() == 2 && v <= maxima[k] ? DDExpandField(static_cast<uint32_t>(v), 0, maxima[k]) : v);
    }
  }

  // Band cj's rows of the destination between firstRow and endRow.
  void Draw(int64_t cj, int64_t firstRow, int64_t endRow) {
    if (averages_)
      AverageCells(cj);
    else
      TakeCorners(cj);
    if (!LayOutRow()) return;
    const auto bytes = rowColours_.size();
    for (int64_t j = std::max(cj, firstRow); j < std::min(cj + n_, endRow); ++j) {
      uint8_t* out = a_.Destination(firstColumn_, j);
      if (keeps_)
        MergeRow(out, rowColours_.data(), rowKept_.data(), bytes);
      else
        std::memcpy(out, rowColours_.data(), bytes);
    }
  }

 private:
  // Direct3D and 8 bits: each cell's top-left source pixel.
  void TakeCorners(int64_t cj) {
    for (size_t c = 0; c < colours_.size(); ++c) {
      written_[c] = 0;
      const uint8_t* corner = a_.Source(firstCell_ + static_cast<int64_t>(c) * n_, cj);
      if (corner == nullptr) continue;
      const uint32_t pixel = LoadPixel(corner, form_.Bytes());
      if (form_.SkipsTransparent() && form_.Transparent(pixel)) continue;
      colours_[c] = form_.Direct3D() ? form_.CopiedPixel(pixel) : pixel;
      written_[c] = 1;
    }
  }

  // DirectDraw at 16 and 32 bits: each cell's pixels averaged, each channel
  // expanded to 8 bits at 16 bits and narrowed again. The rows are summed
  // column by column, then the columns cell by cell.
  void AverageCells(int64_t cj) {
    cellSums_.assign(colours_.size(), {});
    const int64_t firstRow = std::max<int64_t>(cj, -a_.sy);
    const int64_t endRow = std::min<int64_t>({cj + n_, a_.h, a_.src.m_lpSD->nHeight - a_.sy});
    int64_t rowsSummed = 0;
    const cColumnSums columns = ColumnsOf(columnSums_);
    for (int64_t j = firstRow; j < endRow && sumFirst_ < sumEnd_; ++j) {
      if (form_.Bytes() == 4)
        AddRowToColumns32(a_.Source(sumFirst_, j), columns, form_, false);
      else
        AddRowToColumns16(a_.Source(sumFirst_, j), columns, form_, expanded_, false);
      // Column sums hold 255 x 2^24 rows.
      if (++rowsSummed == int64_t{1} << 24) FoldColumns(), rowsSummed = 0;
    }
    FoldColumns();
    const bool fields = form_.Bytes() == 2;
    for (size_t c = 0; c < colours_.size(); ++c) {
      const std::array<uint64_t, kPlanes>& cell = cellSums_[c];
      written_[c] = 0;
      if (cell[3] == 0) continue;
      cChannels average;
      for (int k = 0; k < 3; ++k) {
        const auto v = static_cast<uint32_t>(cell[k] / cell[3]);
        average[k] = fields ? v * static_cast<uint32_t>(maxima_[k]) / 255 : v;
      }
      colours_[c] = form_.Pixel(average, 0);
      written_[c] = form_.SkipsTransparent() && form_.Transparent(colours_[c]) ? 0 : 1;
    }
  }

  // The column sums added into their cells' sums, and cleared.
  void FoldColumns() {
    for (size_t c = 0; c < cellSums_.size(); ++c) {
      const int64_t ci = firstCell_ + static_cast<int64_t>(c) * n_;
      const int64_t from = std::max(ci, sumFirst_) - sumFirst_, to = std::min(ci + n_, sumEnd_) - sumFirst_;
      for (int plane = 0; plane < kPlanes && from < to; ++plane)
        for (int64_t k = from; k < to; ++k) cellSums_[c][plane] += columnSums_[plane][static_cast<size_t>(k)];
    }
    for (auto& plane : columnSums_) std::fill(plane.begin(), plane.end(), 0);
  }

  // The destination row of the band's cells, in the destination's bytes:
  // the colours and which bits of the old pixels stay (all of an unwritten
  // cell's; DirectDraw at 32 bits keeps the fourth byte). False when no
  // cell is written.
  bool LayOutRow() {
    const int bytes = form_.Bytes();
    const uint32_t kept = !form_.Direct3D() && bytes == 4 ? 0xFF000000u : 0;
    bool any = false;
    keeps_ = kept != 0;
    for (size_t c = 0; c < colours_.size(); ++c) {
      const int64_t ci = firstCell_ + static_cast<int64_t>(c) * n_;
      const uint32_t colour = written_[c] ? colours_[c] & ~kept : 0, keep = written_[c] ? kept : 0xFFFFFFFFu;
      any = any || written_[c];
      keeps_ = keeps_ || !written_[c];
      for (int64_t i = std::max(ci, firstColumn_); i < std::min(ci + n_, endColumn_); ++i) {
        const auto at = static_cast<size_t>(i - firstColumn_) * static_cast<size_t>(bytes);
        StorePixel(&rowColours_[at], bytes, colour);
        StorePixel(&rowKept_[at], bytes, keep);
      }
    }
    return any;
  }

  static constexpr int kPlanes = 4;  // three channels and the count

  const cArea& a_;
  const cPixelForm& form_;
  int64_t n_;
  bool averages_;
  bool keeps_ = false;
  int64_t firstColumn_, endColumn_, firstCell_, sumFirst_ = 0, sumEnd_ = 0;
  std::vector<uint32_t> colours_;
  std::vector<uint8_t> written_;
  std::vector<uint8_t> rowColours_, rowKept_;
  std::vector<uint32_t> columnSums_[kPlanes];
  std::vector<std::array<uint64_t, kPlanes>> cellSums_;
  int32_t maxima_[3] = {};
  uint16_t expanded_[3][256] = {};
};

void Mosaic(const cArea& a, const cPixelForm& form, int64_t n) {
  const int64_t firstRow = a.FirstRow(), endRow = a.EndRow();
  if (a.FirstColumn() >= a.EndColumn() || firstRow >= endRow) return;
  cMosaicBand band(a, form, n);
  for (int64_t cj = FirstCell(firstRow, n); cj < endRow; cj += n) band.Draw(cj, firstRow, endRow);
}

// Direct3D: the records the two surfaces stand for.
void ResolveRecords(DDSURFACEDATA*& dst, DDSURFACEDATA*& src) {
  if (lpDTCon == nullptr || dst == nullptr || src == nullptr) return;
  DDResolveMirrorSrc(&dst);
  DDResolveMirrorSrc(&src);
  DDRedirectBackBuffer(&dst);
  DDRedirectBackBuffer(&src);
}

bool DirectColour() { return DDColorBits == 16 || DDColorBits == 32; }

}  // namespace

bool DDBlur(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry,
            DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t nMode) {
  if (rx <= 0 || ry <= 0) return true;
  ResolveRecords(lpDstSD, lpSrcSD);
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDstSD) || !src.Lock(lpSrcSD)) return false;
  if (lpDTCon == nullptr && DDColorBits == 8) ECLogPrintf("%s", "8ビットぼかしは不可能！");
  if (DirectColour()) {
    const cPixelForm form(nMode, dst.m_lpSD);
    const cArea area{dst, src, x, y, w, h, sx, sy};
    if (cBoxBlur<uint32_t>::Fits(area))
      cBoxBlur<uint32_t>(area, form, rx, ry).Run();
    else
      cBoxBlur<uint64_t>(area, form, rx, ry).Run();
  }
  src.Unlock();
  return true;
}

bool DDMosaic(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t n, DDSURFACEDATA* lpSrcSD,
              int32_t sx, int32_t sy, int32_t nMode) {
  if (n <= 0) return true;
  ResolveRecords(lpDstSD, lpSrcSD);
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDstSD) || !src.Lock(lpSrcSD)) return false;
  if (DirectColour() || (lpDTCon == nullptr && DDColorBits == 8))
    Mosaic(cArea{dst, src, x, y, w, h, sx, sy}, cPixelForm(nMode, dst.m_lpSD), n);
  src.Unlock();
  return true;
}
