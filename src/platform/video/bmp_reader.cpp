#include "platform/video/bmp_reader.h"

#include <algorithm>
#include <bit>

#include "platform/video/pixel_format.h"
#include "platform/whole_file.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kLargestHeaderSize = 124;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
// Room for the headers, the colour table and a gap before the pixels.
constexpr uint64_t kMaxPixelOffset = 1 << 20;

uint32_t Le16(std::span<const uint8_t> b, size_t at) { return b[at] | static_cast<uint32_t>(b[at + 1]) << 8; }
uint32_t Le32(std::span<const uint8_t> b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// The header fields the decoder needs, whatever the header's version.
struct Header {
  uint32_t size = 0;
  int64_t width = 0;
  int64_t height = 0;  // negative: rows stored top-down
  uint32_t bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t imageSize = 0;  // bytes of pixel data; for run-length data, its length
  uint32_t colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
  bool hasMasks = false;     // the masks are part of the header
  size_t paletteEntrySize = 4;

  int64_t Rows() const { return height < 0 ? -height : height; }
  bool RunLength() const { return compression == kRle8 || compression == kRle4; }
  uint64_t Stride() const { return (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4; }
};

bool KnownHeaderSize(uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 ||
         size == kLargestHeaderSize;
}

BmpError ReadHeader(std::span<const uint8_t> file, Header& h) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return BmpError::NotBitmap;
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
  h.imageSize = Le32(file, at + 20);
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

// Bit fields need 16 or 32 bits; run-length data 8 (RLE8) or 4 bits
// (RLE4), stored bottom-up as Windows requires.
bool ValidCompression(const Header& h) {
  switch (h.compression) {
    case kRgb: return true;
    case kBitFields: return h.bitCount == 16 || h.bitCount == 32;
    case kRle8: return h.bitCount == 8 && h.height > 0;
    case kRle4: return h.bitCount == 4 && h.height > 0;
  }
  return false;
}

BmpError CheckSizeAndDepth(const Header& h, const BmpLimits& limits) {
  if (h.width <= 0 || h.height == 0) return BmpError::BadSize;
  if (h.width > limits.maxWidth || h.Rows() > limits.maxHeight) return BmpError::TooLarge;
  if (!ValidDepth(h.bitCount)) return BmpError::BadDepth;
  if (!ValidCompression(h)) return BmpError::Compressed;
  return BmpError::None;
}

// The longest run-length stream a picture of this size needs: every pixel
// a run of its own, an end of line per row and an end of bitmap.
uint64_t LongestRunLengthData(const Header& h) {
  return 2 * static_cast<uint64_t>(h.width) * static_cast<uint64_t>(h.Rows()) + 2 * static_cast<uint64_t>(h.Rows()) + 2;
}

// Bytes of pixel data a file with this header holds.
uint64_t PixelDataLength(const Header& h) {
  if (!h.RunLength()) return h.Stride() * static_cast<uint64_t>(h.Rows());
  const uint64_t longest = LongestRunLengthData(h);
  return h.imageSize != 0 ? std::min<uint64_t>(h.imageSize, longest) : longest;
}

// A mask is usable when it is one run of set bits inside the pixel.
bool ValidMask(uint32_t mask, uint32_t bitCount) {
  if (mask == 0) return false;
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  const uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

// Reads the bit fields of a 40-byte header, which follow it, and sets the
// default masks of 16 and 32 bits. `tableAt` moves past masks read.
BmpError ReadMasks(std::span<const uint8_t> file, Header& h, size_t& tableAt) {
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
  return BmpError::None;
}

// Paints the pixels of a run-length stream into zero-filled rows, from the
// bottom row up as the stream runs. Whatever would land past the right edge
// is dropped; nothing is painted once the stream has passed the top row.
class RunLengthPainter {
 public:
  RunLengthPainter(const Header& h, int stride, std::vector<uint8_t>& bits)
      : fourBits_(h.compression == kRle4),
        width_(static_cast<int>(h.width)),
        height_(static_cast<int>(h.height)),
        stride_(stride),
        bits_(bits) {}

  bool PastTheTop() const { return y_ >= height_; }
  // `count` pixels of one index (RLE8) or of two alternating ones (RLE4).
  void Run(int count, uint8_t value) {
    for (int i = 0; i < count; ++i) Put(fourBits_ ? Nibble(value, i) : value);
  }
  // `count` pixels, each given (RLE8) or packed two to a byte (RLE4).
  void Literal(std::span<const uint8_t> packed, int count) {
    for (int i = 0; i < count; ++i) {
      const size_t at = static_cast<size_t>(fourBits_ ? i / 2 : i);
      Put(fourBits_ ? Nibble(packed[at], i) : packed[at]);
    }
  }
  void EndOfLine() {
    x_ = 0;
    ++y_;
  }
  void Move(int right, int up) {
    x_ = std::min(x_ + right, width_);
    y_ = std::min(y_ + up, height_);
  }
  // Bytes an absolute run of `count` pixels takes, before its padding.
  size_t LiteralBytes(int count) const { return static_cast<size_t>(fourBits_ ? (count + 1) / 2 : count); }

 private:
  static uint8_t Nibble(uint8_t pair, int i) { return i % 2 == 0 ? pair >> 4 : pair & 0x0F; }

  void Put(uint8_t index) {
    if (x_ >= width_ || y_ >= height_) return;
    uint8_t* row = bits_.data() + static_cast<size_t>(height_ - 1 - y_) * static_cast<size_t>(stride_);
    if (!fourBits_)
      row[x_] = index;
    else if (x_ % 2 == 0)
      row[x_ / 2] = static_cast<uint8_t>((row[x_ / 2] & 0x0F) | index << 4);
    else
      row[x_ / 2] = static_cast<uint8_t>((row[x_ / 2] & 0xF0) | index);
    ++x_;
  }

  bool fourBits_;
  int width_, height_, stride_;
  int x_ = 0, y_ = 0;  // y counts rows from the bottom
  std::vector<uint8_t>& bits_;
};

// Decodes RLE8 or RLE4 data as Windows does: a pair (n, i) is a run of n
// pixels; (0, 0) ends the line, (0, 1) the bitmap, (0, 2, dx, dy) moves
// right and up, (0, n >= 3) is followed by n pixels as they are, padded to
// 16 bits. Pixels the stream skips keep index 0. Data that ends before the
// end of the bitmap, with rows left to paint, is truncated.
BmpError DecodeRunLength(std::span<const uint8_t> data, RunLengthPainter& painter) {
  size_t at = 0;
  const auto left = [&] { return data.size() - at; };
  while (!painter.PastTheTop()) {
    if (left() < 2) return BmpError::Truncated;
    const uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      painter.Run(count, value);
    } else if (value == 0) {
      painter.EndOfLine();
    } else if (value == 1) {
      return BmpError::None;
    } else if (value == 2) {
      if (left() < 2) return BmpError::Truncated;
      painter.Move(data[at], data[at + 1]);
      at += 2;
    } else {
      const size_t bytes = painter.LiteralBytes(value);
      if (left() < bytes) return BmpError::Truncated;
      painter.Literal(data.subspan(at, bytes), value);
      at += std::min(bytes + bytes % 2, left());
    }
  }
  return BmpError::None;
}

// The whole length a bitmap file declares in its headers (at most the
// first 14 + 124 bytes); the header's own length when the header is refused,
// which the decoder then tells why.
uint64_t DeclaredBmpLength(std::span<const uint8_t> header, const BmpLimits& limits) {
  Header h;
  if (ReadHeader(header, h) != BmpError::None || CheckSizeAndDepth(h, limits) != BmpError::None) return header.size();
  return Le32(header, 10) + PixelDataLength(h);
}

// The longest bitmap file the limits allow: the largest 32-bit picture
// after the largest gap before its pixels.
uint64_t LongestBmpFile(const BmpLimits& limits) {
  const uint64_t width = static_cast<uint64_t>(std::max(limits.maxWidth, 0));
  const uint64_t height = static_cast<uint64_t>(std::max(limits.maxHeight, 0));
  const uint64_t rows = 4 * width * height;  // below 2^64: each factor is below 2^31
  return rows + kMaxPixelOffset + 2 * height + 2;
}

}  // namespace

const char* BmpErrorText(BmpError error) {
  switch (error) {
    case BmpError::None: return "no error";
    case BmpError::CannotOpen: return "the file cannot be opened";
    case BmpError::NotRegularFile: return "not a regular file";
    case BmpError::NotBitmap: return "not a bitmap file";
    case BmpError::Truncated: return "the file is truncated";
    case BmpError::BadHeader: return "unknown bitmap header";
    case BmpError::BadSize: return "width or height is 0 or less";
    case BmpError::TooLarge: return "the bitmap is larger than allowed";
    case BmpError::BadDepth: return "unsupported number of bits per pixel";
    case BmpError::Compressed: return "unsupported compression";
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
  return DecodeBmp(std::vector<uint8_t>(file.begin(), file.end()), limits, out);
}

BmpError DecodeBmp(std::vector<uint8_t>&& file, const BmpLimits& limits, cDib& out) {
  Header h;
  if (const BmpError e = ReadHeader(file, h); e != BmpError::None) return e;
  if (const BmpError e = CheckSizeAndDepth(h, limits); e != BmpError::None) return e;
  size_t tableAt = kFileHeaderSize + h.size;
  if (const BmpError e = ReadMasks(file, h, tableAt); e != BmpError::None) return e;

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
  const uint64_t stride = h.Stride();
  const size_t pixelBytes = file.size() - offset;
  if (!h.RunLength() && stride * static_cast<uint64_t>(h.Rows()) > pixelBytes) return BmpError::Truncated;

  cDib dib;
  dib.width_ = static_cast<int>(h.width);
  dib.height_ = static_cast<int>(h.Rows());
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
  dib.rowStep_ = static_cast<std::ptrdiff_t>(stride);
  if (h.RunLength()) {
    const auto rowBytes = static_cast<size_t>(stride * static_cast<uint64_t>(h.Rows()));
    dib.bitsCharge_ = cPixelCharge(rowBytes);
    dib.bits_.assign(rowBytes, 0);
    RunLengthPainter painter(h, dib.stride_, dib.bits_);
    const size_t dataBytes = h.imageSize != 0 ? std::min<size_t>(h.imageSize, pixelBytes) : pixelBytes;
    const std::span<const uint8_t> data(file.data() + offset, dataBytes);
    if (const BmpError e = DecodeRunLength(data, painter); e != BmpError::None) return e;
  } else {
    // Rows are stored bottom-up unless the height is negative.
    dib.topRow_ = static_cast<std::ptrdiff_t>(offset);
    if (h.height > 0) {
      dib.topRow_ += static_cast<std::ptrdiff_t>(stride) * (dib.height_ - 1);
      dib.rowStep_ = -dib.rowStep_;
    }
    dib.bitsCharge_ = cPixelCharge(file.size());
    dib.bits_ = std::move(file);
  }
  out = std::move(dib);
  return BmpError::None;
}

BmpError LoadBmpFile(const std::string& hostPath, const BmpLimits& limits, cDib& out) {
  MediaFileFormat format;
  format.headerBytes = kFileHeaderSize + kLargestHeaderSize;
  format.maxBytes = LongestBmpFile(limits);
  format.declaredLength = [&limits](std::span<const uint8_t> header) { return DeclaredBmpLength(header, limits); };
  std::vector<uint8_t> bytes;
  switch (ReadMediaFile(hostPath, format, bytes)) {
    case FileReadError::kNone: return DecodeBmp(std::move(bytes), limits, out);
    case FileReadError::kCannotOpen: return BmpError::CannotOpen;
    case FileReadError::kNotRegularFile: return BmpError::NotRegularFile;
    case FileReadError::kTooLarge: return BmpError::TooLarge;
  }
  return BmpError::CannotOpen;
}
