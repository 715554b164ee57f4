#include "platform/video/video_output.h"

#include <atomic>

#include "platform/simd_clones.h"

namespace {

cNullVideoOutput& DefaultOutput() {
  static auto* output = new cNullVideoOutput;  // the game thread may draw to it as the process ends
  return *output;
}

std::atomic<cVideoOutput*> installedOutput{nullptr};

// WidenField of a 5-bit and of a 6-bit field, (v x 255 + max / 2) / max,
// in a product and a shift, so that a row of them vectorises.
constexpr uint32_t Widen5(uint32_t v) { return (v * 527 + 23) >> 6; }
constexpr uint32_t Widen6(uint32_t v) { return (v * 259 + 33) >> 6; }
static_assert([] {
  for (uint32_t v = 0; v < 64; ++v)
    if ((v < 32 && Widen5(v) != WidenField(v, 5)) || Widen6(v) != WidenField(v, 6)) return false;
  return true;
}());

// One 16-bit pixel made opaque X8R8G8B8, as PixelToArgb widens its fields:
// 5-6-5, or 1-5-5-5 (whose alpha bit the opaque frame drops).
template <bool k565>
__attribute__((always_inline)) inline uint32_t OpaqueXrgb(uint32_t p) {
  const uint32_t red = k565 ? p >> 11 : (p >> 10) & 31;
  const uint32_t green = k565 ? Widen6((p >> 5) & 63) : Widen5((p >> 5) & 31);
  return 0xFF000000u | Widen5(red) << 16 | green << 8 | Widen5(p & 31);
}

// One row of 16-bit pixels made opaque X8R8G8B8. The two rows never
// overlap, which lets the compiler use vector instructions (for wider
// vector units too, chosen when the program starts).
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void ConvertRow16(const uint8_t* __restrict src, uint32_t* __restrict dst, int width, bool is565) {
  if (is565) {
    for (int x = 0; x < width; ++x) dst[x] = OpaqueXrgb<true>(LoadPixel(src + 2 * x, 2));
  } else {
    for (int x = 0; x < width; ++x) dst[x] = OpaqueXrgb<false>(LoadPixel(src + 2 * x, 2));
  }
}

// One row of 32-bit pixels made opaque. The two rows never overlap, which
// lets the compiler use vector instructions.
void ConvertRow32(const uint8_t* __restrict src, uint32_t* __restrict dst, int width) {
  for (int x = 0; x < width; ++x) dst[x] = LoadPixel(src + 4 * x, 4) | 0xFF000000u;
}

}  // namespace

void ConvertFrameToXrgb(const cFrameView& frame, uint32_t* dst, int dstPitch) {
  uint32_t paletteXrgb[256];
  if (frame.format == PixelFormat::Indexed8) {
    for (int i = 0; i < 256; ++i) {
      const PALETTEENTRY e = frame.palette ? frame.palette[i] : PALETTEENTRY{};
      paletteXrgb[i] = MakeArgb(255, e.peRed, e.peGreen, e.peBlue);
    }
  }
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* src = frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(frame.pitch);
    uint32_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dstPitch);
    switch (frame.format) {
      case PixelFormat::Indexed8:
        for (int x = 0; x < frame.width; ++x) out[x] = paletteXrgb[src[x]];
        break;
      case PixelFormat::R5G6B5: ConvertRow16(src, out, frame.width, true); break;
      case PixelFormat::A1R5G5B5: ConvertRow16(src, out, frame.width, false); break;
      case PixelFormat::X8R8G8B8:
      case PixelFormat::A8R8G8B8:
        ConvertRow32(src, out, frame.width);
        break;
    }
  }
}

cVideoOutput& VideoOutput() {
  cVideoOutput* output = installedOutput.load(std::memory_order_acquire);
  return output != nullptr ? *output : DefaultOutput();
}

void SetVideoOutput(cVideoOutput* output) { installedOutput.store(output, std::memory_order_release); }

void cNullVideoOutput::Present(const cFrameView& frame, int syncRate) {
  ++frames_;
  lastSyncRate_ = syncRate;
  lastWidth_ = frame.width;
  lastHeight_ = frame.height;
  lastFrame_.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  ConvertFrameToXrgb(frame, lastFrame_.data(), frame.width);
}
