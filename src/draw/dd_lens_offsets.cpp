#include <cmath>

#include "draw/dd_lens_local.h"
#include "platform/simd_clones.h"
#include "support/double_to_int.h"

// The loop has no branch and its square root's argument is never negative,
// so that, errno aside, it vectorises.
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void DDLensOffsets(int64_t first, size_t n, int64_t j, int64_t depth, double heightSquared, const cLensOffsets& out) {
  int32_t* __restrict a = out.a;
  int32_t* __restrict bPlus = out.bPlus;
  int32_t* __restrict bMinus = out.bMinus;
  for (size_t k = 0; k < n; ++k) {
    const int64_t i = first + static_cast<int64_t>(k);
    const double z = std::sqrt(heightSquared - static_cast<double>(i * i + j * j));
    const bool onRim = z == 0;
    const double divisor = onRim ? 1 : z;
    const double quotientJ = static_cast<double>(j * depth) / divisor;
    // Every value is worked out before one is chosen, so that nothing branches.
    const int32_t roundedI = DoubleToInt(static_cast<double>(i * depth) / divisor + 0.5);
    const int32_t roundedJPlus = DoubleToInt(quotientJ + 0.5), roundedJMinus = DoubleToInt(-quotientJ + 0.5);
    a[k] = onRim ? static_cast<int32_t>(i) : roundedI;
    bPlus[k] = onRim ? static_cast<int32_t>(j) : roundedJPlus;
    bMinus[k] = onRim ? static_cast<int32_t>(-j) : roundedJMinus;
  }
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

}  // namespace

// Branch-free, so that the texels are gathered many at a time: a point
// outside the source reads the source's first texel and drops it. The
// texels are read as 32-bit words that may alias the surface's bytes.
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void DDLensRow32(uint8_t* out, size_t n, const cLensSource32& src, int64_t u0, int64_t v0, const int32_t* a,
                 const int32_t* b, bool clear) {
  LensRow32(reinterpret_cast<Word*>(out), reinterpret_cast<const Word*>(src.bits), a, b, n,
            static_cast<uint32_t>(src.pitch / 4), src.width, src.height, u0, v0, clear);
}
