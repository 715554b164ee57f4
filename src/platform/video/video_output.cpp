#include "platform/video/video_output.h"

#include <atomic>

namespace {

cNullVideoOutput& DefaultOutput() {
  static cNullVideoOutput output;
  return output;
}

std::atomic<cVideoOutput*> installedOutput{nullptr};

// One row of 16-bit pixels through the conversion table of their format.
void ConvertRow16(const uint8_t* src, uint32_t* dst, int width, const uint32_t* table) {
  for (int x = 0; x < width; ++x) dst[x] = table[LoadPixel(src + 2 * x, 2)] | 0xFF000000u;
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
      case PixelFormat::R5G6B5: ConvertRow16(src, out, frame.width, ArgbTable16(PixelFormat::R5G6B5)); break;
      case PixelFormat::A1R5G5B5: ConvertRow16(src, out, frame.width, ArgbTable16(PixelFormat::A1R5G5B5)); break;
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
