#pragma once
// The memory behind every surface, texture and back buffer of the video
// stand-ins: rows of raw pixels, `pitch` bytes apart. The pitch is rounded
// up to 16 bytes, so code that assumes width x bytes per pixel shows its
// fault in tests.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/video/pixel_format.h"
#include "platform/video/video_types.h"

class cPixelBuffer {
 public:
  cPixelBuffer() = default;
  cPixelBuffer(int width, int height, PixelFormat format);
  cPixelBuffer(const cPixelBuffer& other);
  cPixelBuffer& operator=(const cPixelBuffer& other);
  // A moved-from buffer is empty: no size, no pixels.
  cPixelBuffer(cPixelBuffer&& other) noexcept;
  cPixelBuffer& operator=(cPixelBuffer&& other) noexcept;
  ~cPixelBuffer() = default;

  static int PitchFor(int width, PixelFormat format);
  static uint64_t SizeFor(int width, int height, PixelFormat format) {
    return static_cast<uint64_t>(PitchFor(width, format)) * static_cast<uint64_t>(height);
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  PixelFormat Format() const { return format_; }
  int BytesPerPixel() const { return ::BytesPerPixel(format_); }
  size_t SizeInBytes() const { return bytes_.get_deleter().size; }

  // The pixels; a fill still owed (see Fill) is made first.
  uint8_t* Bits() { return Reach(); }
  const uint8_t* Bits() const { return Reach(); }
  uint8_t* Row(int y) { return Bits() + static_cast<size_t>(y) * static_cast<size_t>(pitch_); }
  const uint8_t* Row(int y) const { return Bits() + static_cast<size_t>(y) * static_cast<size_t>(pitch_); }

  uint32_t Pixel(int x, int y) const { return LoadPixel(Row(y) + x * BytesPerPixel(), BytesPerPixel()); }
  void SetPixel(int x, int y, uint32_t raw) { StorePixel(Row(y) + x * BytesPerPixel(), BytesPerPixel(), raw); }

  // The whole buffer as a rectangle.
  RECT Bounds() const { return RECT{0, 0, width_, height_}; }
  // Fills `rect`, cut to the buffer, with a raw pixel value. A fill of the
  // whole of a buffer whose pixels no one has reached yet (the clear that
  // makes a surface) is owed until they are first reached: a surface that
  // is made and never drawn (a work surface some texts never need) touches
  // none of its memory, which the system hands out one page fault at a
  // time. No one can hold a pointer into pixels not yet reached, so the
  // owed fill overwrites nothing.
  void Fill(const RECT& rect, uint32_t raw);
  // Sets every byte to 0: memory whose content was lost.
  void Zero();

  // Exchanges the pixels of two buffers of the same size and format (flip).
  void Swap(cPixelBuffer& other) noexcept;

 private:
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  PixelFormat format_ = PixelFormat::X8R8G8B8;
  // Gives the memory of a buffer back when the buffer goes: a large one to
  // the pool of pixel memory (pixel_buffer.cpp) for the next buffer of its
  // size, and its charge to the account of pixel memory (pixel_budget.h).
  struct ReturnBytes {
    size_t size;  // 0 (value-initialised) for no memory
    void operator()(uint8_t* bytes) const;
  };
  // Memory for a buffer of `size` bytes (none for 0), zeroed when `cleared`,
  // charged to the account of pixel memory; std::bad_alloc when the account
  // or the system refuses it.
  static std::unique_ptr<uint8_t[], ReturnBytes> TakeBytes(size_t size, bool cleared);

  // The pixels, from now on reached: the owed fill is made. Const, since
  // the pixels a reader sees do not change (they read as filled before).
  uint8_t* Reach() const {
    if (!reached_) MakeOwedFill();
    return bytes_.get();
  }
  void MakeOwedFill() const;
  void FillRows(const RECT& rect, uint32_t raw) const;

  // Zeroed memory: from calloc, or a mapping of large pages for a large
  // buffer, which the system hands out as pages that are zeroed when first
  // touched, so a buffer that is drawn before it is read (a render target's
  // copy in system memory, a picture being loaded) costs no clearing pass
  // of its own; or memory of the pool, cleared.
  std::unique_ptr<uint8_t[], ReturnBytes> bytes_;
  // False until the pixels are first reached through Bits(); meanwhile a
  // whole-buffer fill is owed rather than made.
  mutable bool reached_ = false;
  mutable std::optional<uint32_t> owedFill_;
};

// `rect` cut to `bounds`; an empty result has right <= left or bottom <= top.
// Inline: every blit asks both several times.
inline RECT IntersectRect(const RECT& rect, const RECT& bounds) {
  return RECT{std::max(rect.left, bounds.left), std::max(rect.top, bounds.top), std::min(rect.right, bounds.right),
              std::min(rect.bottom, bounds.bottom)};
}
inline bool IsRectEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }
