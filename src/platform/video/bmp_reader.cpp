#include "platform/video/bmp_reader.h"

#include <bit>
#include <fstream>

#include "platform/video/pixel_format.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

uint32_t Le16(std::span<const uint8_t> b, size_t at) { return b[at] | static_cast<uint32_t>(b[at + 1]) << 8; }
uint32_t Le32(std::span<const uint8_t> b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// The header fields the decoder needs, whatever the header's version.
struct Header {
  uint32_t size = 0;
  int64_t width = 0;
  int64_t height = 0;  // negative: rows stored top-down
  uint32_t bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
  bool hasMasks = false;     // the masks are part of the header
  size_t paletteEntrySize = 4;
};

bool KnownHeaderSize(uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 ||
         size == 124;
}

BmpError ReadHeader(std::span<const uint8_t> file, Header& h) {
  if (file.size() < kFileHeaderSize + 4) return BmpError::Truncated;
  h.size = Le32(file, kFileHeaderSize);
  if (!KnownHeaderSize(h.size)) return BmpError::BadHeader;
  if (file.size() < kFileHeaderSize + h.size) return BmpError::Truncated;
  const size_t at = kFileHeaderSize;
  if (h.size == kCoreHeaderSize) {
    h.width = Le16(file, at + 4);
    h.height = Le16(file, at + 6);
    if (Le16(file, at + 8) != 1) return BmpError::BadHeader;
    h.bitCount = Le16(file, at + 10);
    h.paletteEntrySize = 3;
    return BmpError::None;
  }
  h.width = static_cast<int32_t>(Le32(file, at + 4));
  h.height = static_cast<int32_t>(Le32(file, at + 8));
  if (Le16(file, at + 12) != 1) return BmpError::BadHeader;
  h.bitCount = Le16(file, at + 14);
  h.compression = Le32(file, at + 16);
  h.colorsUsed = Le32(file, at + 32);
  if (h.size >= 52) {
    h.hasMasks = true;
    for (int i = 0; i < 3; ++i) h.masks[i] = Le32(file, at + 40 + 4 * static_cast<size_t>(i));
  }
  return BmpError::None;
}

bool ValidDepth(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A mask is usable when it is one run of set bits inside the pixel.
bool ValidMask(uint32_t mask, uint32_t bitCount) {
  if (mask == 0) return false;
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  const uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

}  // namespace

const char* BmpErrorText(BmpError error) {
  switch (error) {
    case BmpError::None: return "no error";
    case BmpError::CannotOpen: return "the file cannot be opened";
    case BmpError::NotBitmap: return "not a bitmap file";
    case BmpError::Truncated: return "the file is truncated";
    case BmpError::BadHeader: return "unknown bitmap header";
    case BmpError::BadSize: return "width or height is 0 or less";
    case BmpError::TooLarge: return "the bitmap is larger than allowed";
    case BmpError::BadDepth: return "unsupported number of bits per pixel";
    case BmpError::Compressed: return "compressed bitmaps are not supported";
    case BmpError::BadMasks: return "invalid colour bit fields";
    case BmpError::BadPalette: return "invalid colour table";
    case BmpError::BadOffset: return "invalid pixel data offset";
  }
  return "unknown error";
}

uint32_t cDib::ChannelValue(uint32_t pixel, const Channel& channel) const {
  return WidenField((pixel & channel.mask) >> channel.shift, channel.bits);
}

uint32_t cDib::ColorIndex(int x, int y) const {
  const int bitPos = x * bitCount_;
  return (Row(y)[bitPos / 8] >> (8 - bitCount_ - bitPos % 8)) & ((1u << bitCount_) - 1);
}

uint32_t cDib::PixelRgb(int x, int y) const {
  const uint8_t* row = Row(y);
  if (bitCount_ <= 8) {
    const uint32_t index = ColorIndex(x, y);
    if (index >= colors_.size()) return 0;
    const RGBQUAD& c = colors_[index];
    return MakeArgb(0, c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
  if (bitCount_ == 24) {
    const uint8_t* p = row + x * 3;
    return MakeArgb(0, p[2], p[1], p[0]);
  }
  const uint32_t pixel = LoadPixel(row + x * (bitCount_ / 8), bitCount_ / 8);
  return MakeArgb(0, ChannelValue(pixel, red_), ChannelValue(pixel, green_), ChannelValue(pixel, blue_));
}

BmpError DecodeBmp(std::span<const uint8_t> file, const BmpLimits& limits, cDib& out) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return BmpError::NotBitmap;
  Header h;
  if (const BmpError e = ReadHeader(file, h); e != BmpError::None) return e;
  if (h.width <= 0 || h.height == 0) return BmpError::BadSize;
  const int64_t height = h.height < 0 ? -h.height : h.height;
  if (h.width > limits.maxWidth || height > limits.maxHeight) return BmpError::TooLarge;
  if (!ValidDepth(h.bitCount)) return BmpError::BadDepth;
  if (h.compression != kRgb && !(h.compression == kBitFields && (h.bitCount == 16 || h.bitCount == 32)))
    return BmpError::Compressed;

  // Bit fields of a 40-byte header follow it as three masks.
  size_t tableAt = kFileHeaderSize + h.size;
  if (h.compression == kBitFields && !h.hasMasks) {
    if (file.size() < tableAt + 12) return BmpError::Truncated;
    for (int i = 0; i < 3; ++i) h.masks[i] = Le32(file, tableAt + 4 * static_cast<size_t>(i));
    tableAt += 12;
  }
  if (h.compression == kRgb && h.bitCount == 16) {
    h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
  } else if (h.compression == kRgb && h.bitCount == 32) {
    h.masks[0] = 0xFF0000, h.masks[1] = 0x00FF00, h.masks[2] = 0x0000FF;
  }
  if (h.bitCount == 16 || h.bitCount == 32) {
    for (uint32_t mask : h.masks)
      if (!ValidMask(mask, h.bitCount)) return BmpError::BadMasks;
    if ((h.masks[0] & h.masks[1]) || (h.masks[0] & h.masks[2]) || (h.masks[1] & h.masks[2])) return BmpError::BadMasks;
  }

  size_t colorCount = 0;
  if (h.bitCount <= 8) {
    const uint32_t indexable = 1u << h.bitCount;
    if (h.colorsUsed > indexable) return BmpError::BadPalette;
    colorCount = h.colorsUsed != 0 ? h.colorsUsed : indexable;
  }
  const size_t tableEnd = tableAt + colorCount * h.paletteEntrySize;
  if (file.size() < tableEnd) return BmpError::Truncated;

  const size_t offset = Le32(file, 10);
  if (offset < tableEnd || offset >= file.size()) return BmpError::BadOffset;
  const uint64_t stride = (static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
  if (stride * static_cast<uint64_t>(height) > file.size() - offset) return BmpError::Truncated;

  cDib dib;
  dib.width_ = static_cast<int>(h.width);
  dib.height_ = static_cast<int>(height);
  dib.bitCount_ = static_cast<int>(h.bitCount);
  dib.stride_ = static_cast<int>(stride);
  dib.colors_.resize(colorCount);
  for (size_t i = 0; i < colorCount; ++i) {
    const size_t at = tableAt + i * h.paletteEntrySize;
    dib.colors_[i] = RGBQUAD{file[at], file[at + 1], file[at + 2], 0};
  }
  cDib::Channel* channels[3] = {&dib.red_, &dib.green_, &dib.blue_};
  for (int i = 0; i < 3; ++i) {
    if (h.masks[i] == 0) continue;
    channels[i]->mask = h.masks[i];
    channels[i]->shift = std::countr_zero(h.masks[i]);
    channels[i]->bits = std::popcount(h.masks[i]);
  }
  dib.bits_.reserve(static_cast<size_t>(stride * static_cast<uint64_t>(height)));
  const bool bottomUp = h.height > 0;
  for (int y = 0; y < dib.height_; ++y) {
    const int fileRow = bottomUp ? dib.height_ - 1 - y : y;
    const auto from = file.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<size_t>(fileRow) * stride);
    dib.bits_.insert(dib.bits_.end(), from, from + static_cast<std::ptrdiff_t>(stride));
  }
  out = std::move(dib);
  return BmpError::None;
}

BmpError LoadBmpFile(const std::string& hostPath, const BmpLimits& limits, cDib& out) {
  std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
  if (!in) return BmpError::CannotOpen;
  const std::streamoff size = in.tellg();
  if (size < 0) return BmpError::CannotOpen;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return BmpError::CannotOpen;
  return DecodeBmp(bytes, limits, out);
}
