#include <immintrin.h>

#include "draw/dd_rotate_local.h"
#include "platform/simd_clones.h"
#include "platform/video/pixel_format.h"

namespace {

// The byte offset of a point's source pixel.
inline int64_t SourceOffset(const cTurnSource& s, int64_t u, int64_t t, int bytes) {
  return (s.originY + (t >> 10)) * s.pitch + (s.originX + (u >> 10)) * bytes;
}

template <int kBytes>
void TurnRowOneByOne(const cTurnedRow& row, const cTurnSource& s) {
  uint8_t* out = row.out;
  int64_t u = row.u, t = row.t;
  for (size_t k = 0; k < row.n; ++k, u += row.du, t += row.dt, out += kBytes) {
    const uint32_t pixel = LoadPixel(s.bits + SourceOffset(s, u, t, kBytes), kBytes);
    if (!(s.keyed && (pixel & s.keyMask) == s.key)) StorePixel(out, kBytes, pixel);
  }
}

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Whether 32-bit lanes hold the row exactly: every term (those of the two
// ends bound the rest) and every byte offset into the source. The offsets
// are worked out modulo 2^32; each lies in the source, below 2^31, so the
// wrapped sum is the offset itself.
bool FitsLanes(const cTurnedRow& row, const cTurnSource& s) {
  const auto last = static_cast<int64_t>(row.n) - 1;
  return s.pitch > 0 && s.height * s.pitch <= INT32_MAX && FitsInt32(row.u) && FitsInt32(row.t) &&
         FitsInt32(row.u + last * row.du) && FitsInt32(row.t + last * row.dt) && FitsInt32(row.du * 16) &&
         FitsInt32(row.dt * 16);
}

// The terms of 16 points at a time, and their source pixels' byte offsets.
struct cTermLanes {
  __m512i u, t, stepU, stepT, pitch, base;

  KORVANE_TARGET_AVX512 cTermLanes(const cTurnedRow& row, const cTurnSource& s, int bytes) {
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    u = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(row.u)),
                         _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int32_t>(row.du))));
    t = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(row.t)),
                         _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int32_t>(row.dt))));
    stepU = _mm512_set1_epi32(static_cast<int32_t>(row.du * 16));
    stepT = _mm512_set1_epi32(static_cast<int32_t>(row.dt * 16));
    pitch = _mm512_set1_epi32(static_cast<int32_t>(s.pitch));
    base = _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(s.originY * s.pitch + s.originX * bytes)));
  }
  // Arithmetic shifts: the terms floor as the one-by-one path's do.
  KORVANE_TARGET_AVX512 __m512i Offsets(int shiftX) const {
    const __m512i column = _mm512_maskz_srai_epi32(kEverySixteenLanes, u, 10);
    const __m512i x = _mm512_maskz_slli_epi32(kEverySixteenLanes, column, static_cast<unsigned>(shiftX));
    const __m512i y = _mm512_maskz_srai_epi32(kEverySixteenLanes, t, 10);
    return _mm512_add_epi32(base, _mm512_add_epi32(_mm512_mullo_epi32(y, pitch), x));
  }
  KORVANE_TARGET_AVX512 void Step() {
    u = _mm512_add_epi32(u, stepU);
    t = _mm512_add_epi32(t, stepT);
  }
};

KORVANE_TARGET_AVX512 __mmask16 FirstLanes(size_t left) {
  return left >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << left) - 1);
}

// The pixels that are not left out among `lanes`.
KORVANE_TARGET_AVX512 __mmask16 Kept(const cTurnSource& s, __mmask16 lanes, __m512i pixels) {
  if (!s.keyed) return lanes;
  const __m512i masked = _mm512_and_si512(pixels, _mm512_set1_epi32(static_cast<int32_t>(s.keyMask)));
  return _mm512_mask_cmpneq_epi32_mask(lanes, masked, _mm512_set1_epi32(static_cast<int32_t>(s.key)));
}

// 16 points at a time: their pixels gathered, the kept ones stored.
KORVANE_TARGET_AVX512 void TurnRow32Avx512(const cTurnedRow& row, const cTurnSource& s) {
  cTermLanes lanes(row, s, 4);
  for (size_t k = 0; k < row.n; k += 16, lanes.Step()) {
    const __mmask16 inRow = FirstLanes(row.n - k);
    const __m512i pixels = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inRow, lanes.Offsets(2), s.bits, 1);
    _mm512_mask_storeu_epi32(row.out + 4 * k, Kept(s, inRow, pixels), pixels);
  }
}

// At 16 bits a gathered word would reach two bytes past its pixel, past
// the source's end at its last pixel: each pixel is read as the upper half
// of the word two bytes before it, the very first pixel as the lower half
// of the first word.
KORVANE_TARGET_AVX512 void TurnRow16Avx512(const cTurnedRow& row, const cTurnSource& s) {
  cTermLanes lanes(row, s, 2);
  const __m512i two = _mm512_set1_epi32(2);
  for (size_t k = 0; k < row.n; k += 16, lanes.Step()) {
    const __mmask16 inRow = FirstLanes(row.n - k);
    const __m512i offsets = lanes.Offsets(1);
    const __mmask16 upper = _mm512_cmpge_epi32_mask(offsets, two);
    const __m512i words = _mm512_mask_i32gather_epi32(
        _mm512_setzero_si512(), inRow, _mm512_mask_sub_epi32(offsets, upper, offsets, two), s.bits, 1);
    const __m512i pixels =
        _mm512_and_si512(_mm512_mask_srli_epi32(words, upper, words, 16), _mm512_set1_epi32(0xFFFF));
    const __m256i narrowed = _mm512_maskz_cvtepi32_epi16(kEverySixteenLanes, pixels);
    _mm256_mask_storeu_epi16(row.out + 2 * k, Kept(s, inRow, pixels), narrowed);
  }
}

}  // namespace

void DDTurnRow(const cTurnedRow& row, const cTurnSource& src) {
  if (row.n == 0) return;
  const bool lanes = src.bytes != 1 && KorvaneRunsAvx512() && FitsLanes(row, src);
  switch (src.bytes) {
    case 1:
      TurnRowOneByOne<1>(row, src);
      return;
    case 2:
      if (lanes)
        TurnRow16Avx512(row, src);
      else
        TurnRowOneByOne<2>(row, src);
      return;
    case 4:
      if (lanes)
        TurnRow32Avx512(row, src);
      else
        TurnRowOneByOne<4>(row, src);
      return;
    default:
      return;
  }
}
