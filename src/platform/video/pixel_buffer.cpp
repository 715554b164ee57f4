#include "platform/video/pixel_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {
constexpr int kPitchAlignment = 16;
}

cPixelBuffer::cPixelBuffer(int width, int height, PixelFormat format)
    : width_(width),
      height_(height),
      pitch_(PitchFor(width, format)),
      format_(format),
      size_(static_cast<size_t>(pitch_) * static_cast<size_t>(height)) {
  if (size_ == 0) return;
  bytes_.reset(static_cast<uint8_t*>(std::calloc(size_, 1)));
  if (bytes_ == nullptr) throw std::bad_alloc();
}

cPixelBuffer::cPixelBuffer(const cPixelBuffer& other)
    : width_(other.width_), height_(other.height_), pitch_(other.pitch_), format_(other.format_), size_(other.size_) {
  if (size_ == 0) return;
  bytes_.reset(static_cast<uint8_t*>(std::malloc(size_)));
  if (bytes_ == nullptr) throw std::bad_alloc();
  std::memcpy(Bits(), other.Bits(), size_);
}

cPixelBuffer& cPixelBuffer::operator=(const cPixelBuffer& other) {
  if (this != &other) {
    cPixelBuffer copy(other);
    Swap(copy);
  }
  return *this;
}

cPixelBuffer::cPixelBuffer(cPixelBuffer&& other) noexcept { Swap(other); }

cPixelBuffer& cPixelBuffer::operator=(cPixelBuffer&& other) noexcept {
  cPixelBuffer taken(std::move(other));
  Swap(taken);
  return *this;
}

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

void cPixelBuffer::Zero() {
  if (size_ != 0) std::memset(Bits(), 0, size_);
}

void cPixelBuffer::Swap(cPixelBuffer& other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(pitch_, other.pitch_);
  std::swap(format_, other.format_);
  bytes_.swap(other.bytes_);
  std::swap(size_, other.size_);
}

RECT IntersectRect(const RECT& rect, const RECT& bounds) {
  return RECT{std::max(rect.left, bounds.left), std::max(rect.top, bounds.top), std::min(rect.right, bounds.right),
              std::min(rect.bottom, bounds.bottom)};
}

bool IsRectEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }
