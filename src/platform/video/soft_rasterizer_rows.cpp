// The software rasterizer's row kernels: rows of texels that the texture
// stage hands on unchanged (or scales by a constant), put onto the target
// many pixels at once.
//
// With source-alpha blending an opaque texel replaces the pixel, a
// transparent one leaves it and any other is blended; without blending every
// texel replaces its pixel. The kernels here take a row of texels in the
// texture's format, do the opaque and transparent ones branch-free so that
// the compiler vectorises them (for wider vector units too, chosen when the
// program starts), and leave texels of partial alpha to the blender.

#include "platform/video/soft_rasterizer_local.h"

#include <cstddef>
#include <cstring>
#include <immintrin.h>

#include "platform/simd_clones.h"
#include "platform/video/soft_rasterizer_pipeline_local.h"

namespace SoftRaster {

namespace {

// The kernel for texels that the stage mixes as `mix` says, into `job`.
void TexelRowJob(PixelFormat texture, PixelFormat target, bool blend, const cTexelMix& mix, cTexelRowJob& job) {
  job.kind = eTexelRow::PerPixel;
  const bool to32 = texture == PixelFormat::A8R8G8B8 &&
                    (target == PixelFormat::X8R8G8B8 || target == PixelFormat::A8R8G8B8);
  const bool to16 = texture == PixelFormat::A1R5G5B5 &&
                    (target == PixelFormat::A1R5G5B5 || target == PixelFormat::R5G6B5);
  if (mix.ChangesTexel()) {
    // Only a blend mixes: without one the per-pixel path draws.
    if (blend && to32) job.kind = eTexelRow::ScaleBlend32;
    // A texel without its alpha bit must stay clear.
    if (blend && to16 && mix.offset[3] < 128)
      job.kind = eTexelRow::ScaleBlend16, job.tables = ScaledTexelTables16(mix, target);
    job.mix = mix;
    return;
  }
  if (to32) job.kind = blend ? eTexelRow::Blend32 : eTexelRow::Copy32;
  if (to16 && target == PixelFormat::A1R5G5B5) job.kind = blend ? eTexelRow::Blend1555 : eTexelRow::Copy1555;
  if (to16 && target == PixelFormat::R5G6B5) job.kind = blend ? eTexelRow::Blend1555To565 : eTexelRow::Copy1555To565;
}

// The kernel for texels copied unchanged and opaque (see OpaqueTexels).
eTexelRow OpaqueRowKind(PixelFormat texture, PixelFormat target) {
  const auto is32 = [](PixelFormat f) { return f == PixelFormat::X8R8G8B8 || f == PixelFormat::A8R8G8B8; };
  if (is32(texture) && is32(target)) return eTexelRow::CopyOpaque32;
  if (target == PixelFormat::R5G6B5 && texture == PixelFormat::R5G6B5) return eTexelRow::Copy565;
  if (target == PixelFormat::R5G6B5 && texture == PixelFormat::A1R5G5B5) return eTexelRow::Copy1555To565;
  return eTexelRow::PerPixel;
}

// Into `job`: the kernel for the texels of one draw whose vertices share
// `diffuse`, or the per-pixel path when none fits.
void MakeRowJob(PixelFormat texture, PixelFormat target, const cPixelPipeline& pipeline, uint32_t diffuse,
                cTexelRowJob& job) {
  cTexelMix mix;
  if (pipeline.PlainBlend() && pipeline.TexelMix(diffuse, mix)) {
    TexelRowJob(texture, target, pipeline.BlendOn(), mix, job);
    if (job.kind != eTexelRow::PerPixel) return;
  }
  job.kind = pipeline.OpaqueTexels(diffuse, texture) ? OpaqueRowKind(texture, target) : eTexelRow::PerPixel;
}

// The last row job made on this thread and everything it was made from.
struct cMadeRowJob {
  bool made = false;
  cRasterState state;
  PixelFormat texture = PixelFormat::A8R8G8B8, target = PixelFormat::A8R8G8B8;
  uint32_t diffuse = 0;
  cTexelRowJob job;
};

}  // namespace

// MakeRowJob's job, made again only when the states, the formats or the
// vertex colour differ from the last draw's: a run of draws with the same
// states (sprites, tiles) chooses its kernel, and builds a 16-bit draw's
// tables, once. Valid until the next call on this thread.
const cTexelRowJob& RowJobFor(PixelFormat texture, PixelFormat target, const cPixelPipeline& pipeline,
                              uint32_t diffuse) {
  thread_local cMadeRowJob last;
  if (!last.made || last.state != pipeline.State() || last.texture != texture || last.target != target ||
      last.diffuse != diffuse) {
    last.made = true;
    last.state = pipeline.State();
    last.texture = texture;
    last.target = target;
    last.diffuse = diffuse;
    MakeRowJob(texture, target, pipeline, diffuse, last.job);
  }
  return last.job;
}

namespace {

// Eight 32-bit or sixteen 16-bit pixels at once. Vectors are copied in and
// out with memcpy, so pixels need no alignment, and are handed to helpers
// by reference only.
using u32x8 = uint32_t __attribute__((vector_size(32)));
using u16x16 = uint16_t __attribute__((vector_size(32)));

// Calls vector(out, src) for each whole vector's worth of pixels of each
// row, and pixel(out, src) for the pixels left at a row's end.
template <size_t kBytes, typename Vector, typename Pixel>
__attribute__((always_inline)) inline void ForEachPixel(const cRows& r, Vector vector, Pixel pixel) {
  constexpr size_t kLanes = 32 / kBytes;
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    size_t i = 0;
#pragma GCC unroll 4
    for (; i + kLanes <= r.width; i += kLanes) vector(out + kBytes * i, src + kBytes * i);
    for (; i < r.width; ++i) pixel(out + kBytes * i, src + kBytes * i);
  }
}

// Opaque texels replace, transparent ones leave; true when a texel of
// partial alpha was met (left for the blender). (alpha + 1) & 0xFE is 0 for
// alpha 0 and 255 only.
KORVANE_SIMD_CLONES bool BlendRowsSelect32(const cRows r) {
  u32x8 partial{};
  uint32_t partialAtEnds = 0;
  ForEachPixel<4>(
      r,
      [&](uint8_t* out, const uint8_t* src) {
        u32x8 s, d;
        std::memcpy(&s, src, sizeof s);
        std::memcpy(&d, out, sizeof d);
        const u32x8 alpha = s >> 24, take = reinterpret_cast<u32x8>(alpha == 255);
        d = (s & take) | (d & ~take);
        std::memcpy(out, &d, sizeof d);
        partial |= (alpha + 1) & 0xFE;
      },
      [&](uint8_t* out, const uint8_t* src) {
        const uint32_t s = LoadPixel(src, 4), alpha = s >> 24;
        if (alpha == 255) StorePixel(out, 4, s);
        partialAtEnds |= (alpha + 1) & 0xFE;
      });
  for (int lane = 0; lane < 8; ++lane) partialAtEnds |= partial[lane];
  return partialAtEnds != 0;
}

// Where the processor stores chosen lanes, only the opaque texels are
// stored and the target is never loaded; each row's last part goes through
// masked loads and stores, which do not touch the bytes past the row (the
// lanes not loaded read as 0, a transparent texel). Texels of partial alpha
// are found as BlendRowsSelect32 finds them, from alpha + 1 added into each
// lane's top byte and ORed over the rows: its bits 1..7 stay clear for
// alphas 255 and 0 alone. (Moving each vector's lanes of partial alpha
// into a general register made the kernel half as slow again.)
KORVANE_TARGET_AVX512 inline void StoreOpaque32(uint8_t* out, __m512i s, __mmask16 lanes, __m512i& alphasPlusOne) {
  const __m512i alphaBits = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  const __mmask16 opaque = _mm512_mask_cmpeq_epi32_mask(lanes, _mm512_and_si512(s, alphaBits), alphaBits);
  _mm512_mask_storeu_epi32(out, opaque, s);
  alphasPlusOne = _mm512_or_si512(alphasPlusOne, _mm512_add_epi32(s, _mm512_set1_epi32(0x01000000)));
}

KORVANE_TARGET_AVX512 bool BlendRowsMasked32(const cRows r) {
  __m512i alphasPlusOne = _mm512_setzero_si512();
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    size_t i = 0;
    for (; i + 16 <= r.width; i += 16)
      StoreOpaque32(out + 4 * i, _mm512_loadu_si512(src + 4 * i), 0xFFFF, alphasPlusOne);
    if (i == r.width) continue;
    const auto rest = static_cast<__mmask16>(_bzhi_u32(~0u, static_cast<unsigned>(r.width - i)));
    StoreOpaque32(out + 4 * i, _mm512_maskz_loadu_epi32(rest, src + 4 * i), rest, alphasPlusOne);
  }
  return _mm512_test_epi32_mask(alphasPlusOne, _mm512_set1_epi32(static_cast<int>(0xFE000000u))) != 0;
}

bool BlendRows32(const cRows& r) { return KorvaneRunsAvx512() ? BlendRowsMasked32(r) : BlendRowsSelect32(r); }

KORVANE_SIMD_CLONES void CopyRows32(const cRows r, uint32_t opaqueBits) {
  ForEachPixel<4>(
      r,
      [&](uint8_t* out, const uint8_t* src) {
        u32x8 s;
        std::memcpy(&s, src, sizeof s);
        s |= opaqueBits;
        std::memcpy(out, &s, sizeof s);
      },
      [&](uint8_t* out, const uint8_t* src) { StorePixel(out, 4, LoadPixel(src, 4) | opaqueBits); });
}

KORVANE_SIMD_CLONES void CopyRows1555To565(const cRows r) {
  ForEachPixel<2>(
      r,
      [](uint8_t* out, const uint8_t* src) {
        u16x16 s;
        std::memcpy(&s, src, sizeof s);
        To565(s);
        std::memcpy(out, &s, sizeof s);
      },
      [](uint8_t* out, const uint8_t* src) {
        uint16_t s = static_cast<uint16_t>(LoadPixel(src, 2));
        To565(s);
        StorePixel(out, 2, s);
      });
}

// Texels of partial alpha, which the 32-bit kernel leaves, blended.
void BlendPartialTexels(const cRows& r, const cPixelPipeline& pipeline) {
  for (size_t y = 0; y < r.count; ++y) {
    uint8_t* out = r.out + static_cast<ptrdiff_t>(y) * r.outPitch;
    const uint8_t* src = r.src + static_cast<ptrdiff_t>(y) * r.srcPitch;
    for (size_t i = 0; i < r.width; ++i) {
      const uint32_t s = LoadPixel(src + 4 * i, 4), alpha = s >> 24;
      if (alpha != 0 && alpha != 255) pipeline.Write(out + 4 * i, s);
    }
  }
}

}  // namespace

void DrawTexelRows(const cTexelRowJob& job, const cRows& r, const cPixelPipeline& pipeline) {
  const uint32_t opaqueBits = pipeline.Format() == PixelFormat::X8R8G8B8 ? 0xFF000000u : 0u;
  switch (job.kind) {
    case eTexelRow::Blend32:
      if (BlendRows32(r)) BlendPartialTexels(r, pipeline);
      return;
    case eTexelRow::Copy32: CopyRows32(r, opaqueBits); return;
    case eTexelRow::Blend1555: CopyKeyedRows16(r, 0x8000, 0, false); return;
    case eTexelRow::CopyOpaque32: CopyRows32(r, 0xFF000000u); return;
    case eTexelRow::Copy1555:
    case eTexelRow::Copy565:
      for (size_t y = 0; y < r.count; ++y)
        std::memmove(r.out + static_cast<ptrdiff_t>(y) * r.outPitch, r.src + static_cast<ptrdiff_t>(y) * r.srcPitch,
                     2 * r.width);
      return;
    case eTexelRow::Blend1555To565: CopyKeyedRows16(r, 0x8000, 0, true); return;
    case eTexelRow::Copy1555To565: CopyRows1555To565(r); return;
    case eTexelRow::ScaleBlend32: ScaleBlendRows32(r, job.mix, opaqueBits); return;
    case eTexelRow::ScaleBlend16: BlendRows16(r, job.tables); return;
    case eTexelRow::PerPixel: return;
  }
}

}  // namespace SoftRaster
