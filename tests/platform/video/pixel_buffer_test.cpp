#include "platform/video/pixel_buffer.h"

#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

namespace {

// A new buffer reads as zero in every byte, however large, and its pixels
// start on a 64-byte boundary (a whole vector of the row kernels); a copy
// is its own memory; a moved-from buffer is empty.
TEST(PixelBufferTest, NewBuffersReadZeroAndCopiesAreTheirOwn) {
  for (const auto& [width, height, format] :
       {std::tuple{3, 2, PixelFormat::Indexed8}, std::tuple{640, 480, PixelFormat::R5G6B5},
        std::tuple{2048, 2048, PixelFormat::X8R8G8B8}}) {
    cPixelBuffer buffer(width, height, format);
    ASSERT_EQ(buffer.SizeInBytes(), cPixelBuffer::SizeFor(width, height, format));
    size_t nonZero = 0;
    for (size_t i = 0; i < buffer.SizeInBytes(); ++i) nonZero += buffer.Bits()[i] != 0 ? 1 : 0;
    EXPECT_EQ(nonZero, 0u) << width << " x " << height;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Bits()) % 64, 0u) << width << " x " << height;
    buffer.SetPixel(width - 1, height - 1, 0x12);
    cPixelBuffer copy = buffer;
    buffer.SetPixel(width - 1, height - 1, 0x34);
    EXPECT_EQ(copy.Pixel(width - 1, height - 1), 0x12u);
    EXPECT_NE(copy.Bits(), buffer.Bits());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.Bits()) % 64, 0u);
    copy = buffer;
    EXPECT_EQ(copy.Pixel(width - 1, height - 1), 0x34u);
    const cPixelBuffer moved = std::move(copy);
    EXPECT_EQ(moved.Pixel(width - 1, height - 1), 0x34u);
    copy.Zero();  // a moved-from buffer holds nothing to clear
    buffer.Zero();
    EXPECT_EQ(buffer.Pixel(width - 1, height - 1), 0u);
  }
  const cPixelBuffer empty(0, 0, PixelFormat::X8R8G8B8);
  EXPECT_EQ(empty.SizeInBytes(), 0u);
  const cPixelBuffer emptyCopy = empty;
  EXPECT_EQ(emptyCopy.Bits(), nullptr);
}

// The memory of a large buffer that goes is taken by the next buffer of its
// size, cleared: a picture loaded again into a surface of its size touches
// no new memory, and never shows the old picture's pixels.
TEST(PixelBufferTest, ALargeBufferTakesTheMemoryOfOneOfItsSizeCleared) {
  uintptr_t memory = 0;
  {
    cPixelBuffer old(1024, 512, PixelFormat::A8R8G8B8);
    std::memset(old.Bits(), 0xAB, old.SizeInBytes());
    memory = reinterpret_cast<uintptr_t>(old.Bits());
  }
  const cPixelBuffer otherSize(1024, 256, PixelFormat::A8R8G8B8);
  EXPECT_NE(reinterpret_cast<uintptr_t>(otherSize.Bits()), memory);
  const cPixelBuffer again(1024, 512, PixelFormat::A8R8G8B8);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(again.Bits()), memory);
  size_t nonZero = 0;
  for (size_t i = 0; i < again.SizeInBytes(); ++i) nonZero += again.Bits()[i] != 0 ? 1 : 0;
  EXPECT_EQ(nonZero, 0u);
}

}  // namespace
