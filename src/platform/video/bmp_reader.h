#pragma once
// A strict reader of Windows bitmap files, the only image format the game
// loads. It accepts 1, 4 and 8 bits with a colour table, 16 bits (5-5-5 or
// bit fields such as 5-6-5), 24 and 32 bits, stored bottom-up or top-down,
// and 8 and 4 bits run-length encoded (RLE8, RLE4) as Windows reads them.
// It refuses everything else with a reason: truncated or damaged files,
// other compressions, sizes of 0 or less or above the caller's limit,
// colour tables and pixel data that do not fit the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/video/pixel_budget.h"
#include "platform/video/video_types.h"

enum class BmpError {
  None,
  CannotOpen,
  NotRegularFile,  // a folder, a pipe or a device
  NotBitmap,    // no "BM" signature
  Truncated,    // a header, table, the pixel rows or run-length data run past the end
  BadHeader,    // unknown header size or plane count
  BadSize,      // width or height of 0 or less
  TooLarge,     // above the caller's limit, or a file declaring more than such a bitmap needs
  BadDepth,     // bits per pixel other than 1, 4, 8, 16, 24, 32
  Compressed,   // a compression other than run-length and bit fields, or not fitting the depth
  BadMasks,     // bit fields that are empty, overlap or are not contiguous
  BadPalette,   // more colour-table entries than the depth can index
  BadOffset,    // pixel data placed over the headers or the colour table
};

// A short English description of the error, for logs.
const char* BmpErrorText(BmpError error);

struct BmpLimits {
  int32_t maxWidth = 8192;
  int32_t maxHeight = 8192;
};

// A decoded bitmap in the file's own pixel layout, rows top-down; run-length
// data is unpacked into plain rows of its depth.
class cDib {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitCount() const { return bitCount_; }
  // Bytes from one row to the next (the file's row size, 4-byte aligned).
  int Stride() const { return stride_; }
  // Picture row y, y = 0 at the top, in the file's layout.
  const uint8_t* Row(int y) const { return bits_.data() + topRow_ + static_cast<std::ptrdiff_t>(y) * rowStep_; }
  // Colour table of a bitmap of 8 bits or less.
  const std::vector<RGBQUAD>& ColorTable() const { return colors_; }
  // The colour-table index of a pixel of a bitmap of 8 bits or less.
  uint32_t ColorIndex(int x, int y) const;
  // The colour of a pixel as 0x00RRGGBB. A colour index past the end of the
  // table reads as black; bit-field channels widen as the pixel formats do.
  uint32_t PixelRgb(int x, int y) const;

 private:
  friend BmpError DecodeBmp(std::vector<uint8_t>&& file, const BmpLimits& limits, cDib& out);

  struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
  };
  uint32_t ChannelValue(uint32_t pixel, const Channel& channel) const;

  int width_ = 0;
  int height_ = 0;
  int bitCount_ = 0;
  int stride_ = 0;
  // The bytes of bits_, charged as pixel memory; declared before them, so
  // that they go before their charge does.
  cPixelCharge bitsCharge_;
  // The pixel rows: the file itself, read once, whose rows are used where
  // they lie (bottom-up or top-down), or the rows unpacked from run-length
  // data. Row y starts topRow_ + y x rowStep_ bytes in.
  std::vector<uint8_t> bits_;
  std::ptrdiff_t topRow_ = 0;
  std::ptrdiff_t rowStep_ = 0;
  std::vector<RGBQUAD> colors_;
  Channel red_, green_, blue_;
};

// Decodes a whole bitmap file held in memory. On failure `out` is untouched.
// The rows the bitmap keeps are charged to the account of pixel memory
// (pixel_budget.h) while it keeps them, run-length data's before they are
// unpacked: a bitmap the account has no room for throws std::bad_alloc.
BmpError DecodeBmp(std::span<const uint8_t> file, const BmpLimits& limits, cDib& out);
// The same for a file the bitmap may keep: its pixel rows are not copied.
BmpError DecodeBmp(std::vector<uint8_t>&& file, const BmpLimits& limits, cDib& out);

// Reads and decodes the bitmap file at a host path. Only a regular file is
// read, and only as much of it as its headers declare for a bitmap within
// the limits (platform/whole_file.h, ReadMediaFile).
BmpError LoadBmpFile(const std::string& hostPath, const BmpLimits& limits, cDib& out);
