/*
 * Tests the conversion of frames to opaque 32-bit pixels and the installing of a video output.
 * Hand-worked pixels of four formats go through ConvertFrameToXrgb first, then each 16-bit value
 * is compared with what PixelToArgb gives. The last test presents a frame through the global
 * VideoOutput and reads it back from the installed object.
 */
#include "platform/video/video_output.h"

#include <gtest/gtest.h>

#include "video_test_util.h"

namespace {

TEST(VideoOutputTest, FramesOfEveryFormatConvertToOpaqueXrgb) {
  PALETTEENTRY palette[256] = {};
  palette[3] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
  struct Case {
    PixelFormat format;
    std::vector<uint8_t> row;  // two pixels, padded to a pitch of 8
    std::vector<uint32_t> expected;
  };
  // Pixel bytes are stored low byte first: 0x21, 0x08 is 0x0821, one in each of the three fields.
  const std::vector<Case> cases = {
      {PixelFormat::Indexed8, {3, 0, 0, 0, 0, 0, 0, 0}, {0xFF123456, 0xFF000000}},
      // 5-6-5: white, and (1, 1, 1) widening to (8, 4, 8).
      {PixelFormat::R5G6B5, {0xFF, 0xFF, 0x21, 0x08, 0, 0, 0, 0}, {0xFFFFFFFF, 0xFF080408}},
      // 1-5-5-5: the alpha bit plays no part.
      {PixelFormat::A1R5G5B5, {0x00, 0x7C, 0x1F, 0x80, 0, 0, 0, 0}, {0xFFFF0000, 0xFF0000FF}},
      {PixelFormat::X8R8G8B8, {0x56, 0x34, 0x12, 0x00, 0x01, 0x02, 0x03, 0x7F}, {0xFF123456, 0xFF030201}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> rows = c.row;
    rows.insert(rows.end(), c.row.begin(), c.row.end());
    const cFrameView frame{rows.data(), 2, 2, 8, c.format, palette};
    // The output stride is 3 pixels for a width of 2, so the third word of each row must keep its
    // marker.
    std::vector<uint32_t> out(6, 0xDEADBEEF);
    ConvertFrameToXrgb(frame, out.data(), 3);
    const std::vector<uint32_t> expected = {c.expected[0], c.expected[1], 0xDEADBEEF,
                                            c.expected[0], c.expected[1], 0xDEADBEEF};
    EXPECT_TRUE(testutil::SamePixels(out, expected, 3, 2)) << static_cast<int>(c.format);
  }
}

// Every 16-bit value of both formats, in rows of an odd width so that each
// row also ends part-way through the conversion's vectors, widens as
// PixelToArgb widens it, made opaque.
TEST(VideoOutputTest, EverySixteenBitPixelConvertsAsItsFormatWidensIt) {
  // Rounds up to 1772 rows, or 65564 pixels; the last 28 wrap round to values 0 to 27.
  constexpr int kWidth = 37, kHeight = (0x10000 + kWidth - 1) / kWidth;
  std::vector<uint8_t> pixels(size_t{2} * kWidth * kHeight);
  for (size_t i = 0; i < pixels.size() / 2; ++i) StorePixel(&pixels[2 * i], 2, static_cast<uint32_t>(i & 0xFFFF));
  for (const PixelFormat format : {PixelFormat::R5G6B5, PixelFormat::A1R5G5B5}) {
    const cFrameView frame{pixels.data(), kWidth, kHeight, 2 * kWidth, format, nullptr};
    std::vector<uint32_t> out(size_t{kWidth} * kHeight);
    ConvertFrameToXrgb(frame, out.data(), kWidth);
    for (size_t i = 0; i < out.size(); ++i) {
      const uint32_t raw = LoadPixel(&pixels[2 * i], 2);
      ASSERT_EQ(out[i], PixelToArgb(format, raw) | 0xFF000000u) << static_cast<int>(format) << " " << raw;
    }
  }
}

TEST(VideoOutputTest, TheInstalledOutputReceivesFramesAndTheDefaultReturns) {
  cNullVideoOutput output;
  SetVideoOutput(&output);
  const uint32_t pixel = 0x00ABCDEF;
  VideoOutput().Present(cFrameView{reinterpret_cast<const uint8_t*>(&pixel), 1, 1, 4, PixelFormat::X8R8G8B8}, 60);
  EXPECT_EQ(output.FrameCount(), 1);
  EXPECT_EQ(output.LastFrame()[0], 0xFFABCDEFu);
  EXPECT_EQ(output.LastSyncRate(), 60);
  EXPECT_EQ(VideoOutput().ShowCursor(false), -1);
  // The output is a local, so it must be uninstalled before it goes out of scope.
  SetVideoOutput(nullptr);
  EXPECT_NE(&VideoOutput(), &output);
}

}  // namespace
