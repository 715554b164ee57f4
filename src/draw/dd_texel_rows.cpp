#include <cstring>

#include "draw/dd_pixel_local.h"
#include "draw/dd_texel_rows_local.h"
#include "platform/simd_clones.h"

namespace {

// The fields of a 16-bit texel moved into the back buffer's layout, read
// once per row so that the loop keeps them in registers.
struct cToBack {
  uint32_t shiftR, shiftG, shiftB, maxR, maxG, maxB, backR, backG, backB;

  static cToBack Current() {
    const PIXELLAYOUT& t = PixelLayout;
    const PIXELLAYOUT& b = BackPixelLayout;
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    return {u(t.nShiftR), u(t.nShiftG), u(t.nShiftB), u(t.nMaxR), u(t.nMaxG),
            u(t.nMaxB),   u(b.nShiftR), u(b.nShiftG), u(b.nShiftB)};
  }
  uint32_t operator()(uint32_t texel) const {
    return ((texel >> shiftR) & maxR) << backR | (((texel >> shiftG) & maxG) * 2) << backG |
           ((texel >> shiftB) & maxB) << backB;
  }
};

// Every pixel is read and written back, kept or replaced, so that the loop
// has no branch and vectorises.
template <typename Pixel, typename Keep, typename Convert>
void CopyRow(uint8_t* __restrict out, const uint8_t* __restrict in, size_t n, Keep keep, Convert convert) {
  for (size_t k = 0; k < n; ++k) {
    Pixel texel, pixel;
    std::memcpy(&texel, in + k * sizeof(Pixel), sizeof(Pixel));
    std::memcpy(&pixel, out + k * sizeof(Pixel), sizeof(Pixel));
    pixel = keep(texel) ? pixel : static_cast<Pixel>(convert(texel));
    std::memcpy(out + k * sizeof(Pixel), &pixel, sizeof(Pixel));
  }
}

}  // namespace

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void DDCopyTexelRow32(uint8_t* out, const uint8_t* in, size_t n, bool keyed) {
  if (!keyed) {
    std::memcpy(out, in, n * 4);
    return;
  }
  CopyRow<uint32_t>(
      out, in, n, [](uint32_t texel) { return texel >> 24 == 0; }, [](uint32_t texel) { return texel; });
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void DDCopyTexelRow16(uint8_t* out, const uint8_t* in, size_t n, bool keyed, bool toBack) {
  if (!keyed && !toBack) {
    std::memcpy(out, in, n * 2);
    return;
  }
  auto transparent = [keyed](uint16_t texel) { return keyed && (texel & 0xA000) == 0; };
  if (toBack)
    CopyRow<uint16_t>(out, in, n, transparent, cToBack::Current());
  else
    CopyRow<uint16_t>(out, in, n, transparent, [](uint16_t texel) { return texel; });
}
