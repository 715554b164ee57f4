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

// In place: x / 255 rounded, for x <= 65025, in every lane, as Div255Round.
__attribute__((always_inline)) inline void DivideBy255(u16x32& x) {
  x += 128;
  x = (x + (x >> 8)) >> 8;
}

// Calls vector(out, src) on each whole vector of each row, and on the rest
// of a row through zero-padded copies, so that every pixel takes the same
// computation.
template <size_t kBytes, typename Vector>
__attribute__((always_inline)) inline void ForEachVector(const cRows& r, Vector vector) {
  constexpr size_t kLanes = 64 / kBytes;
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    size_t i = 0;
    for (; i + kLanes <= r.width; i += kLanes) vector(out + kBytes * i, src + kBytes * i);
    if (i == r.width) continue;
    const size_t rest = (r.width - i) * kBytes;
    uint8_t outPad[64] = {}, srcPad[64] = {};
    std::memcpy(outPad, out + kBytes * i, rest);
    std::memcpy(srcPad, src + kBytes * i, rest);
    vector(outPad, srcPad);
    std::memcpy(out + kBytes * i, outPad, rest);
  }
}

// ---- 32 bits ----

// Each pixel is split into its blue and red bytes and its green and alpha
// bytes, each pair in two 16-bit lanes, so that every product fits a lane.
struct cLanePairs {
  u16x32 blueRed, greenAlpha;
};

// Four values by channel (0 blue .. 3 alpha) laid out as the lane pairs.
cLanePairs LanesOf(const uint32_t (&byChannel)[4]) {
  return {reinterpret_cast<u16x32>(u32x16{} + (byChannel[0] | byChannel[2] << 16)),
          reinterpret_cast<u16x32>(u32x16{} + (byChannel[1] | byChannel[3] << 16))};
}
cLanePairs LanesOf(uint32_t bytes) {
  return {reinterpret_cast<u16x32>(u32x16{} + (bytes & 0x00FF00FF)),
          reinterpret_cast<u16x32>(u32x16{} + ((bytes >> 8) & 0x00FF00FF))};
}

__attribute__((always_inline)) inline void ScaleBlend32(uint8_t* out, const uint8_t* src, const cLanePairs& scale,
                                                        const cLanePairs& offset, bool changesColour,
                                                        uint32_t opaqueBits) {
  u32x16 t, d;
  std::memcpy(&t, src, sizeof t);
  std::memcpy(&d, out, sizeof d);
  d |= opaqueBits;
  u16x32 tBR = reinterpret_cast<u16x32>(t & 0x00FF00FF), tGA = reinterpret_cast<u16x32>((t >> 8) & 0x00FF00FF);
  const u16x32 dBR = reinterpret_cast<u16x32>(d & 0x00FF00FF), dGA = reinterpret_cast<u16x32>((d >> 8) & 0x00FF00FF);
  if (changesColour) {
    tBR = tBR * scale.blueRed + offset.blueRed;
    DivideBy255(tBR);
  }
  tGA = tGA * scale.greenAlpha + offset.greenAlpha;
  DivideBy255(tGA);
  // The mixed alpha in both lanes of its pixel.
  u32x16 a = reinterpret_cast<u32x16>(tGA) >> 16;
  a |= a << 16;
  const u16x32 alpha = reinterpret_cast<u16x32>(a), keep = 255 - alpha;
  u16x32 oBR = tBR * alpha + dBR * keep, oGA = tGA * alpha + dGA * keep;
  DivideBy255(oBR);
  DivideBy255(oGA);
  const u32x16 o = reinterpret_cast<u32x16>(oBR) | reinterpret_cast<u32x16>(oGA) << 8 | opaqueBits;
  std::memcpy(out, &o, sizeof o);
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void ScaleBlendRowsClone32(const cRows r,
                                                                                               const cTexelMix& mix,
                                                                                               uint32_t opaqueBits) {
  const cLanePairs scale = LanesOf(mix.scale), offset = LanesOf(mix.offset);
  const bool changesColour = mix.ChangesColour();
  ForEachVector<4>(
      r, [&](uint8_t* out, const uint8_t* src) { ScaleBlend32(out, src, scale, offset, changesColour, opaqueBits); });
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void BlendColourRowsClone32(
    const cRows r, const cColourBlend& blend, uint32_t opaqueBits) {
  const cLanePairs term = LanesOf(blend.term), factor = LanesOf(blend.factor);
  ForEachVector<4>(r, [&](uint8_t* out, const uint8_t*) {
    u32x16 d;
    std::memcpy(&d, out, sizeof d);
    d |= opaqueBits;
    u16x32 oBR = reinterpret_cast<u16x32>(d & 0x00FF00FF) * factor.blueRed + term.blueRed;
    u16x32 oGA = reinterpret_cast<u16x32>((d >> 8) & 0x00FF00FF) * factor.greenAlpha + term.greenAlpha;
    DivideBy255(oBR);
    DivideBy255(oGA);
    const u32x16 o = reinterpret_cast<u32x16>(oBR) | reinterpret_cast<u32x16>(oGA) << 8 | opaqueBits;
    std::memcpy(out, &o, sizeof o);
  });
}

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
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    size_t i = 0;
    for (; i + 32 <= r.width; i += 32)
      StoreKeyed16<kTo565, kKeyZero>(out + 2 * i, _mm512_loadu_si512(src + 2 * i), ~__mmask32{0}, mask, k);
    if (i == r.width) continue;
    const auto rest = static_cast<__mmask32>(_bzhi_u32(~0u, static_cast<unsigned>(r.width - i)));
    StoreKeyed16<kTo565, kKeyZero>(out + 2 * i, _mm512_maskz_loadu_epi16(rest, src + 2 * i), rest, mask, k);
  }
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
  ScaleBlendRowsClone32(r, mix, opaqueBits);
}

void BlendColourRows32(const cRows r, const cColourBlend& blend, uint32_t opaqueBits) {
  // The rows to draw stand in for the texels, which are not read.
  BlendColourRowsClone32(cRows{r.out, r.outPitch, r.out, r.outPitch, r.width, r.count}, blend, opaqueBits);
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

void AverageTexelRows16(const cRows r, bool to565, bool keyed) { AverageTexelRowsClone16(r, to565, keyed); }

void WeighRows32(const cRows r, const cWeighedColour32& weighed) { WeighRowsClone32(r, weighed); }

void ScaleColourRows32(const cRows r, const cScaledColour32& scaled) { ScaleColourRowsClone32(r, scaled); }
