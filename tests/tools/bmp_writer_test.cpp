/*
 * Compares the bytes of encoded bitmaps with expected files put together field by field from
 * little-endian integers. The 8-bit and 24-bit forms share the info header builder and differ in
 * the palette, the data offset and the pixel size. Further tests check the row padding over a
 * range of widths, the refusal of empty images, and that the file on disk equals the encoded
 * bytes.
 */
#include "bmp_writer.h"

#include <gtest/gtest.h>

#include "byte_builder.h"
#include "test_util.h"

namespace {

using demo::Rgb;
using testbytes::AsString;
using testbytes::Bytes;
using testbytes::Le;

// The field sizes add up to the 40 bytes that the first field states. Planes are fixed at 1 and
// compression at 0.
std::string InfoHeader(int width, int height, int bits, uint32_t imageSize, uint32_t colours) {
  return Le(40, 4) + Le(static_cast<uint32_t>(width), 4) + Le(static_cast<uint32_t>(height), 4) + Le(1, 2) +
         Le(static_cast<uint32_t>(bits), 2) + Le(0, 4) + Le(imageSize, 4) + Le(0, 4) + Le(0, 4) + Le(colours, 4) +
         Le(0, 4);
}

TEST(BmpWriterTest, IndexedImageBytes) {
  demo::IndexedImage image(3, 2);
  image.Set(0, 0, 1);  // top row: 1 2 3
  image.Set(1, 0, 2);
  image.Set(2, 0, 3);
  image.Set(0, 1, 4);  // bottom row: 4 0 255
  image.Set(2, 1, 255);
  demo::Palette palette{};
  palette[1] = {0x10, 0x20, 0x30};
  palette[255] = {0xFF, 0x80, 0x01};

  std::string expectedPalette;
  for (const Rgb& c : palette) expectedPalette += Bytes({c.b, c.g, c.r, 0});
  // The pixels start at 14 + 40 + 256 * 4 = 1078. A row of 3 bytes is padded to 4, so two rows end
  // the file at 1086. The bottom row comes first.
  const std::string expected = "BM" + Le(1086, 4) + Le(0, 4) + Le(1078, 4) + InfoHeader(3, 2, 8, 8, 256) +
                               expectedPalette + Bytes({4, 0, 255, 0}) + Bytes({1, 2, 3, 0});
  EXPECT_EQ(AsString(demo::EncodeBmp8(image, palette)), expected);
  EXPECT_EQ(expectedPalette.substr(4, 4), Bytes({0x30, 0x20, 0x10, 0}));  // blue, green, red, 0
}

TEST(BmpWriterTest, RgbImageBytes) {
  demo::RgbImage image(3, 2, {1, 2, 3});
  image.Set(2, 0, {0xAA, 0xBB, 0xCC});
  image.Set(0, 1, {0x11, 0x22, 0x33});
  const std::string bottom = Bytes({0x33, 0x22, 0x11, 3, 2, 1, 3, 2, 1, 0, 0, 0});
  const std::string top = Bytes({3, 2, 1, 3, 2, 1, 0xCC, 0xBB, 0xAA, 0, 0, 0});
  // No palette here, so the pixels start at 14 + 40 = 54. A row of 3 * 3 = 9 bytes is padded to
  // 12, giving 54 + 24 = 78.
  const std::string expected = "BM" + Le(78, 4) + Le(0, 4) + Le(54, 4) + InfoHeader(3, 2, 24, 24, 0) + bottom + top;
  EXPECT_EQ(AsString(demo::EncodeBmp24(image)), expected);
}

TEST(BmpWriterTest, RowsArePaddedToFourBytes) {
  struct Case {
    int width, bits;
    uint32_t stride;
  };
  // The stride is the row's byte count rounded up to a multiple of 4: 5 pixels at 24 bits are 15
  // bytes, stored as 16.
  const Case cases[] = {{1, 8, 4},  {3, 8, 4},   {4, 8, 4},   {5, 8, 8},   {1, 24, 4},
                        {2, 24, 8}, {3, 24, 12}, {4, 24, 12}, {5, 24, 16}, {7, 24, 24}};
  for (const Case& c : cases) {
    const int height = 3;
    const std::vector<uint8_t> bytes = c.bits == 8 ? demo::EncodeBmp8(demo::IndexedImage(c.width, height), {})
                                                   : demo::EncodeBmp24(demo::RgbImage(c.width, height));
    const uint32_t offset = c.bits == 8 ? 1078 : 54;
    const std::string file = AsString(bytes);
    // Stops here on a short file, since substr throws when its start lies past the end.
    ASSERT_GE(file.size(), 54u) << c.width << "x" << c.bits;
    EXPECT_EQ(file.size(), offset + c.stride * height) << c.width << "x" << c.bits;
    EXPECT_EQ(file.substr(2, 4), Le(offset + c.stride * height, 4)) << c.width << "x" << c.bits;
    // Offset 34 is the image size field, 20 bytes into the info header that follows the 14-byte
    // file header.
    EXPECT_EQ(file.substr(34, 4), Le(c.stride * height, 4)) << c.width << "x" << c.bits;
  }
}

TEST(BmpWriterTest, EmptyImageIsRefusedAndNothingWritten) {
  testutil::ScratchDir dir;
  EXPECT_TRUE(demo::EncodeBmp8(demo::IndexedImage(0, 4), {}).empty());
  EXPECT_TRUE(demo::EncodeBmp24(demo::RgbImage(4, 0)).empty());
  // A refused image must not leave an empty file behind either, which the folder check below
  // shows.
  EXPECT_FALSE(demo::WriteBmp8(dir / "a.bmp", demo::IndexedImage(0, 0), {}));
  EXPECT_FALSE(demo::WriteBmp24(dir / "b.bmp", demo::RgbImage(-1, 5)));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(BmpWriterTest, WritesTheEncodedFile) {
  testutil::ScratchDir dir;
  demo::RgbImage image(2, 2, {9, 8, 7});
  ASSERT_TRUE(demo::WriteBmp24(dir / "pic.bmp", image));
  EXPECT_EQ(testutil::ReadFileBytes(dir / "pic.bmp"), AsString(demo::EncodeBmp24(image)));
}

}  // namespace
