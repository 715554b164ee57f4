// The row walker and the 32-bit blend kernels, as one source for every
// processor level: blend_rows.cpp includes this file once per level, each
// time inside a namespace of its own compiled for that level, with
// kLevel naming it. Helpers compiled for one level cannot be inlined into
// code compiled for a lower one, so each level needs its own copy of the
// whole chain from the row walker down to the division by 255.
// No include guard: it is meant to be read more than once.

// In place: x / 255 rounded, for x <= 65025, in every lane, as
// Div255Round. That is ((x + 128) x 257) >> 16, the high half of one
// 16-bit product where the level multiplies that way; elsewhere the same
// sum in adds and shifts: ((x + 128) + ((x + 128) >> 8)) >> 8.
__attribute__((always_inline)) inline void DivideBy255(u16x32& x) {
  x += 128;
  if constexpr (kLevel == eSimdLevel::kAvx512) {
    x = reinterpret_cast<u16x32>(_mm512_mulhi_epu16(reinterpret_cast<__m512i>(x), _mm512_set1_epi16(257)));
  } else if constexpr (kLevel == eSimdLevel::kAvx2) {
    __m256i halves[2];
    std::memcpy(halves, &x, sizeof x);
    for (__m256i& half : halves) half = _mm256_mulhi_epu16(half, _mm256_set1_epi16(257));
    std::memcpy(&x, halves, sizeof x);
  } else {
    x = (x + (x >> 8)) >> 8;
  }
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

// Each pixel is split into its blue and red bytes and its green and alpha
// bytes, each pair in two 16-bit lanes, so that every product fits a lane.
struct cLanePairs {
  u16x32 blueRed, greenAlpha;
};

// Four values by channel (0 blue .. 3 alpha) laid out as the lane pairs.
inline cLanePairs LanesOf(const uint32_t (&byChannel)[4]) {
  return {reinterpret_cast<u16x32>(u32x16{} + (byChannel[0] | byChannel[2] << 16)),
          reinterpret_cast<u16x32>(u32x16{} + (byChannel[1] | byChannel[3] << 16))};
}
inline cLanePairs LanesOf(uint32_t bytes) {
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

inline void ScaleBlendRows(const cRows r, const cTexelMix& mix, uint32_t opaqueBits) {
  const cLanePairs scale = LanesOf(mix.scale), offset = LanesOf(mix.offset);
  const bool changesColour = mix.ChangesColour();
  ForEachVector<4>(
      r, [&](uint8_t* out, const uint8_t* src) { ScaleBlend32(out, src, scale, offset, changesColour, opaqueBits); });
}

inline void BlendColourRows(const cRows r, const cColourBlend& blend, uint32_t opaqueBits) {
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
