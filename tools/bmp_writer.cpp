/*
 * Builds the complete file in memory before anything reaches the disk. The headers come first,
 * with sizes worked out from the width, height and depth alone, so the colour table and rows that
 * follow must add up to exactly those sizes. A refused image yields an empty vector, which
 * WriteEncodedFile turns into false.
 */
#include "bmp_writer.h"

#include <cstdint>
#include <limits>

#include "encoded_file.h"
#include "byte_buffer.h"

namespace demo {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPaletteSize = 256 * 4;

// Bytes of one stored row: whole pixels padded to a multiple of four.
uint64_t RowStride(int width, int bitsPerPixel) {
  // Widened before multiplying, so a large width cannot overflow an int.
  const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel / 8);
  // Five pixels of 24 bits take 15 bytes and are stored as 16.
  return (bytes + 3) / 4 * 4;
}

// The two headers, or false when the image cannot be stored in the format.
bool WriteHeaders(ByteBuffer& out, int width, int height, int bitsPerPixel) {
  if (width <= 0 || height <= 0) return false;
  const uint32_t paletteSize = bitsPerPixel == 8 ? kPaletteSize : 0;
  // 14 + 40 = 54 for 24 bits; the colour table adds 1024, giving 1078 for 8 bits.
  const uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + paletteSize;
  const uint64_t imageSize = RowStride(width, bitsPerPixel) * static_cast<uint64_t>(height);
  // The offset is subtracted from the limit so that the file size, the sum of both, still fits its
  // 32-bit field.
  if (imageSize > std::numeric_limits<uint32_t>::max() - pixelOffset) return false;
  const auto image32 = static_cast<uint32_t>(imageSize);

  out.Ascii("BM");
  out.U32Le(pixelOffset + image32);  // file size
  out.U32Le(0);                      // two reserved words
  out.U32Le(pixelOffset);

  out.U32Le(kInfoHeaderSize);
  out.U32Le(static_cast<uint32_t>(width));
  out.U32Le(static_cast<uint32_t>(height));  // positive: rows stored bottom-up
  out.U16Le(1);                              // planes
  out.U16Le(static_cast<uint16_t>(bitsPerPixel));
  out.U32Le(0);  // no compression
  out.U32Le(image32);
  out.U32Le(0);  // horizontal and vertical resolution: not given
  out.U32Le(0);
  out.U32Le(bitsPerPixel == 8 ? 256 : 0);  // colours in the table
  out.U32Le(0);                            // every colour is important
  return true;
}

void WritePadding(ByteBuffer& out, int width, int bitsPerPixel) {
  const uint64_t used = static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel / 8);
  // Must fill up to the same RowStride the headers were sized with, or every later row would be
  // read shifted.
  for (uint64_t i = used; i < RowStride(width, bitsPerPixel); ++i) out.U8(0);
}

}  // namespace

std::vector<uint8_t> EncodeBmp8(const IndexedImage& image, const Palette& palette) {
  ByteBuffer out;
  if (!WriteHeaders(out, image.width(), image.height(), 8)) return {};
  // The header announces 256 colours and the pixel offset counts on them, so the palette must
  // supply exactly that many entries, each as blue, green, red and a zero byte.
  for (const Rgb& colour : palette) {
    out.U8(colour.b);
    out.U8(colour.g);
    out.U8(colour.r);
    out.U8(0);
  }
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) out.U8(image.At(x, y));
    WritePadding(out, image.width(), 8);
  }
  return out.Take();
}

std::vector<uint8_t> EncodeBmp24(const RgbImage& image) {
  ByteBuffer out;
  if (!WriteHeaders(out, image.width(), image.height(), 24)) return {};
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      const Rgb colour = image.At(x, y);
      out.U8(colour.b);
      out.U8(colour.g);
      out.U8(colour.r);
    }
    WritePadding(out, image.width(), 24);
  }
  return out.Take();
}

bool WriteBmp8(const std::filesystem::path& path, const IndexedImage& image, const Palette& palette) {
  return WriteEncodedFile(path, EncodeBmp8(image, palette));
}

bool WriteBmp24(const std::filesystem::path& path, const RgbImage& image) {
  return WriteEncodedFile(path, EncodeBmp24(image));
}

}  // namespace demo
