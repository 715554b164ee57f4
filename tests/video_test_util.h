#pragma once
// Helpers shared by the video and drawing tests: a byte builder for bitmap
// files, pixel comparison that dumps both pictures on a mismatch, and a
// fixture that gives each test a fresh null video output and the default
// machine settings.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/video/video_output.h"
#include "platform/video/video_settings.h"
#include "platform/video/video_types.h"

namespace testutil {

// A bitmap file to build. Pixels run row by row from the top: colour indices
// at 8 bits or less, the raw 16- or 32-bit value, or 0xRRGGBB at 24 bits.
struct BmpImage {
  int width = 1;
  int height = 1;
  int bitCount = 24;
  std::vector<uint32_t> pixels;
  std::vector<RGBQUAD> colors;                   // colour table
  bool topDown = false;                          // store rows top-down (negative height)
  uint32_t headerSize = 40;                      // 12, 40, 108 or 124
  std::optional<std::array<uint32_t, 3>> masks;  // bit fields (16 and 32 bits)
  std::string runLength;  // when set: RLE8 (8 bits) or RLE4 (4 bits) data stored in place of `pixels`
};

inline void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string BuildBmp(const BmpImage& image) {
  const bool core = image.headerSize == 12;
  const bool separateMasks = image.masks && image.headerSize == 40;
  const size_t entrySize = core ? 3 : 4;
  const size_t tableBytes = image.colors.size() * entrySize + (separateMasks ? 12 : 0);
  const size_t offset = 14 + image.headerSize + tableBytes;
  const size_t stride = (static_cast<size_t>(image.width) * static_cast<size_t>(image.bitCount) + 31) / 32 * 4;
  const bool runLength = !image.runLength.empty();
  const size_t pixelBytes = runLength ? image.runLength.size() : stride * static_cast<size_t>(image.height);
  const uint32_t compression = runLength ? (image.bitCount == 8 ? 1 : 2) : image.masks ? 3 : 0;

  std::string out = "BM";
  PutLe(out, static_cast<uint32_t>(offset + pixelBytes), 4);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<uint32_t>(offset), 4);
  PutLe(out, image.headerSize, 4);
  if (core) {
    PutLe(out, static_cast<uint32_t>(image.width), 2);
    PutLe(out, static_cast<uint32_t>(image.height), 2);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(image.bitCount), 2);
  } else {
    PutLe(out, static_cast<uint32_t>(image.width), 4);
    PutLe(out, static_cast<uint32_t>(image.topDown ? -image.height : image.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(image.bitCount), 2);
    PutLe(out, compression, 4);
    PutLe(out, static_cast<uint32_t>(pixelBytes), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, static_cast<uint32_t>(image.colors.size()), 4);  // colours used
    PutLe(out, 0, 4);
    for (uint32_t i = 40; i < image.headerSize; i += 4) {
      const uint32_t field = (i - 40) / 4;  // masks of the larger headers first
      PutLe(out, image.masks && field < 3 ? (*image.masks)[field] : 0, 4);
    }
  }
  if (separateMasks)
    for (uint32_t mask : *image.masks) PutLe(out, mask, 4);
  for (const RGBQUAD& c : image.colors) {
    out.push_back(static_cast<char>(c.rgbBlue));
    out.push_back(static_cast<char>(c.rgbGreen));
    out.push_back(static_cast<char>(c.rgbRed));
    if (!core) out.push_back(0);
  }
  if (runLength) return out + image.runLength;
  const bool bottomUp = core || !image.topDown;
  for (int fileRow = 0; fileRow < image.height; ++fileRow) {
    const int y = bottomUp ? image.height - 1 - fileRow : fileRow;
    std::string line(stride, '\0');
    for (int x = 0; x < image.width; ++x) {
      const uint32_t v = image.pixels[static_cast<size_t>(y * image.width + x)];
      const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(image.bitCount);
      if (image.bitCount < 8) {
        line[bit / 8] = static_cast<char>(line[bit / 8] | static_cast<char>(v << (8 - image.bitCount - bit % 8)));
      } else {
        for (int b = 0; b < image.bitCount / 8; ++b) line[bit / 8 + static_cast<size_t>(b)] = static_cast<char>(v >> (8 * b));
      }
    }
    out += line;
  }
  return out;
}

// A bitmap of 60 bytes that declares a picture of `side` x `side` pixels at
// 8 bits: one colour, and run-length data that ends the bitmap at once.
inline BmpImage RunLengthBomb(int side) {
  BmpImage image;
  image.width = image.height = side;
  image.bitCount = 8;
  image.colors = {RGBQUAD{0, 0, 0, 0}};
  image.runLength = std::string("\0\1", 2);
  return image;
}

inline void WriteBmp(const std::filesystem::path& path, const BmpImage& image) {
  std::ofstream(path, std::ios::binary) << BuildBmp(image);
}

// A 24-bit picture of the given colours (0xRRGGBB), row by row from the top.
inline BmpImage Picture24(int width, int height, std::vector<uint32_t> pixels) {
  BmpImage image;
  image.width = width;
  image.height = height;
  image.bitCount = 24;
  image.pixels = std::move(pixels);
  return image;
}

// Writes pixels (0x..RRGGBB) as a PNG picture: 8-bit RGB rows, each with
// filter byte 0, in a zlib stream of stored (uncompressed) blocks.
inline void WritePng(const std::filesystem::path& path, const std::vector<uint32_t>& pixels, int width, int height) {
  auto crc32 = [](const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
  };
  auto big = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    big(out, static_cast<uint32_t>(data.size()));
    const std::string typed = type + data;
    out += typed;
    big(out, crc32(typed));
  };
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      raw += {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
    }
  }
  std::string zlib = "\x78\x01";
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  for (size_t at = 0;;) {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    zlib.push_back(last ? 1 : 0);
    PutLe(zlib, static_cast<uint32_t>(n), 2);
    PutLe(zlib, static_cast<uint32_t>(~n & 0xFFFF), 2);
    zlib += raw.substr(at, n);
    at += n;
    if (last) break;
  }
  big(zlib, b << 16 | a);
  std::string header;
  big(header, static_cast<uint32_t>(width));
  big(header, static_cast<uint32_t>(height));
  header += {8, 2, 0, 0, 0};  // 8 bits per channel, RGB, deflate, no filter choice, not interlaced
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlib);
  chunk(png, "IEND", "");
  std::ofstream(path, std::ios::binary) << png;
}

// Compares two pictures of width x height values; on a mismatch both are
// written as PNG files beside the test's temporary folder and the first
// differing pixel is reported.
// Where a test writes picture `what` of what it saw on a mismatch, named
// after the running test.
inline std::filesystem::path MismatchPicturePath(const std::string& what) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + "_" + what + ".png";
  for (char& c : name)
    if (c == '/') c = '_';
  const auto dir = std::filesystem::temp_directory_path() / "korvane_pixel_mismatch";
  std::filesystem::create_directories(dir);
  return dir / name;
}

inline ::testing::AssertionResult SamePixels(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected,
                                             int width, int height) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "sizes differ: " << actual.size() << " vs " << expected.size();
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    const std::filesystem::path actualPath = MismatchPicturePath("actual");
    WritePng(actualPath, actual, width, height);
    WritePng(MismatchPicturePath("expected"), expected, width, height);
    return ::testing::AssertionFailure() << "pixel (" << i % static_cast<size_t>(width) << ", "
                                         << i / static_cast<size_t>(width) << ") is 0x" << std::hex << actual[i]
                                         << ", expected 0x" << expected[i] << "; pictures in "
                                         << actualPath.parent_path().string();
  }
  return ::testing::AssertionSuccess();
}

// Each test gets its own null video output (a 32-bit 60 Hz desktop, the
// client area at (0, 0)) and the default machine settings.
class VideoTest : public ::testing::Test {
 protected:
  VideoTest() {
    ResetVideoSettings();
    SetVideoOutput(&output_);
  }
  ~VideoTest() override {
    SetVideoOutput(nullptr);
    ResetVideoSettings();
  }

  cNullVideoOutput output_;
};

}  // namespace testutil
