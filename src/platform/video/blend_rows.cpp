#include "platform/video/blend_rows.h"

#include <cstring>

#include "platform/simd_clones.h"

namespace {

// Sixteen 32-bit or thirty-two 16-bit lanes. Vectors are copied in and out
// with memcpy, so pixels need no alignment, and are handed to helpers by
// reference only (passing them by value would depend on the vector unit).
using u32x16 = uint32_t __attribute__((vector_size(64)));
using u16x32 = cBlendTables16::u16x32;
using i16x32 = int16_t __attribute__((vector_size(64)));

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
__attribute__((always_inline)) inline void ScaleBlend32(uint8_t* out, const uint8_t* src, const u16x32& scaleBR,
                                                        const u16x32& scaleGA, bool scalesColour, uint32_t opaqueBits) {
  u32x16 t, d;
  std::memcpy(&t, src, sizeof t);
  std::memcpy(&d, out, sizeof d);
  d |= opaqueBits;
  u16x32 tBR = reinterpret_cast<u16x32>(t & 0x00FF00FF), tGA = reinterpret_cast<u16x32>((t >> 8) & 0x00FF00FF);
  const u16x32 dBR = reinterpret_cast<u16x32>(d & 0x00FF00FF), dGA = reinterpret_cast<u16x32>((d >> 8) & 0x00FF00FF);
  if (scalesColour) {
    tBR *= scaleBR;
    DivideBy255(tBR);
  }
  tGA *= scaleGA;
  DivideBy255(tGA);
  // The scaled alpha in both lanes of its pixel.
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
                                                                                               uint32_t scale,
                                                                                               uint32_t opaqueBits) {
  const u16x32 scaleBR = reinterpret_cast<u16x32>(u32x16{} + (scale & 0x00FF00FF));
  const u16x32 scaleGA = reinterpret_cast<u16x32>(u32x16{} + ((scale >> 8) & 0x00FF00FF));
  const bool scalesColour = (scale & 0xFFFFFF) != 0xFFFFFF;
  ForEachVector<4>(
      r, [&](uint8_t* out, const uint8_t* src) { ScaleBlend32(out, src, scaleBR, scaleGA, scalesColour, opaqueBits); });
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

// The target half of the tables for a source of alpha a: each field value
// widened and weighed by 255 - a, and the alpha bit a 1-5-5-5 target keeps.
void FillTargetTables(cBlendTables16& tb, uint32_t a, PixelFormat target) {
  tb.to565 = target == PixelFormat::R5G6B5;
  const int greenBits = tb.to565 ? 6 : 5;
  for (uint16_t v = 0; v < 32; ++v) {
    tb.targetRed[v] = static_cast<uint16_t>(WidenField(v, 5) * (255 - a));
    tb.targetBlue[v] = tb.targetRed[v];
  }
  for (uint16_t v = 0; v < (1u << greenBits); ++v) {
    const auto term = static_cast<uint16_t>(WidenField(v, greenBits) * (255 - a));
    if (v < 32)
      tb.targetGreenLow[v] = term;
    else
      tb.targetGreenHigh[v - 32] = term;
  }
  for (uint32_t bit = 0; bit < 2; ++bit)
    tb.alphaBit[bit] = static_cast<uint16_t>(NarrowChannel(Div255Round(a * a + bit * 255 * (255 - a)), 1) << 15);
}

}  // namespace

void ScaleBlendRows32(const cRows r, uint32_t scale, uint32_t opaqueBits) {
  ScaleBlendRowsClone32(r, scale, opaqueBits);
}

cBlendTables16 ScaledTexelTables16(uint32_t scale, PixelFormat target) {
  cBlendTables16 tb{};
  // A texel with its alpha bit has alpha 255, scaled to a; the others are
  // left, so the tables serve only the former.
  const uint32_t a = Div255Round(255 * ArgbAlpha(scale));
  u16x32* sources[3] = {&tb.sourceRed, &tb.sourceGreen, &tb.sourceBlue};
  const uint32_t scales[3] = {ArgbRed(scale), ArgbGreen(scale), ArgbBlue(scale)};
  for (int c = 0; c < 3; ++c)
    for (uint16_t v = 0; v < 32; ++v)
      (*sources[c])[v] = static_cast<uint16_t>(Div255Round(WidenField(v, 5) * scales[c]) * a);
  FillTargetTables(tb, a, target);
  tb.oneColour = false;
  return tb;
}

cBlendTables16 ColourTables16(uint32_t colour, PixelFormat target) {
  cBlendTables16 tb{};
  const uint32_t a = ArgbAlpha(colour);
  tb.sourceRed = u16x32{} + static_cast<uint16_t>(ArgbRed(colour) * a);
  tb.sourceGreen = u16x32{} + static_cast<uint16_t>(ArgbGreen(colour) * a);
  tb.sourceBlue = u16x32{} + static_cast<uint16_t>(ArgbBlue(colour) * a);
  FillTargetTables(tb, a, target);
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
