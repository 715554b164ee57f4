#include "platform/video/pixel_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr int kPitchAlignment = 16;
}

cPixelBuffer::cPixelBuffer(int width, int height, PixelFormat format)
    : width_(width),
      height_(height),
      pitch_(PitchFor(width, format)),
      format_(format),
      bytes_(static_cast<size_t>(pitch_) * static_cast<size_t>(height)) {}

int cPixelBuffer::PitchFor(int width, PixelFormat format) {
  return (width * ::BytesPerPixel(format) + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment;
}

void cPixelBuffer::Fill(const RECT& rect, uint32_t raw) {
  const RECT r = IntersectRect(rect, Bounds());
  if (IsRectEmpty(r)) return;
  const auto width = static_cast<size_t>(r.right - r.left);
  auto fillRows = [&](auto pixel) {
    constexpr size_t kSize = sizeof pixel;
    for (int y = r.top; y < r.bottom; ++y) {
      uint8_t* p = Row(y) + static_cast<size_t>(r.left) * kSize;
      for (size_t x = 0; x < width; ++x) std::memcpy(p + x * kSize, &pixel, kSize);
    }
  };
  switch (BytesPerPixel()) {
    case 1: fillRows(static_cast<uint8_t>(raw)); break;
    case 2: fillRows(static_cast<uint16_t>(raw)); break;
    default: fillRows(raw); break;
  }
}

void cPixelBuffer::Zero() { std::fill(bytes_.begin(), bytes_.end(), uint8_t{0}); }

void cPixelBuffer::Swap(cPixelBuffer& other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(pitch_, other.pitch_);
  std::swap(format_, other.format_);
  bytes_.swap(other.bytes_);
}

RECT IntersectRect(const RECT& rect, const RECT& bounds) {
  return RECT{std::max(rect.left, bounds.left), std::max(rect.top, bounds.top), std::min(rect.right, bounds.right),
              std::min(rect.bottom, bounds.bottom)};
}

bool IsRectEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }
