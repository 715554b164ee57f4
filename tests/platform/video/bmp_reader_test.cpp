/*
 * Checks the bitmap decoder by building small files in memory, decoding them into a `cDib` and
 * comparing sizes, colours, colour indices and error codes with values written out by hand.
 * Expected pixels are listed top row first, whatever order the file stores its rows in. Damaged
 * files come mostly from patching or cutting a good one, and the failure tests first fill the
 * `cDib` with a known picture, so that a refused file can be seen to leave it alone. Run-length
 * streams are written escape by escape with a small builder. The last tests go through
 * `LoadBmpFile` with real paths in a scratch directory.
 */
#include "platform/video/bmp_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_util.h"
#include "video_test_util.h"

namespace {

using testutil::BmpImage;
using testutil::BuildBmp;

// Gives a view, not a copy, so the string has to outlive its use. Passing a temporary, as in
// `Bytes(BuildBmp(...))`, works because the temporary lives until the end of the full expression
// that holds the decoding call.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// `RGBQUAD` stores blue first, then green and red: entry 1, `{0, 0, 255, 0}`, is therefore red and
// reads as 0xFF0000, entry 2 is green and entry 3 is blue.
const std::vector<RGBQUAD> kFourColors = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};

// One picture with the colours it must decode to, as 0xRRGGBB. `name` labels the failure trace.
struct ReadCase {
  const char* name;
  BmpImage image;
  std::vector<uint32_t> expectedRgb;  // 3 x 2 pixels, top row first
};

// Takes exactly six pixels for its fixed 3 x 2 size, top row first. They are indices at 1, 4 and 8
// bits and raw pixel values above that; the caller adds the colour table or masks where the depth
// needs them.
BmpImage Image(int bits, std::vector<uint32_t> pixels) {
  BmpImage image;
  image.width = 3;
  image.height = 2;
  image.bitCount = bits;
  image.pixels = std::move(pixels);
  return image;
}

std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases;
  BmpImage one = Image(1, {0, 1, 1, 1, 0, 0});
  one.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  cases.push_back({"1bit", one, {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000}});
  BmpImage four = Image(4, {0, 1, 2, 3, 2, 1});
  four.colors = kFourColors;
  cases.push_back({"4bit", four, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00, 0xFF0000}});
  BmpImage eight = Image(8, {3, 2, 1, 0, 0, 3});
  eight.colors = kFourColors;
  cases.push_back({"8bit", eight, {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0x000000, 0x0000FF}});
  // The same indices behind the 12-byte header must give the same colours. Growing the table to
  // 256 only appends zeroed entries, which the indices 0 to 3 don't reach.
  BmpImage core = eight;
  core.headerSize = 12;
  core.colors.resize(256);  // a core header always has a full table
  cases.push_back({"8bitCoreHeader", core, {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0x000000, 0x0000FF}});
  // 5-5-5: 31 widens to 255, 1 to 8, 16 to 132.
  cases.push_back({"16bit555", Image(16, {0x7C00, 0x03E0, 0x001F, 0x0421, 0x4210, 0x7FFF}),
                   {0xFF0000, 0x00FF00, 0x0000FF, 0x080808, 0x848484, 0xFFFFFF}});
  // Green has six bits here, so it widens differently from red and blue: in 0x0821 each field is
  // 1, giving 8, 4 and 8, and in 0x8410 the fields 16, 32 and 16 give 132, 130 and 132.
  BmpImage bitFields = Image(16, {0xF800, 0x07E0, 0x001F, 0x0821, 0x8410, 0xFFFF});
  bitFields.masks = std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F};
  cases.push_back({"16bit565", bitFields, {0xFF0000, 0x00FF00, 0x0000FF, 0x080408, 0x848284, 0xFFFFFF}});
  BmpImage v5 = bitFields;
  v5.headerSize = 124;
  cases.push_back({"16bit565V5Header", v5, {0xFF0000, 0x00FF00, 0x0000FF, 0x080408, 0x848284, 0xFFFFFF}});
  const std::vector<uint32_t> colors = {0x123456, 0xABCDEF, 0x000000, 0xFFFFFF, 0x010203, 0xFF00FF};
  cases.push_back({"24bit", Image(24, colors), colors});
  // The expected list is the same as for the bottom-up file, since pixels are given top row first
  // in both cases; only the stored row order may differ.
  BmpImage topDown = Image(24, colors);
  topDown.topDown = true;
  cases.push_back({"24bitTopDown", topDown, colors});
  // The fourth byte must not reach the result: 0xFF123456 and 0x00ABCDEF read as 0x123456 and
  // 0xABCDEF.
  cases.push_back({"32bit", Image(32, {0xFF123456, 0x00ABCDEF, 0, 0xFFFFFF, 0x010203, 0xFF00FF}), colors});
  return cases;
}

TEST(BmpReaderTest, ReadsEveryDepthAndLayout) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    cDib dib;
    // An assertion, not an expectation, because reading pixels after a failed decode would say
    // nothing about the layout.
    ASSERT_EQ(DecodeBmp(Bytes(BuildBmp(c.image)), BmpLimits{}, dib), BmpError::None);
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.BitCount(), c.image.bitCount);
    std::vector<uint32_t> rgb;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) rgb.push_back(dib.PixelRgb(x, y));
    EXPECT_TRUE(testutil::SamePixels(rgb, c.expectedRgb, 3, 2));
  }
}

TEST(BmpReaderTest, RowsAreTopDownInTheFileLayout) {
  BmpImage image = Image(8, {7, 8, 9, 10, 11, 12});
  // Sixteen entries cover the indices 7 to 12 used here. The decoded table must keep that size and
  // not be filled up to 256.
  image.colors.resize(16);
  cDib dib;
  ASSERT_EQ(DecodeBmp(Bytes(BuildBmp(image)), BmpLimits{}, dib), BmpError::None);
  // Three one-byte pixels are padded to a multiple of four bytes. Row 0 must start with 7, the top
  // left pixel, although a bottom-up file stores that row last.
  EXPECT_EQ(dib.Stride(), 4);
  EXPECT_EQ(dib.Row(0)[0], 7);
  EXPECT_EQ(dib.Row(1)[2], 12);
  ASSERT_EQ(dib.ColorTable().size(), 16u);
}

TEST(BmpReaderTest, AnIndexPastTheColourTableReadsBlack) {
  BmpImage image = Image(8, {0, 1, 5, 1, 1, 1});
  // Two colours only, so index 5 at (2, 0) has no entry and must read as 0. Index 1 holds blue 1,
  // green 2 and red 3, hence 0x030201.
  image.colors = {{9, 9, 9, 0}, {1, 2, 3, 0}};
  cDib dib;
  ASSERT_EQ(DecodeBmp(Bytes(BuildBmp(image)), BmpLimits{}, dib), BmpError::None);
  EXPECT_EQ(dib.PixelRgb(2, 0), 0u);
  EXPECT_EQ(dib.PixelRgb(1, 0), 0x030201u);
}

// Patches a little-endian field of a built file.
std::string Patched(std::string bytes, size_t at, uint32_t value, int width) {
  // Writes the lowest byte first: 300 over four bytes becomes 2C 01 00 00. `at + width` must stay
  // within the string and `width` may be at most 4. The string is taken by value, so the good file
  // it came from can be patched again.
  for (int i = 0; i < width; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(BmpReaderTest, RefusesDamagedFilesAndLeavesTheResultUntouched) {
  BmpImage eight = Image(8, {0, 1, 2, 3, 0, 1});
  eight.colors = kFourColors;
  const std::string good8 = BuildBmp(eight);
  const std::string good24 = BuildBmp(Image(24, {1, 2, 3, 4, 5, 6}));
  BmpImage sixteen = Image(16, {1, 2, 3, 4, 5, 6});
  sixteen.masks = std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F};
  const std::string good16 = BuildBmp(sixteen);
  const size_t info = 14;  // start of the info header
  const size_t masks = 54;  // bit fields after a 40-byte header

  struct Case {
    const char* name;
    std::string bytes;
    BmpError error;
  };
  // Offsets count from the start of the file. The 8-bit file has its colour table at 54 to 69, so
  // a cut at 60 or a pixel offset of 60 falls inside it; the 16-bit file has its masks at 54 to
  // 65. A green mask of 0x0FE0 shares bit 11 with red's 0xF800, and 0xF001 has a hole between its
  // bits. The height 0x80000000 has no positive counterpart in 32 bits, so it is refused as too
  // large, not negated.
  const std::vector<Case> cases = {
      {"empty", "", BmpError::NotBitmap},
      {"signature", "XY" + good24.substr(2), BmpError::NotBitmap},
      {"cut in the file header", good24.substr(0, 10), BmpError::Truncated},
      {"cut in the info header", good24.substr(0, 30), BmpError::Truncated},
      {"cut in the colour table", good8.substr(0, 60), BmpError::Truncated},
      {"cut in the pixels", good24.substr(0, good24.size() - 1), BmpError::Truncated},
      {"cut in the bit fields", good16.substr(0, 60), BmpError::Truncated},
      {"unknown header size", Patched(good24, info, 64, 4), BmpError::BadHeader},
      {"two planes", Patched(good24, info + 12, 2, 2), BmpError::BadHeader},
      {"width 0", Patched(good24, info + 4, 0, 4), BmpError::BadSize},
      {"negative width", Patched(good24, info + 4, static_cast<uint32_t>(-3), 4), BmpError::BadSize},
      {"height 0", Patched(good24, info + 8, 0, 4), BmpError::BadSize},
      {"most negative height", Patched(good24, info + 8, 0x80000000u, 4), BmpError::TooLarge},
      {"2 bits per pixel", Patched(good8, info + 14, 2, 2), BmpError::BadDepth},
      {"0 bits per pixel", Patched(good24, info + 14, 0, 2), BmpError::BadDepth},
      {"run-length 8 at 24 bits", Patched(good24, info + 16, 1, 4), BmpError::Compressed},
      {"bit fields at 24 bits", Patched(good24, info + 16, 3, 4), BmpError::Compressed},
      {"JPEG inside", Patched(good24, info + 16, 4, 4), BmpError::Compressed},
      {"overlapping masks", Patched(good16, masks + 4, 0x0FE0, 4), BmpError::BadMasks},
      {"mask with a gap", Patched(good16, masks, 0xF001, 4), BmpError::BadMasks},
      {"empty mask", Patched(good16, masks + 8, 0, 4), BmpError::BadMasks},
      {"mask past 16 bits", Patched(good16, masks, 0x1F0000, 4), BmpError::BadMasks},
      {"too many colours", Patched(good8, info + 32, 300, 4), BmpError::BadPalette},
      {"pixels over the header", Patched(good24, 10, 20, 4), BmpError::BadOffset},
      {"pixels over the colour table", Patched(good8, 10, 60, 4), BmpError::BadOffset},
      {"pixels past the end", Patched(good24, 10, static_cast<uint32_t>(good24.size()), 4), BmpError::BadOffset},
      {"huge width", Patched(good24, info + 4, 0x7FFFFFF0, 4), BmpError::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cDib dib;
    // Fills `dib` with the good 24-bit picture first. After the refused decode its width and its
    // last pixel, 6, must still be there, which shows that a failure doesn't store a partial
    // result.
    ASSERT_EQ(DecodeBmp(Bytes(good24), BmpLimits{}, dib), BmpError::None);
    EXPECT_EQ(DecodeBmp(Bytes(c.bytes), BmpLimits{}, dib), c.error);
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.PixelRgb(2, 1), 6u);
  }
}

TEST(BmpReaderTest, SizeLimitsAndStrideOverflow) {
  const std::string file = BuildBmp(Image(24, {1, 2, 3, 4, 5, 6}));
  cDib dib;
  // The limits are width, then height, and are inclusive: the 3 x 2 picture fails at a width of 2
  // or a height of 1 and passes at exactly 3 by 2.
  EXPECT_EQ(DecodeBmp(Bytes(file), BmpLimits{2, 8}, dib), BmpError::TooLarge);
  EXPECT_EQ(DecodeBmp(Bytes(file), BmpLimits{3, 1}, dib), BmpError::TooLarge);
  EXPECT_EQ(DecodeBmp(Bytes(file), BmpLimits{3, 2}, dib), BmpError::None);
  // A width whose rows would need more bytes than any file holds.
  const std::string wide = Patched(file, 18, 0x7FFFFFF0, 4);
  // With the limits out of the way, the row size itself is tested: 0x7FFFFFF0 pixels of three
  // bytes are about 6.4 billion bytes, which doesn't fit 32 bits. A wrapped product could pass for
  // a smaller row, so the answer has to be that the data is too short.
  EXPECT_EQ(DecodeBmp(Bytes(wide), BmpLimits{INT32_MAX, INT32_MAX}, dib), BmpError::Truncated);
}

// ---- Run-length data

// Run-length data written escape by escape, independently of the decoder.
class RunLengthData {
 public:
  // The depth only changes how `Absolute` packs its pixels; the other calls write the same bytes
  // at 4 and 8 bits.
  explicit RunLengthData(int bits) : bits_(bits) {}
  // `count` pixels: one index at 8 bits, two alternating ones (high nibble
  // first) at 4 bits.
  RunLengthData& Run(int count, int value) { return Add({count, value}); }
  // Pixels as they are, packed two to a byte at 4 bits, padded to 16 bits.
  RunLengthData& Absolute(const std::vector<int>& pixels) {
    // At 4 bits an even position starts a byte with the high nibble and the next one fills the low
    // nibble: {1, 2, 3} becomes 12 30. At 8 bits it becomes 01 02 03 and needs one zero byte of
    // padding.
    std::string packed;
    for (size_t i = 0; i < pixels.size(); ++i) {
      if (bits_ == 8) packed += static_cast<char>(pixels[i]);
      else if (i % 2 == 0) packed += static_cast<char>(pixels[i] << 4);
      else packed.back() = static_cast<char>(packed.back() | pixels[i]);
    }
    if (packed.size() % 2 != 0) packed += '\0';
    // The count is in pixels, not bytes, and leaves out the padding. It must be from 3 to 255,
    // because 0, 1 and 2 after a zero byte mean end of line, end of bitmap and delta.
    Add({0, static_cast<int>(pixels.size())});
    bytes += packed;
    return *this;
  }
  RunLengthData& EndOfLine() { return Add({0, 0}); }
  RunLengthData& EndOfBitmap() { return Add({0, 1}); }
  // The second distance goes up because run-length rows are stored from the bottom.
  RunLengthData& Delta(int right, int up) { return Add({0, 2, right, up}); }
  // Appends raw bytes, keeping the low eight bits of each value, without checking that they form a
  // whole escape; the tests of cut streams rely on this. Returning `*this` lets calls be chained
  // on a temporary, whose `bytes` is then copied into the test case.
  RunLengthData& Add(std::initializer_list<int> values) {
    for (int v : values) bytes += static_cast<char>(v);
    return *this;
  }

  std::string bytes;

 private:
  int bits_;
};

// Sixteen different colours, so that a wrong index also shows up as a wrong colour. Blue climbs to
// 240 while green falls from 255 to 15, which keeps the values within a byte.
std::vector<RGBQUAD> SixteenColors() {
  std::vector<RGBQUAD> colors;
  for (int i = 0; i < 16; ++i)
    colors.push_back({static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16), static_cast<uint8_t>(i), 0});
  return colors;
}

// Callers give either `pixels` or `runLength` and leave the other empty. Indices must stay below
// 16, the size of the table.
BmpImage Indexed(int bits, int width, int height, std::vector<uint32_t> pixels = {}, std::string runLength = {}) {
  BmpImage image;
  image.width = width;
  image.height = height;
  image.bitCount = bits;
  image.colors = SixteenColors();
  image.pixels = std::move(pixels);
  image.runLength = std::move(runLength);
  return image;
}

// Every pixel's colour (PixelRgb) or colour index (ColorIndex), top row first.
std::vector<uint32_t> EachPixel(const cDib& dib, uint32_t (cDib::*pixel)(int, int) const) {
  // The member pointer lets one loop serve both readers; the size comes from `dib`, so a picture
  // of the wrong size gives a list of the wrong length.
  std::vector<uint32_t> values;
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) values.push_back((dib.*pixel)(x, y));
  return values;
}
std::vector<uint32_t> Rgb(const cDib& dib) { return EachPixel(dib, &cDib::PixelRgb); }
std::vector<uint32_t> Indices(const cDib& dib) { return EachPixel(dib, &cDib::ColorIndex); }

// Every escape, rows from the bottom: runs, an absolute run (padded at 8
// bits), an end of line, a delta that skips pixels, an end of bitmap.
TEST(BmpReaderRunLengthTest, DecodesToTheSamePixelsAsThePlainPicture) {
  struct Case {
    int bits;
    std::string data;
    std::vector<uint32_t> pixels;  // 6 x 4, top row first
  };
  // In both streams the second line draws two pixels, and the delta then moves from x = 2 to x = 4
  // one row up, where the next run lands; the pixels skipped on both rows read as 0. At 4 bits a
  // run alternates its two nibbles from the high one: three pixels of 0x5A are 5, 10, 5, and one
  // pixel of 0x6F uses only the 6.
  const std::vector<Case> cases = {
      {8,
       RunLengthData(8).Run(3, 5).Absolute({1, 2, 3}).EndOfLine()
           .Run(2, 7).Delta(2, 1).Run(2, 4).EndOfLine()
           .Absolute({1, 2, 3, 4, 5}).Run(1, 6).EndOfBitmap().bytes,
       {1, 2, 3, 4, 5, 6,  //
        0, 0, 0, 0, 4, 4,  //
        7, 7, 0, 0, 0, 0,  //
        5, 5, 5, 1, 2, 3}},
      {4,
       RunLengthData(4).Run(3, 0x5A).Absolute({1, 2, 3}).EndOfLine()
           .Run(2, 0x77).Delta(2, 1).Run(2, 0x4C).EndOfLine()
           .Absolute({1, 2, 3, 4, 5}).Run(1, 0x6F).EndOfBitmap().bytes,
       {1, 2, 3, 4, 5, 6,   //
        0, 0, 0, 0, 4, 12,  //
        7, 7, 0, 0, 0, 0,   //
        5, 10, 5, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    cDib plain, packed;
    // Decodes the same picture stored plainly and run-length coded. The result of both must have
    // the same stride and colours, so code that uses a `cDib` needn't know how the file was
    // packed.
    ASSERT_EQ(DecodeBmp(Bytes(BuildBmp(Indexed(c.bits, 6, 4, c.pixels))), BmpLimits{}, plain), BmpError::None);
    ASSERT_EQ(DecodeBmp(Bytes(BuildBmp(Indexed(c.bits, 6, 4, {}, c.data))), BmpLimits{}, packed), BmpError::None);
    EXPECT_EQ(packed.BitCount(), c.bits);
    EXPECT_EQ(packed.Stride(), plain.Stride());
    EXPECT_EQ(Indices(packed), c.pixels);
    EXPECT_TRUE(testutil::SamePixels(Rgb(packed), Rgb(plain), 6, 4));
  }
}

// Damaged streams on a 4 x 2 picture at 8 bits: what lands outside the
// picture is dropped, data that stops short is refused.
TEST(BmpReaderRunLengthTest, DamagedStreamsAreClippedOrRefused) {
  const auto data = [] { return RunLengthData(8); };
  struct Case {
    const char* name;
    std::string data;
    BmpError error;
    std::vector<uint32_t> pixels;  // top row first, when decoded
  };
  // Surplus pixels are dropped and do not wrap: a run of 6 on a line of 4 fills that line, and the
  // next run still waits for the end of line. After a delta of 200 to the right, the end of line
  // brings x back to 0, so the 4 lands at the top left. A missing end of bitmap is accepted only
  // once the last line has been ended.
  const std::vector<Case> cases = {
      {"a run past the line is cut there", data().Run(6, 1).EndOfLine().Run(2, 2).EndOfBitmap().bytes,
       BmpError::None, {2, 2, 0, 0, 1, 1, 1, 1}},
      {"an absolute run past the line is cut there",
       data().Absolute({1, 2, 3, 4, 5, 6}).EndOfLine().Run(1, 2).EndOfBitmap().bytes, BmpError::None,
       {2, 0, 0, 0, 1, 2, 3, 4}},
      {"a delta past the right edge", data().Delta(200, 0).Run(2, 3).EndOfLine().Run(1, 4).EndOfBitmap().bytes,
       BmpError::None, {4, 0, 0, 0, 0, 0, 0, 0}},
      {"a delta past the top", data().Run(1, 5).Delta(0, 200).Run(4, 3).EndOfBitmap().bytes, BmpError::None,
       {0, 0, 0, 0, 5, 0, 0, 0}},
      {"lines past the top", data().EndOfLine().EndOfLine().EndOfLine().Run(4, 9).EndOfBitmap().bytes,
       BmpError::None, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"no end of bitmap after the last line", data().Run(4, 1).EndOfLine().Run(4, 2).EndOfLine().bytes,
       BmpError::None, {2, 2, 2, 2, 1, 1, 1, 1}},
      {"no end of bitmap with lines left", data().Run(4, 1).EndOfLine().bytes, BmpError::Truncated, {}},
      {"cut inside an absolute run", data().Add({0, 5, 1, 2}).bytes, BmpError::Truncated, {}},
      {"cut inside a delta", data().Add({0, 2, 1}).bytes, BmpError::Truncated, {}},
      {"cut inside a run", data().Add({4}).bytes, BmpError::Truncated, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cDib dib;
    // Starts from a 3 x 1 picture, so the two outcomes can't be confused: a decoded stream gives
    // eight indices, a refused one must leave 1, 2, 3.
    ASSERT_EQ(DecodeBmp(Bytes(BuildBmp(Indexed(8, 3, 1, {1, 2, 3}))), BmpLimits{}, dib), BmpError::None);
    EXPECT_EQ(DecodeBmp(Bytes(BuildBmp(Indexed(8, 4, 2, {}, c.data))), BmpLimits{}, dib), c.error);
    if (c.error == BmpError::None)
      EXPECT_EQ(Indices(dib), c.pixels);
    else
      EXPECT_EQ(Indices(dib), (std::vector<uint32_t>{1, 2, 3}));
  }
}

TEST(BmpReaderRunLengthTest, HeadersThatDoNotFitRunLengthData) {
  const std::string rle8 =
      BuildBmp(Indexed(8, 4, 2, {}, RunLengthData(8).Run(4, 1).EndOfLine().Run(4, 2).EndOfBitmap().bytes));
  const std::string rle4 =
      BuildBmp(Indexed(4, 4, 2, {}, RunLengthData(4).Run(4, 0x12).EndOfLine().Run(4, 0x22).EndOfBitmap().bytes));
  const size_t info = 14;
  struct Case {
    const char* name;
    std::string bytes;
    BmpError error;
  };
  // The field at `info + 20` is the declared data length. A length of 0 or one past the file is
  // tolerated, since the stream marks its own end, but a shorter one is binding: 2 bytes hold just
  // the first run, so the stream counts as cut.
  const std::vector<Case> cases = {
      {"stored top-down", Patched(rle8, info + 8, static_cast<uint32_t>(-2), 4), BmpError::Compressed},
      {"RLE8 at 4 bits", Patched(rle4, info + 16, 1, 4), BmpError::Compressed},
      {"RLE4 at 8 bits", Patched(rle8, info + 16, 2, 4), BmpError::Compressed},
      {"data length past the file", Patched(rle8, info + 20, 0xFFFFFFF0, 4), BmpError::None},
      {"no data length", Patched(rle8, info + 20, 0, 4), BmpError::None},
      {"data length cutting the stream", Patched(rle8, info + 20, 2, 4), BmpError::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cDib dib;
    EXPECT_EQ(DecodeBmp(Bytes(c.bytes), BmpLimits{}, dib), c.error);
  }
}

// ---- Files

TEST(BmpReaderTest, LoadsFromAHostPath) {
  testutil::ScratchDir dir;
  cDib dib;
  EXPECT_EQ(LoadBmpFile((dir / "missing.bmp").string(), BmpLimits{}, dib), BmpError::CannotOpen);
  testutil::WriteBmp(dir / "p.bmp", testutil::Picture24(1, 1, {0x102030}));
  ASSERT_EQ(LoadBmpFile((dir / "p.bmp").string(), BmpLimits{}, dib), BmpError::None);
  EXPECT_EQ(dib.PixelRgb(0, 0), 0x102030u);
  // Loads over the earlier 1 x 1 picture, so size, depth and pixels must all be replaced. The run
  // of three 0x9A pixels alternates to 9, 10, 9.
  testutil::WriteBmp(dir / "r.bmp", Indexed(4, 3, 1, {}, RunLengthData(4).Run(3, 0x9A).EndOfBitmap().bytes));
  ASSERT_EQ(LoadBmpFile((dir / "r.bmp").string(), BmpLimits{}, dib), BmpError::None);
  EXPECT_EQ(Indices(dib), (std::vector<uint32_t>{9, 10, 9}));
  EXPECT_STREQ(BmpErrorText(BmpError::NotRegularFile), "not a regular file");
}

// Only as much is read as the headers declare for a bitmap within the
// limits; what declares more, or is no file at all, is refused unread.
TEST(BmpReaderTest, ReadsOnlyWhatTheHeadersDeclare) {
  testutil::ScratchDir dir;
  const std::string picture = BuildBmp(testutil::Picture24(1, 1, {0x102030}));
  struct Case {
    const char* name;
    std::string bytes;
    BmpError error;
  };
  // The same pixel offset problem gets another answer here than from `DecodeBmp` on bytes in
  // memory: an offset far behind the headers is too large to load, not a bad offset. The width of
  // 9000 lies over the default limits.
  const std::vector<Case> cases = {
      {"trailing bytes are never read", picture + std::string(1 << 20, 'x'), BmpError::None},
      {"pixels far behind the headers", Patched(picture, 10, 0x7FFFFFF0, 4), BmpError::TooLarge},
      {"larger than the limits", Patched(picture, 18, 9000, 4), BmpError::TooLarge},
      {"not a bitmap", std::string(1 << 20, 'x'), BmpError::NotBitmap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::WriteFileBytes(dir / "f.bmp", c.bytes);
    cDib dib;
    EXPECT_EQ(LoadBmpFile((dir / "f.bmp").string(), BmpLimits{}, dib), c.error);
  }
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a loader
  // that opened it the plain way would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);
  cDib dib;
  EXPECT_EQ(LoadBmpFile((dir / "pipe.bmp").string(), BmpLimits{}, dib), BmpError::NotRegularFile);  // not blocked on
  // A directory can exist and even be opened, but must be refused with the same error as the pipe.
  EXPECT_EQ(LoadBmpFile(dir.path().string(), BmpLimits{}, dib), BmpError::NotRegularFile);
}

}  // namespace
