#include "platform/video/blend_rows.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/simd_clones.h"

namespace {

// Sixteen 32-bit or thirty-two 16-bit lanes. Vectors are copied in and out
// with memcpy, so pixels need no alignment, and are handed to helpers by
// reference only (passing them by value would depend on the vector unit).
using u32x16 = uint32_t __attribute__((vector_size(64)));
using u16x32 = cBlendTables16::u16x32;
using i16x32 = int16_t __attribute__((vector_size(64)));
using i32x16 = int32_t __attribute__((vector_size(64)));
using f32x16 = float __attribute__((vector_size(64)));

// The levels of the processor the 32-bit blends are compiled for.
enum class eSimdLevel { kAnyX86, kAvx2, kAvx512 };

namespace anyx86 {
constexpr eSimdLevel kLevel = eSimdLevel::kAnyX86;
#include "platform/video/blend_rows_32_local.h"
}  // namespace anyx86

#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
constexpr eSimdLevel kLevel = eSimdLevel::kAvx2;
#include "platform/video/blend_rows_32_local.h"
}  // namespace avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
namespace avx512 {
constexpr eSimdLevel kLevel = eSimdLevel::kAvx512;
#include "platform/video/blend_rows_32_local.h"
}  // namespace avx512
#pragma GCC pop_options

// The kernels below are cloned for several levels themselves; they take
// the helpers compiled for any x86-64 processor, which inline into every
// clone.
using anyx86::DivideBy255;
using anyx86::ForEachVector;

// ---- 16 bits ----

// In place: each lane's blended value (the sum of its two terms) narrowed
// to `bits` bits.
__attribute__((always_inline)) inline void Narrow(u16x32& sum, int bits) {
  DivideBy255(sum);
  sum >>= 8 - bits;
}

template <bool kTo565, bool kOneColour>
__attribute__((always_inline)) inline void Blend16(uint8_t* out, const uint8_t* src, const cBlendTables16& tb) {
  u16x32 t, d;
  std::memcpy(&t, src, sizeof t);
  std::memcpy(&d, out, sizeof d);
  // Lanes whose texel has its alpha bit: the others keep their pixel.
  const u16x32 take = kOneColour ? u16x32{} + 0xFFFF : reinterpret_cast<u16x32>(reinterpret_cast<i16x32>(t) >> 15);
  const u16x32 tRed = (t >> 10) & 31, tGreen = (t >> 5) & 31, tBlue = t & 31;
  const u16x32 dRed = kTo565 ? d >> 11 : (d >> 10) & 31, dGreen = kTo565 ? (d >> 5) & 63 : (d >> 5) & 31;
  // Each term is the table's entry for the lane's field value.
  u16x32 red = __builtin_shuffle(tb.sourceRed, tRed) + __builtin_shuffle(tb.targetRed, dRed);
  u16x32 green = __builtin_shuffle(tb.sourceGreen, tGreen);
  if constexpr (kTo565)
    green += __builtin_shuffle(tb.targetGreenLow, tb.targetGreenHigh, dGreen);
  else
    green += __builtin_shuffle(tb.targetGreenLow, dGreen);
  u16x32 blue = __builtin_shuffle(tb.sourceBlue, tBlue) + __builtin_shuffle(tb.targetBlue, d & 31);
  Narrow(red, 5);
  Narrow(green, kTo565 ? 6 : 5);
  Narrow(blue, 5);
  u16x32 o = red << (kTo565 ? 11 : 10) | green << 5 | blue;
  if constexpr (!kTo565) {
    const u16x32 targetAlpha = reinterpret_cast<u16x32>(reinterpret_cast<i16x32>(d) >> 15);
    o |= (tb.alphaBit[1] & targetAlpha) | (tb.alphaBit[0] & ~targetAlpha);
  }
  o = (o & take) | (d & ~take);
  std::memcpy(out, &o, sizeof o);
}

template <bool kTo565, bool kOneColour>
__attribute__((always_inline)) inline void BlendRows16Of(const cRows& r, const cBlendTables16& tables) {
  ForEachVector<2>(r, [&](uint8_t* out, const uint8_t* src) { Blend16<kTo565, kOneColour>(out, src, tables); });
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "default") void TexelRows565(const cRows r, const cBlendTables16& t) {
  BlendRows16Of<true, false>(r, t);
}
KORVANE_TARGET_CLONES("arch=x86-64-v4", "default") void TexelRows1555(const cRows r, const cBlendTables16& t) {
  BlendRows16Of<false, false>(r, t);
}
KORVANE_TARGET_CLONES("arch=x86-64-v4", "default") void ColourRows565(const cRows r, const cBlendTables16& t) {
  BlendRows16Of<true, true>(r, t);
}
KORVANE_TARGET_CLONES("arch=x86-64-v4", "default") void ColourRows1555(const cRows r,
                                                                                const cBlendTables16& t) {
  BlendRows16Of<false, true>(r, t);
}

template <bool kIs565, bool kKeyed>
__attribute__((always_inline)) inline void MapFields(uint8_t* out, const uint8_t* src, const cFieldTables16& tb) {
  u16x32 s;
  std::memcpy(&s, src, sizeof s);
  const u16x32 red = kIs565 ? s >> 11 : (s >> 10) & 31, green = kIs565 ? (s >> 5) & 63 : (s >> 5) & 31;
  u16x32 o = __builtin_shuffle(tb.red, red) | __builtin_shuffle(tb.blue, s & 31);
  if constexpr (kIs565)
    o |= __builtin_shuffle(tb.greenLow, tb.greenHigh, green);
  else
    o |= __builtin_shuffle(tb.greenLow, green);
  if constexpr (kKeyed) {
    u16x32 d;
    std::memcpy(&d, out, sizeof d);
    const u16x32 left = reinterpret_cast<u16x32>((s & tb.keyMask) == tb.key);
    o = (d & left) | (o & ~left);
  }
  std::memcpy(out, &o, sizeof o);
}

template <bool kIs565, bool kKeyed>
__attribute__((always_inline)) inline void MapFieldRows(const cRows& r, const cFieldTables16& tables) {
  ForEachVector<2>(r, [&](uint8_t* out, const uint8_t* src) { MapFields<kIs565, kKeyed>(out, src, tables); });
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "default") void MapFieldRowsClone(const cRows r,
                                                                                   const cFieldTables16& t) {
  if (t.is565)
    t.keyed ? MapFieldRows<true, true>(r, t) : MapFieldRows<true, false>(r, t);
  else
    t.keyed ? MapFieldRows<false, true>(r, t) : MapFieldRows<false, false>(r, t);
}

// The row walker of the kernels that only AVX-512 can express:
// whole(out, src) on each whole vector (64 bytes) of each row, and
// part(out, src, lanes) on the rest of a row, `lanes` the mask of its
// pixels, so that masked loads and stores touch no byte past the row.
template <size_t kBytes, typename Whole, typename Part>
KORVANE_TARGET_AVX512_INLINE inline void ForEachMaskedVector(const cRows& r, Whole whole, Part part) {
  constexpr size_t kLanes = 64 / kBytes;
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    size_t i = 0;
    for (; i + kLanes <= r.width; i += kLanes) whole(out + kBytes * i, src + kBytes * i);
    if (i < r.width)
      part(out + kBytes * i, src + kBytes * i, _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(r.width - i)));
  }
}

// ---- keyed copies, 16 bits ----

// Where the processor stores chosen lanes, a keyed copy reads only the
// source: kept pixels are never loaded. Each row's last part goes through
// masked loads and stores, which do not touch the bytes past the row. A key
// of 0 (the alpha bit of 1-5-5-5 texels) is one bit test, which leaves the
// conversion to 5-6-5 room to keep pace with memory.
template <bool kTo565, bool kKeyZero>
KORVANE_TARGET_AVX512 inline void StoreKeyed16(uint8_t* out, __m512i s, __mmask32 lanes, __m512i keyMask,
                                               __m512i key) {
  lanes = kKeyZero ? _mm512_mask_test_epi16_mask(lanes, s, keyMask)
                   : _mm512_mask_cmpneq_epi16_mask(lanes, _mm512_and_si512(s, keyMask), key);
  if constexpr (kTo565) {
    u16x32 t = reinterpret_cast<u16x32>(s);
    To565(t);
    s = reinterpret_cast<__m512i>(t);
  }
  _mm512_mask_storeu_epi16(out, lanes, s);
}

template <bool kTo565, bool kKeyZero>
KORVANE_TARGET_AVX512 void CopyKeyedRowsMasked16(const cRows r, uint16_t keyMask, uint16_t key) {
  const __m512i mask = _mm512_set1_epi16(static_cast<int16_t>(keyMask));
  const __m512i k = _mm512_set1_epi16(static_cast<int16_t>(key));
  ForEachMaskedVector<2>(
      r,
      [&](uint8_t* out, const uint8_t* src) KORVANE_TARGET_AVX512_INLINE {
        StoreKeyed16<kTo565, kKeyZero>(out, _mm512_loadu_si512(src), ~__mmask32{0}, mask, k);
      },
      [&](uint8_t* out, const uint8_t* src, uint64_t lanes) KORVANE_TARGET_AVX512_INLINE {
        const auto rest = static_cast<__mmask32>(lanes);
        StoreKeyed16<kTo565, kKeyZero>(out, _mm512_maskz_loadu_epi16(rest, src), rest, mask, k);
      });
}

// Elsewhere each vector of pixels is blended with the target's by a select.
template <bool kTo565>
__attribute__((always_inline)) inline void CopyKeyed16(uint8_t* out, const uint8_t* src, uint16_t keyMask,
                                                       uint16_t key) {
  u16x32 s, d;
  std::memcpy(&s, src, sizeof s);
  std::memcpy(&d, out, sizeof d);
  const u16x32 take = reinterpret_cast<u16x32>((s & keyMask) != key);
  if constexpr (kTo565) To565(s);
  d = (s & take) | (d & ~take);
  std::memcpy(out, &d, sizeof d);
}

KORVANE_SIMD_CLONES void CopyKeyedRowsSelect16(const cRows r, uint16_t keyMask, uint16_t key, bool to565) {
  if (to565)
    ForEachVector<2>(r, [&](uint8_t* out, const uint8_t* src) { CopyKeyed16<true>(out, src, keyMask, key); });
  else
    ForEachVector<2>(r, [&](uint8_t* out, const uint8_t* src) { CopyKeyed16<false>(out, src, keyMask, key); });
}

// ---- keyed copies, 32 bits ----

// Where the processor blends by a lane mask, whole vectors of a row are
// read, blended and stored whole (storing chosen lanes alone was slower
// on the 640 x 480 blits); the last part of a row is loaded and stored
// through masks, which touch no byte past the row.
KORVANE_TARGET_AVX512 void CopyKeyedRowsBlend32(const cRows r, uint32_t keyMask, uint32_t key) {
  const __m512i mask = _mm512_set1_epi32(static_cast<int32_t>(keyMask));
  const __m512i k = _mm512_set1_epi32(static_cast<int32_t>(key));
  ForEachMaskedVector<4>(
      r,
      [&](uint8_t* out, const uint8_t* src) KORVANE_TARGET_AVX512_INLINE {
        const __m512i s = _mm512_loadu_si512(src);
        const __mmask16 take = _mm512_cmpneq_epi32_mask(_mm512_and_si512(s, mask), k);
        _mm512_storeu_si512(out, _mm512_mask_blend_epi32(take, _mm512_loadu_si512(out), s));
      },
      [&](uint8_t* out, const uint8_t* src, uint64_t lanes) KORVANE_TARGET_AVX512_INLINE {
        const auto rest = static_cast<__mmask16>(lanes);
        const __m512i s = _mm512_maskz_loadu_epi32(rest, src);
        _mm512_mask_storeu_epi32(out, _mm512_mask_cmpneq_epi32_mask(rest, _mm512_and_si512(s, mask), k), s);
      });
}

// Elsewhere each vector of pixels is blended with the target's by a select.
KORVANE_SIMD_CLONES void CopyKeyedRowsSelect32(const cRows r, uint32_t keyMask, uint32_t key) {
  ForEachVector<4>(r, [&](uint8_t* out, const uint8_t* src) {
    u32x16 s, d;
    std::memcpy(&s, src, sizeof s);
    std::memcpy(&d, out, sizeof d);
    const u32x16 take = reinterpret_cast<u32x16>((s & keyMask) != key);
    d = (s & take) | (d & ~take);
    std::memcpy(out, &d, sizeof d);
  });
}

// In place: lanes of `o` whose texel has neither bit 15 nor bit 13 set
// take back their pixel.
__attribute__((always_inline)) inline void KeepTransparent(const u16x32& t, const u16x32& d, u16x32& o) {
  const u16x32 left = reinterpret_cast<u16x32>((t & 0xA000) == 0);
  o = (d & left) | (o & ~left);
}

template <bool kTo565, bool kKeyed>
__attribute__((always_inline)) inline void AverageTexels16(uint8_t* out, const uint8_t* src) {
  u16x32 t, d;
  std::memcpy(&t, src, sizeof t);
  std::memcpy(&d, out, sizeof d);
  const u16x32 red = (t >> 10) & 31, green = (t >> 5) & 31, blue = t & 31;
  u16x32 o;
  if constexpr (kTo565)
    o = ((red + (d >> 11)) >> 1) << 11 | ((2 * green + ((d >> 5) & 63)) >> 1) << 5 | (blue + (d & 31)) >> 1;
  else
    o = ((red + ((d >> 10) & 31)) >> 1) << 10 | ((green + ((d >> 5) & 31)) >> 1) << 5 | (blue + (d & 31)) >> 1 |
        0x8000;
  if constexpr (kKeyed) KeepTransparent(t, d, o);
  std::memcpy(out, &o, sizeof o);
}

template <bool kTo565, bool kKeyed>
__attribute__((always_inline)) inline void AverageTexelRowsOf(const cRows& r) {
  ForEachVector<2>(r, [](uint8_t* out, const uint8_t* src) { AverageTexels16<kTo565, kKeyed>(out, src); });
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void AverageTexelRowsClone16(const cRows r, bool to565,
                                                                                        bool keyed) {
  if (to565)
    keyed ? AverageTexelRowsOf<true, true>(r) : AverageTexelRowsOf<true, false>(r);
  else
    keyed ? AverageTexelRowsOf<false, true>(r) : AverageTexelRowsOf<false, false>(r);
}

// Blue and red in the low and high lane of one pair, green in the low lane
// of the other (alpha's lane weighs 0 and is not used).
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void WeighRowsClone32(const cRows r,
                                                                                 const cWeighedColour32& w) {
  const u16x32 termBlueRed = reinterpret_cast<u16x32>(u32x16{} + (w.term[0] | w.term[2] << 16));
  const u16x32 termGreen = reinterpret_cast<u16x32>(u32x16{} + w.term[1]);
  const auto weight = static_cast<uint16_t>(w.weight);
  const int shift = w.shift;
  const bool keyed = w.keyed;
  const uint32_t key = w.key;
  ForEachVector<4>(r, [&](uint8_t* out, const uint8_t* src) {
    u32x16 s, d;
    std::memcpy(&s, src, sizeof s);
    std::memcpy(&d, out, sizeof d);
    const u16x32 blueRed = (reinterpret_cast<u16x32>(s & 0x00FF00FF) * weight + termBlueRed) >> shift;
    const u16x32 green = (reinterpret_cast<u16x32>((s >> 8) & 0xFF) * weight + termGreen) >> shift;
    u32x16 o = reinterpret_cast<u32x16>(blueRed) | reinterpret_cast<u32x16>(green) << 8 | (d & 0xFF000000u);
    if (keyed) {
      const u32x16 left = reinterpret_cast<u32x16>((s & 0xFFFFFF) == key);
      o = (d & left) | (o & ~left);
    }
    std::memcpy(out, &o, sizeof o);
  });
}

// In place: one channel's bytes, in the low byte of each lane, times scale
// plus term in single precision, truncated (every result fits an int32
// lane).
__attribute__((always_inline)) inline void ScaleChannel(u32x16& bytes, float scale, float term) {
  const f32x16 product = __builtin_convertvector(reinterpret_cast<i32x16>(bytes), f32x16) * scale;
  bytes = reinterpret_cast<u32x16>(__builtin_convertvector(product + term, i32x16));
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void ScaleColourRowsClone32(const cRows r,
                                                                                   const cScaledColour32& c) {
  const float scale = c.scale, blueTerm = c.term[0], greenTerm = c.term[1], redTerm = c.term[2];
  const bool keyed = c.keyed;
  ForEachVector<4>(r, [&](uint8_t* out, const uint8_t* src) {
    u32x16 s, d;
    std::memcpy(&s, src, sizeof s);
    std::memcpy(&d, out, sizeof d);
    u32x16 red = (s >> 16) & 0xFF, green = (s >> 8) & 0xFF, blue = s & 0xFF;
    ScaleChannel(red, scale, redTerm);
    ScaleChannel(green, scale, greenTerm);
    ScaleChannel(blue, scale, blueTerm);
    u32x16 o = 0xFF000000u | red << 16 | green << 8 | blue;
    if (keyed) {
      const u32x16 left = reinterpret_cast<u32x16>((s >> 24) == 0);
      o = (d & left) | (o & ~left);
    }
    std::memcpy(out, &o, sizeof o);
  });
}

// Where bytes can be looked up 64 at a time, each channel's mix is a table
// of its 256 results, in four vectors of 64, each result worked out by
// ScaleChannel as the vector kernel above works it out.
KORVANE_TARGET_AVX512_VBMI inline __m512i TableQuarter(float scale, float term, uint32_t first) {
  const u32x16 ramp = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  __m128i bytes[4];
  for (uint32_t part = 0; part < 4; ++part) {
    u32x16 values = ramp + (first + 16 * part);
    ScaleChannel(values, scale, term);
    bytes[part] = _mm512_maskz_cvtepi32_epi8(kEverySixteenLanes, reinterpret_cast<__m512i>(values));
  }
  const __m512i low = _mm512_inserti32x4(_mm512_zextsi128_si512(bytes[0]), bytes[1], 1);
  return _mm512_inserti32x4(_mm512_inserti32x4(low, bytes[2], 2), bytes[3], 3);
}

// Sixteen pixels through the tables, alpha set: for each channel, one
// 128-entry look-up of every byte in each half of the table, the halves
// chosen by each byte's top bit, then each channel's bytes taken from its
// look-ups. The six look-ups depend on the source alone, so they overlap;
// chained through one register (each writing only its own bytes) they
// took four times as long.
KORVANE_TARGET_AVX512_VBMI inline __m512i LookUpChannels(__m512i s, const __m512i (&table)[3][4], __m512i alpha) {
  const __mmask64 high = _mm512_movepi8_mask(s);
  __m512i looked[3];
  for (int channel = 0; channel < 3; ++channel)
    looked[channel] = _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(table[channel][0], s, table[channel][1]),
                                             _mm512_permutex2var_epi8(table[channel][2], s, table[channel][3]));
  const __m512i blueGreen = _mm512_mask_blend_epi8(0x2222222222222222ull, looked[0], looked[1]);
  return _mm512_or_si512(_mm512_mask_blend_epi8(0x4444444444444444ull, blueGreen, looked[2]), alpha);
}

// With `keyed`, the pixels whose source alpha is 0 are read back from the
// target into the result; the last part of a row is loaded and stored
// through masks, which touch no byte past the row.
KORVANE_TARGET_AVX512_VBMI void ScaleColourRowsByTable32(const cRows r, const cScaledColour32& c) {
  __m512i table[3][4];
  for (int channel = 0; channel < 3; ++channel)
    for (uint32_t quarter = 0; quarter < 4; ++quarter)
      table[channel][quarter] = TableQuarter(c.scale, c.term[channel], 64 * quarter);
  const __m512i alpha = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const bool keyed = c.keyed;
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    size_t i = 0;
    for (; i + 16 <= r.width; i += 16) {
      const __m512i s = _mm512_loadu_si512(src + 4 * i);
      __m512i o = LookUpChannels(s, table, alpha);
      if (keyed) o = _mm512_mask_loadu_epi32(o, _mm512_testn_epi32_mask(s, alpha), out + 4 * i);
      _mm512_storeu_si512(out + 4 * i, o);
    }
    if (i == r.width) continue;
    const auto rest = static_cast<__mmask16>(_bzhi_u32(~0u, static_cast<unsigned>(r.width - i)));
    const __m512i s = _mm512_maskz_loadu_epi32(rest, src + 4 * i);
    __m512i o = LookUpChannels(s, table, alpha);
    if (keyed) o = _mm512_mask_loadu_epi32(o, _mm512_mask_testn_epi32_mask(rest, s, alpha), out + 4 * i);
    _mm512_mask_storeu_epi32(out + 4 * i, rest, o);
  }
}

// The target half of the tables: each field value widened and weighed by
// its channel's factor (0 blue, 1 green, 2 red, 3 alpha), and the alpha bit
// a 1-5-5-5 target keeps, its alpha (0 or 255) blended with alphaTerm.
void FillTargetTables(cBlendTables16& tb, const uint32_t (&factor)[4], uint32_t alphaTerm, PixelFormat target) {
  tb.to565 = target == PixelFormat::R5G6B5;
  const int greenBits = tb.to565 ? 6 : 5;
  for (uint16_t v = 0; v < 32; ++v) {
    tb.targetRed[v] = static_cast<uint16_t>(WidenField(v, 5) * factor[2]);
    tb.targetBlue[v] = static_cast<uint16_t>(WidenField(v, 5) * factor[0]);
  }
  for (uint16_t v = 0; v < (1u << greenBits); ++v) {
    const auto term = static_cast<uint16_t>(WidenField(v, greenBits) * factor[1]);
    if (v < 32)
      tb.targetGreenLow[v] = term;
    else
      tb.targetGreenHigh[v - 32] = term;
  }
  for (uint32_t bit = 0; bit < 2; ++bit)
    tb.alphaBit[bit] =
        static_cast<uint16_t>(NarrowChannel(Div255Round(std::min(alphaTerm + bit * 255 * factor[3], 65025u)), 1) << 15);
}

}  // namespace

void ScaleBlendRows32(const cRows r, const cTexelMix& mix, uint32_t opaqueBits) {
  if (KorvaneRunsAvx512())
    avx512::ScaleBlendRows(r, mix, opaqueBits);
  else if (KorvaneRunsAvx2())
    avx2::ScaleBlendRows(r, mix, opaqueBits);
  else
    anyx86::ScaleBlendRows(r, mix, opaqueBits);
}

void BlendColourRows32(const cRows r, const cColourBlend& blend, uint32_t opaqueBits) {
  // The rows to draw stand in for the texels, which are not read.
  const cRows rows{r.out, r.outPitch, r.out, r.outPitch, r.width, r.count};
  if (KorvaneRunsAvx512())
    avx512::BlendColourRows(rows, blend, opaqueBits);
  else if (KorvaneRunsAvx2())
    avx2::BlendColourRows(rows, blend, opaqueBits);
  else
    anyx86::BlendColourRows(rows, blend, opaqueBits);
}

cBlendTables16 ScaledTexelTables16(const cTexelMix& mix, PixelFormat target) {
  cBlendTables16 tb{};
  // A texel with its alpha bit has alpha 255, mixed to a; the others are
  // left, so the tables serve only the former.
  const uint32_t a = Div255Round(255 * ArgbAlpha(mix.scale) + mix.offset[3]);
  u16x32* sources[3] = {&tb.sourceBlue, &tb.sourceGreen, &tb.sourceRed};
  for (int c = 0; c < 3; ++c) {
    const uint32_t scale = (mix.scale >> (8 * c)) & 0xFF;
    for (uint16_t v = 0; v < 32; ++v)
      (*sources[c])[v] = static_cast<uint16_t>(Div255Round(WidenField(v, 5) * scale + mix.offset[c]) * a);
  }
  const uint32_t keep = 255 - a;
  FillTargetTables(tb, {keep, keep, keep, keep}, a * a, target);
  tb.oneColour = false;
  return tb;
}

cBlendTables16 ColourTables16(const cColourBlend& blend, PixelFormat target) {
  cBlendTables16 tb{};
  tb.sourceBlue = u16x32{} + static_cast<uint16_t>(blend.term[0]);
  tb.sourceGreen = u16x32{} + static_cast<uint16_t>(blend.term[1]);
  tb.sourceRed = u16x32{} + static_cast<uint16_t>(blend.term[2]);
  FillTargetTables(tb, blend.factor, blend.term[3], target);
  tb.oneColour = true;
  return tb;
}

void BlendRows16(const cRows r, const cBlendTables16& tables) {
  if (tables.oneColour) {
    // The rows to draw stand in for the texels, which are not read.
    const cRows rows{r.out, r.outPitch, r.out, r.outPitch, r.width, r.count};
    tables.to565 ? ColourRows565(rows, tables) : ColourRows1555(rows, tables);
  } else {
    tables.to565 ? TexelRows565(r, tables) : TexelRows1555(r, tables);
  }
}

void MapFields16(const cRows r, const cFieldTables16& tables) { MapFieldRowsClone(r, tables); }

void CopyKeyedRows16(const cRows r, uint16_t keyMask, uint16_t key, bool to565) {
  if (!KorvaneRunsAvx512())
    CopyKeyedRowsSelect16(r, keyMask, key, to565);
  else if (key == 0)
    to565 ? CopyKeyedRowsMasked16<true, true>(r, keyMask, key) : CopyKeyedRowsMasked16<false, true>(r, keyMask, key);
  else
    to565 ? CopyKeyedRowsMasked16<true, false>(r, keyMask, key) : CopyKeyedRowsMasked16<false, false>(r, keyMask, key);
}

void CopyKeyedRows32(const cRows r, uint32_t keyMask, uint32_t key) {
  if (KorvaneRunsAvx512())
    CopyKeyedRowsBlend32(r, keyMask, key);
  else
    CopyKeyedRowsSelect32(r, keyMask, key);
}

void AverageTexelRows16(const cRows r, bool to565, bool keyed) { AverageTexelRowsClone16(r, to565, keyed); }

void WeighRows32(const cRows r, const cWeighedColour32& weighed) { WeighRowsClone32(r, weighed); }

void ScaleColourRows32(const cRows r, const cScaledColour32& scaled) {
  if (KorvaneRunsAvx512Vbmi())
    ScaleColourRowsByTable32(r, scaled);
  else
    ScaleColourRowsClone32(r, scaled);
}
