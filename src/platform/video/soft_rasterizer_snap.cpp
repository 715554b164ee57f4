#include "platform/video/soft_rasterizer_local.h"

#include <cmath>
#include <immintrin.h>

namespace SoftRaster {

namespace {

// v rounded to the nearest integer, halves away from zero (as llround), for
// |v| < 2^52, without a call into the maths library.
int64_t RoundHalfAway(double v) {
  const auto t = static_cast<int64_t>(v);
  const double fraction = v - static_cast<double>(t);  // exact
  return fraction >= 0.5 ? t + 1 : fraction <= -0.5 ? t - 1 : t;
}

}  // namespace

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

}  // namespace SoftRaster
