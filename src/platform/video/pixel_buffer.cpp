#include "platform/video/pixel_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/large_pages.h"
#include "platform/make_failure.h"
#include "platform/simd_clones.h"
#include "platform/video/pixel_budget.h"

namespace {

constexpr int kPitchAlignment = 16;

// Memory of large pixel buffers is kept when a buffer is freed, for the next
// buffer of the same size: a picture loaded again into a surface of its
// size (a stage's background when the stage starts again) then takes memory
// the process already has, where new memory comes from the system one page
// fault at a time, and on a virtual machine a fault costs far more than
// clearing its page. Smaller buffers are left to malloc, which reuses them
// itself; the pool keeps at most kKeptBytes, the most recently freed.
constexpr size_t kPooledBytes = size_t{256} << 10;
constexpr size_t kKeptBytes = size_t{32} << 20;

// Buffers of a megabyte and more (a 640 x 480 back buffer of 32 bits, a
// full-screen picture's 1024 x 512 texture) are mappings of whole large
// pages: drawn or loaded row by row, such a buffer otherwise faults once
// for every 4 KB, which made up a third of the page faults from the exec
// to the first frame. At least half of each mapping is pixels.
constexpr size_t kLargePageBufferBytes = kLargePageBytes / 2;

// Pixels start on a 64-byte boundary, the width of the widest vectors the
// row kernels load and store: on the 16-byte boundaries malloc gives, every
// such vector of a row straddles two cache lines, which cost the keyed and
// blended 640 x 480 blits a fifth to over a quarter of their time. Each block is
// taken kAlignment bytes larger, and the distance from its start to the
// pixels (1..kAlignment) is kept in the byte before the pixels.
constexpr size_t kAlignment = 64;

uint8_t* AlignedPixels(void* block) {
  if (block == nullptr) return nullptr;
  const size_t shift = kAlignment - reinterpret_cast<uintptr_t>(block) % kAlignment;
  uint8_t* pixels = static_cast<uint8_t*>(block) + shift;
  pixels[-1] = static_cast<uint8_t>(shift);
  return pixels;
}

// Memory of `size` bytes from the system, all 0 when `cleared`; null when
// there is none. Large-page mappings start on a large page, which is
// aligned enough.
uint8_t* NewPixels(size_t size, bool cleared) {
  if (size >= kLargePageBufferBytes) {
    try {
      return static_cast<uint8_t*>(MapLargePages(size));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return AlignedPixels(cleared ? std::calloc(size + kAlignment, 1) : std::malloc(size + kAlignment));
}

void FreePixels(uint8_t* pixels, size_t size) {
  if (size >= kLargePageBufferBytes)
    UnmapLargePages(pixels, size);
  else
    std::free(pixels - pixels[-1]);
}

class cPixelMemoryPool {
 public:
  // Memory of `size` bytes, all 0 when `cleared`; null when there is none.
  uint8_t* Take(size_t size, bool cleared) {
    if (size >= kPooledBytes) {
      if (uint8_t* bytes = TakeKept(size)) {
        if (cleared) std::memset(bytes, 0, size);
        return bytes;
      }
    }
    return NewPixels(size, cleared);
  }

  void Give(uint8_t* bytes, size_t size) {
    if (bytes == nullptr) return;
    if (size < kPooledBytes || size > kKeptBytes) {
      FreePixels(bytes, size);
      return;
    }
    std::vector<Block> freed;
    {
      const std::lock_guard lock(mutex_);
      kept_.push_back({bytes, size});
      keptBytes_ += size;
      while (keptBytes_ > kKeptBytes) {
        freed.push_back(kept_.front());
        keptBytes_ -= kept_.front().size;
        kept_.erase(kept_.begin());
      }
    }
    for (const Block& block : freed) FreePixels(block.bytes, block.size);
  }

 private:
  struct Block {
    uint8_t* bytes;
    size_t size;
  };

  uint8_t* TakeKept(size_t size) {
    const std::lock_guard lock(mutex_);
    const auto it = std::find_if(kept_.rbegin(), kept_.rend(), [size](const Block& b) { return b.size == size; });
    if (it == kept_.rend()) return nullptr;
    uint8_t* bytes = it->bytes;
    keptBytes_ -= size;
    kept_.erase(std::next(it).base());
    return bytes;
  }

  std::mutex mutex_;
  std::vector<Block> kept_;  // the most recently freed last
  size_t keptBytes_ = 0;
};

// Never destroyed: a buffer freed while the process exits still finds it.
cPixelMemoryPool& PixelMemory() {
  static auto* const pool = new cPixelMemoryPool;
  return *pool;
}

template <typename T>
__attribute__((always_inline)) inline void FillPixels(uint8_t* out, size_t pitch, size_t n, size_t rows, T pixel) {
  for (size_t row = 0; row < rows; ++row, out += pitch)
    for (size_t x = 0; x < n; ++x) std::memcpy(out + x * sizeof(T), &pixel, sizeof(T));
}

// `rows` rows of `n` pixels of `bytes` bytes, each a pitch below the last,
// set to `raw`. A frame's clear fills a whole back buffer: the widest
// vectors store it in half the time of 16-byte ones. A pixel whose bytes
// are all the same is the library's fill of bytes.
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void FillPixelRows(uint8_t* out, size_t pitch, size_t n, size_t rows, uint32_t raw, int bytes) {
  const uint32_t spread = (raw & 0xFF) * 0x01010101u;
  const uint32_t used = bytes == 4 ? 0xFFFFFFFFu : bytes == 2 ? 0xFFFFu : 0xFFu;
  if (((raw ^ spread) & used) == 0) {
    for (size_t row = 0; row < rows; ++row, out += pitch)
      std::memset(out, static_cast<int>(raw & 0xFF), n * static_cast<size_t>(bytes));
  } else if (bytes == 2) {
    FillPixels(out, pitch, n, rows, static_cast<uint16_t>(raw));
  } else {
    FillPixels(out, pitch, n, rows, raw);
  }
}

}  // namespace

std::unique_ptr<uint8_t[], cPixelBuffer::ReturnBytes> cPixelBuffer::TakeBytes(size_t size, bool cleared) {
  if (size == 0) return {};
  if (TestFailsPixelMemory(size)) throw std::bad_alloc();
  ChargePixelMemory(size);
  uint8_t* bytes = PixelMemory().Take(size, cleared);
  if (bytes == nullptr) {
    ReturnPixelMemory(size);
    throw std::bad_alloc();
  }
  return {bytes, ReturnBytes{size}};
}

void cPixelBuffer::ReturnBytes::operator()(uint8_t* bytes) const {
  PixelMemory().Give(bytes, size);
  ReturnPixelMemory(size);
}

cPixelBuffer::cPixelBuffer(int width, int height, PixelFormat format)
    : width_(width),
      height_(height),
      pitch_(PitchFor(width, format)),
      format_(format),
      bytes_(TakeBytes(static_cast<size_t>(pitch_) * static_cast<size_t>(height), true)) {}

cPixelBuffer::cPixelBuffer(const cPixelBuffer& other)
    : width_(other.width_),
      height_(other.height_),
      pitch_(other.pitch_),
      format_(other.format_),
      bytes_(TakeBytes(other.SizeInBytes(), false)) {
  if (SizeInBytes() != 0) std::memcpy(Bits(), other.Bits(), SizeInBytes());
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
  if (!reached_ && r.left == 0 && r.top == 0 && r.right == width_ && r.bottom == height_) {
    owedFill_ = raw;
    return;
  }
  Reach();
  FillRows(r, raw);
}

void cPixelBuffer::MakeOwedFill() const {
  reached_ = true;
  if (owedFill_) FillRows(Bounds(), *owedFill_);
  owedFill_.reset();
}

void cPixelBuffer::FillRows(const RECT& r, uint32_t raw) const {
  const auto bytes = static_cast<size_t>(BytesPerPixel());
  auto width = static_cast<size_t>(r.right - r.left);
  auto rows = static_cast<size_t>(r.bottom - r.top);
  uint8_t* first = bytes_.get() + static_cast<size_t>(r.top) * static_cast<size_t>(pitch_) +
                   static_cast<size_t>(r.left) * bytes;
  // Whole rows with no padding between them are one run.
  if (width * bytes == static_cast<size_t>(pitch_)) {
    width *= rows;
    rows = 1;
  }
  FillPixelRows(first, static_cast<size_t>(pitch_), width, rows, raw, static_cast<int>(bytes));
}

void cPixelBuffer::Zero() {
  owedFill_.reset();
  if (SizeInBytes() != 0) std::memset(Bits(), 0, SizeInBytes());
}

void cPixelBuffer::Swap(cPixelBuffer& other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(pitch_, other.pitch_);
  std::swap(format_, other.format_);
  bytes_.swap(other.bytes_);
  std::swap(reached_, other.reached_);
  std::swap(owedFill_, other.owedFill_);
}
