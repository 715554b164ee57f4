#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <immintrin.h>
#include <vector>

#include "draw/dd_lens_local.h"
#include "platform/simd_clones.h"
#include "support/double_to_int.h"

int64_t DDLensReach(int64_t r2, int64_t t) {
  int64_t reach = DoubleToInt(std::sqrt(static_cast<double>(r2 - t * t)));
  while (reach >= 0 && reach * reach + t * t > r2) --reach;
  return reach;
}

// The loop has no branch and its square root's argument is never negative,
// so that, errno aside, it vectorises.
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void DDLensOffsets(int64_t first, size_t n, int64_t j, int64_t depth, double heightSquared, const cLensHalfRow& out) {
  int32_t* __restrict aPlus = out.aPlus;
  int32_t* __restrict aMinus = out.aMinus;
  int32_t* __restrict bPlus = out.bPlus;
  int32_t* __restrict bMinus = out.bMinus;
  for (size_t k = 0; k < n; ++k) {
    const int64_t i = first + static_cast<int64_t>(k);
    const double z = std::sqrt(heightSquared - static_cast<double>(i * i + j * j));
    const bool onRim = z == 0;
    const double divisor = onRim ? 1 : z;
    const double quotientI = static_cast<double>(i * depth) / divisor;
    const double quotientJ = static_cast<double>(j * depth) / divisor;
    // Every value is worked out before one is chosen, so that nothing branches.
    const int32_t roundedIPlus = DoubleToInt(quotientI + 0.5), roundedIMinus = DoubleToInt(-quotientI + 0.5);
    const int32_t roundedJPlus = DoubleToInt(quotientJ + 0.5), roundedJMinus = DoubleToInt(-quotientJ + 0.5);
    aPlus[k] = onRim ? static_cast<int32_t>(i) : roundedIPlus;
    aMinus[k] = onRim ? static_cast<int32_t>(-i) : roundedIMinus;
    bPlus[k] = onRim ? static_cast<int32_t>(j) : roundedJPlus;
    bMinus[k] = onRim ? static_cast<int32_t>(-j) : roundedJMinus;
  }
}

// The offsets of every row pair of one lens, each row laid out from column
// -reach to reach.
struct cLensTable {
  int64_t radius = -1, depth = 0;
  double heightSquared = 0;
  uint64_t lastUse = 0;
  std::vector<size_t> middle;  // per row pair t, the index of column 0
  std::vector<int32_t> a, bPlus, bMinus;
};

namespace {

// How many lenses keep their offsets: a few, so that a frame of lenses of
// a few sizes and depths works each out once; at most about 3 MB.
constexpr size_t kKeptLenses = 4;

// The half row of row pair t for the columns |i| from lo to hi, in scratch
// that the next call reuses.
cLensHalfRow HalfRow(int64_t t, int64_t lo, int64_t hi, int64_t depth, double heightSquared) {
  thread_local std::vector<int32_t> scratch;
  const auto n = static_cast<size_t>(hi - lo + 1);
  scratch.resize(4 * n);
  const cLensHalfRow half{scratch.data(), scratch.data() + n, scratch.data() + 2 * n, scratch.data() + 3 * n};
  DDLensOffsets(lo, n, t, depth, heightSquared, half);
  return half;
}

// Lays out the offsets of the columns from..to from a half row worked out
// from column lo (lo <= |i| for each of them): a column i >= 0 takes the
// plus side of |i|, a column i < 0 its minus side.
void LayOut(const cLensHalfRow& half, int64_t lo, int64_t from, int64_t to, int32_t* a, int32_t* bPlus,
            int32_t* bMinus) {
  for (int64_t i = from; i <= to; ++i, ++a, ++bPlus, ++bMinus) {
    const auto k = static_cast<size_t>(std::abs(i) - lo);
    *a = i < 0 ? half.aMinus[k] : half.aPlus[k];
    *bPlus = half.bPlus[k];
    *bMinus = half.bMinus[k];
  }
}

void Build(cLensTable& table, int64_t radius, int64_t depth, double heightSquared) {
  table.radius = radius, table.depth = depth, table.heightSquared = heightSquared;
  table.middle.clear(), table.a.clear(), table.bPlus.clear(), table.bMinus.clear();
  for (int64_t t = 0; t <= radius; ++t) {
    const int64_t reach = DDLensReach(radius * radius, t);
    const size_t at = table.a.size(), n = static_cast<size_t>(2 * reach + 1);
    table.middle.push_back(at + static_cast<size_t>(reach));
    table.a.resize(at + n), table.bPlus.resize(at + n), table.bMinus.resize(at + n);
    LayOut(HalfRow(t, 0, reach, depth, heightSquared), 0, -reach, reach, &table.a[at], &table.bPlus[at],
           &table.bMinus[at]);
  }
}

}  // namespace

cLensOffsetRows::cLensOffsetRows(int64_t radius, int64_t depth, double heightSquared)
    : depth_(depth), heightSquared_(heightSquared), table_(nullptr) {
  if (radius > kLargestKeptRadius) return;
  thread_local std::array<cLensTable, kKeptLenses> tables;
  thread_local uint64_t uses = 0;
  const auto same = [&](const cLensTable& t) {
    return t.radius == radius && t.depth == depth && t.heightSquared == heightSquared;
  };
  auto kept = std::ranges::find_if(tables, same);
  if (kept == tables.end()) {
    kept = std::ranges::min_element(tables, {}, &cLensTable::lastUse);
    Build(*kept, radius, depth, heightSquared);
  }
  kept->lastUse = ++uses;
  table_ = &*kept;
}

cLensOffsetRows::cRow cLensOffsetRows::Row(int64_t t, int64_t from, int64_t to) {
  if (table_ != nullptr) {
    const size_t middle = table_->middle[static_cast<size_t>(t)];
    return {table_->a.data() + middle + from, table_->bPlus.data() + middle + from,
            table_->bMinus.data() + middle + from};
  }
  thread_local std::vector<int32_t> row;
  const auto n = static_cast<size_t>(to - from + 1);
  row.resize(3 * n);
  const int64_t lo = from <= 0 && to >= 0 ? 0 : std::min(std::abs(from), std::abs(to));
  const int64_t hi = std::max(std::abs(from), std::abs(to));
  LayOut(HalfRow(t, lo, hi, depth_, heightSquared_), lo, from, to, row.data(), row.data() + n, row.data() + 2 * n);
  return {row.data(), row.data() + n, row.data() + 2 * n};
}

namespace {

using Word = uint32_t __attribute__((may_alias));

// Positions inside the source fit 31 bits; those outside are masked to 0
// after wrapping in unsigned arithmetic.
inline void LensRow32(Word* __restrict pixels, const Word* __restrict texels, const int32_t* __restrict a,
                      const int32_t* __restrict b, size_t n, uint32_t pitch, int64_t width, int64_t height,
                      int64_t u0, int64_t v0, bool clear) {
  for (size_t k = 0; k < n; ++k) {
    const int64_t u = u0 + a[k], v = v0 + b[k];
    const bool inside = static_cast<uint64_t>(u) < static_cast<uint64_t>(width) &&
                        static_cast<uint64_t>(v) < static_cast<uint64_t>(height);
    const uint32_t at = (static_cast<uint32_t>(v) * pitch + static_cast<uint32_t>(u)) & -static_cast<uint32_t>(inside);
    const uint32_t texel = texels[static_cast<int32_t>(at)];
    const bool copied = inside && texel >> 24 != 0;
    pixels[k] = copied ? texel : clear ? 0 : pixels[k];
  }
}

// Branch-free, so that the compiler can work on many points at a time: a
// point outside the source reads the source's first texel and drops it.
// The texels are read as 32-bit words that may alias the surface's bytes.
KORVANE_SIMD_CLONES
void LensRow32Portable(uint8_t* out, size_t n, const cLensSource32& src, int64_t u0, int64_t v0, const int32_t* a,
                       const int32_t* b, bool clear) {
  LensRow32(reinterpret_cast<Word*>(out), reinterpret_cast<const Word*>(src.bits), a, b, n,
            static_cast<uint32_t>(src.pitch / 4), src.width, src.height, u0, v0, clear);
}

// Where the row fits 32-bit lanes: the row's origin within 2^30 of 0 and
// the whole source (height x words of a row, so every texel's index, and
// its width and height) at most 2^30 words. A point's offset is an int32,
// so a sum u0 + a that wraps in 32 bits lands at 2^30 or above: outside,
// as it is.
constexpr int64_t kLaneReach = int64_t{1} << 30;

bool FitsLanes(const cLensSource32& src, int64_t u0, int64_t v0) {
  const int64_t rowWords = src.pitch / 4;
  return std::abs(u0) <= kLaneReach && std::abs(v0) <= kLaneReach && src.width <= rowWords &&
         src.height <= kLaneReach && src.height * rowWords <= kLaneReach;
}

// 16 points at a time: the texels of the points inside the source are
// gathered (the others are not read), those of alpha above 0 stored, the
// rest of the points cleared or left.
KORVANE_TARGET_AVX512 void LensRow32Avx512(uint8_t* out, size_t n, const cLensSource32& src, int64_t u0, int64_t v0,
                                           const int32_t* a, const int32_t* b, bool clear) {
  const __m512i originU = _mm512_set1_epi32(static_cast<int32_t>(u0));
  const __m512i originV = _mm512_set1_epi32(static_cast<int32_t>(v0));
  const __m512i width = _mm512_set1_epi32(static_cast<int32_t>(src.width));
  const __m512i height = _mm512_set1_epi32(static_cast<int32_t>(src.height));
  const __m512i pitch = _mm512_set1_epi32(static_cast<int32_t>(src.pitch / 4));
  const __m512i alpha = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
  for (size_t k = 0; k < n; k += 16) {
    const __mmask16 lanes = n - k >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (n - k)) - 1);
    const __m512i u = _mm512_add_epi32(originU, _mm512_maskz_loadu_epi32(lanes, a + k));
    const __m512i v = _mm512_add_epi32(originV, _mm512_maskz_loadu_epi32(lanes, b + k));
    const __mmask16 inside = _mm512_mask_cmplt_epu32_mask(_mm512_mask_cmplt_epu32_mask(lanes, u, width), v, height);
    const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(v, pitch), u);
    const __m512i texel = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inside, at, src.bits, 4);
    const __mmask16 copied = _mm512_mask_test_epi32_mask(inside, texel, alpha);
    uint8_t* pixels = out + 4 * k;
    if (clear)
      _mm512_mask_storeu_epi32(pixels, lanes, _mm512_maskz_mov_epi32(copied, texel));
    else
      _mm512_mask_storeu_epi32(pixels, copied, texel);
  }
}

}  // namespace

void DDLensRow32(uint8_t* out, size_t n, const cLensSource32& src, int64_t u0, int64_t v0, const int32_t* a,
                 const int32_t* b, bool clear) {
  if (KorvaneRunsAvx512() && FitsLanes(src, u0, v0))
    LensRow32Avx512(out, n, src, u0, v0, a, b, clear);
  else
    LensRow32Portable(out, n, src, u0, v0, a, b, clear);
}
