#include "platform/video/pixel_buffer.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

long ThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Whether the system gives large pages to memory that asks for them.
bool LargePagesOffered() {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(file, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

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

// The clear that makes a surface: a whole fill of pixels no one has reached
// is made when they are first reached, so every way of reading shows it and
// a later partial fill or clear draws over it, while the memory of a large
// buffer filled and never read stays untouched.
TEST(PixelBufferTest, AWholeFillOfANewBufferIsSeenByEveryReaderAndTouchesNothingBefore) {
  auto expectFilled = [](const cPixelBuffer& buffer, uint32_t raw, const char* how) {
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{buffer.Width() - 1, buffer.Height() - 1}})
      EXPECT_EQ(buffer.Pixel(x, y), raw) << how;
  };
  for (const PixelFormat format : {PixelFormat::Indexed8, PixelFormat::R5G6B5, PixelFormat::X8R8G8B8}) {
    const uint32_t raw = format == PixelFormat::Indexed8 ? 0x7Eu : format == PixelFormat::R5G6B5 ? 0xF81Fu : 0xFF123456u;
    cPixelBuffer read(5, 3, format);  // rows of 16 bytes: padding after the pixels
    read.Fill(RECT{-4, -4, 100, 100}, raw);
    expectFilled(read, raw, "read");
    // The padding after each row's pixels is no pixel: it stays 0.
    if (format == PixelFormat::Indexed8) {
      EXPECT_EQ(read.Bits()[read.Pitch() - 1], 0);
    }
    cPixelBuffer copied(5, 3, format);
    copied.Fill(read.Bounds(), raw);
    expectFilled(cPixelBuffer(copied), raw, "copy");
    cPixelBuffer swapped(5, 3, format);
    cPixelBuffer other(5, 3, format);
    swapped.Fill(swapped.Bounds(), raw);
    swapped.Swap(other);
    expectFilled(other, raw, "swapped");
    EXPECT_EQ(swapped.Pixel(0, 0), 0u);
    cPixelBuffer drawnOver(5, 3, format);
    drawnOver.Fill(drawnOver.Bounds(), raw);
    drawnOver.Fill(RECT{1, 1, 2, 2}, 1);
    EXPECT_EQ(drawnOver.Pixel(1, 1), 1u);
    expectFilled(drawnOver, raw, "partly filled over");
    cPixelBuffer refilled(5, 3, format);
    refilled.Fill(refilled.Bounds(), raw);
    refilled.Fill(refilled.Bounds(), 2);
    EXPECT_EQ(refilled.Pixel(4, 2), 2u);
    cPixelBuffer lost(5, 3, format);
    lost.Fill(lost.Bounds(), raw);
    lost.Zero();
    EXPECT_EQ(lost.Pixel(4, 2), 0u);
  }
  // 8 MB of a size of its own, so the pool holds no memory of it already
  // touched: made and filled, it takes far fewer page faults than it has
  // pages (an address sanitizer's shadow of it takes an eighth).
  const long faultsBefore = ThreadPageFaults();
  cPixelBuffer large(2048, 1031, PixelFormat::A8R8G8B8);
  large.Fill(large.Bounds(), 0xFF000000u);
  const auto pages = static_cast<long>(large.SizeInBytes() / 4096);
  EXPECT_LT(ThreadPageFaults() - faultsBefore, pages / 4);
  expectFilled(large, 0xFF000000u, "large");
}

// A buffer of a megabyte or more (a full-screen picture's texture, a
// 640 x 480 back buffer) lies in large pages: written row by row, as a
// picture is loaded, it takes far fewer page faults than it has pages.
TEST(PixelBufferTest, ALargeBufferWrittenRowByRowTakesFewPageFaults) {
  if (!LargePagesOffered()) GTEST_SKIP() << "the system gives no large pages";
  // Sizes of their own, so the pool holds no memory of them already touched.
  for (const auto& [width, height] : {std::pair{1024, 513}, std::pair{640, 481}}) {
    const long faultsBefore = ThreadPageFaults();
    cPixelBuffer buffer(width, height, PixelFormat::A8R8G8B8);
    for (int y = 0; y < height; ++y) std::memset(buffer.Row(y), 0x5A, static_cast<size_t>(width) * 4);
    const auto pages = static_cast<long>(buffer.SizeInBytes() / 4096);
    EXPECT_LT(ThreadPageFaults() - faultsBefore, pages / 4) << width << " x " << height;
    EXPECT_EQ(buffer.Pixel(width - 1, height - 1), 0x5A5A5A5Au);
  }
}

}  // namespace
