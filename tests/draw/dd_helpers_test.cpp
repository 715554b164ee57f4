#include "draw/dd_helpers.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "draw/dd_state.h"
#include "draw/draw_test_util.h"

namespace {

using testutil::Backend;
using testutil::kTestColours;
using testutil::PaletteBackendTest;

// The pixels of a record as characters: '0'..'9' for the colours of the
// digit strip below (digit d is test colour d + 1), '#' for red frames on
// a green picture ('g'), '.' for black.
std::string Picture(const DDSURFACEDATA& sd) {
  std::string out;
  for (uint32_t colour : testutil::Colours(sd)) {
    char c = '?';
    for (int d = 0; d < 10; ++d)
      if (colour == kTestColours[static_cast<size_t>(d + 1)]) c = static_cast<char>('0' + d);
    if (colour == kTestColours[testutil::kBlack]) c = '.';
    out += c;
  }
  return out;
}

class HelpersTest : public PaletteBackendTest {};

TEST_P(HelpersTest, NumbersAreDrawnFromTheStripWithoutLeadingZeros) {
  DDSURFACEDATA strip, target;
  std::vector<uint32_t> digits;
  for (uint32_t d = 0; d < 10; ++d) digits.push_back(d + 1);
  LoadPicture(strip, "digits.bmp", testutil::Picture8(10, 1, digits));
  MakeTarget(target, 12, testutil::kBlack);
  struct Case {
    int32_t value, minDigits, centre;
    const char* expected;
  };
  const Case cases[] = {
      {7, 3, 0, "...7........"},           // right-aligned in a three-digit field
      {7, 3, 1, "..7........."},           // centred: half the padding
      {5, 4, 1, "..5........."},           // the half rounds down
      {0, 1, 0, ".0.........."},           // zero has one digit
      {1234, 2, 0, ".1234......."},        // more digits than asked: no padding
      {INT_MAX, 0, 0, ".2147483647."},     // ten digits
      {-45, 0, 0, ".45........."},         // no sign
      {INT_MIN, 0, 0, ".2147483648."},     // its magnitude too
  };
  for (const Case& c : cases) {
    DDClear(&target, testutil::kBlack);
    DDDrawNumber(&target, 1, 0, 1, 1, &strip, 0, 0, 1, c.value, c.minDigits, c.centre);
    EXPECT_EQ(Picture(target), c.expected) << c.value << " " << c.minDigits << " " << c.centre;
  }
  DDReleaseSurface(&strip);
  DDReleaseSurface(&target);
}

// Thickness 2 around a 4 x 3 picture at (3, 2): the frame fills (1, 0) to
// (9, 7) around the picture, outside it.
TEST_P(HelpersTest, AFramedPictureHasItsFrameOutside) {
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "panel.bmp", testutil::Picture8(4, 3, std::vector<uint32_t>(12, testutil::kGreen)), 0);
  MakeTarget(target, 11, testutil::kBlack, false, 8);
  DDBltFrame(&target, 3, 2, 4, 3, &picture, 2, testutil::kRed);
  std::string rows;
  for (int y = 0; y < 8; ++y) rows += Picture(target).substr(static_cast<size_t>(y * 11), 11) + "\n";
  // Red reads as digit 0 and green as digit 1 of the strip's colours.
  EXPECT_EQ(rows,
            ".00000000..\n"
            ".00000000..\n"
            ".00111100..\n"
            ".00111100..\n"
            ".00111100..\n"
            ".00000000..\n"
            ".00000000..\n"
            "...........\n");
  DDReleaseSurface(&picture);
  DDReleaseSurface(&target);
}

INSTANTIATE_TEST_SUITE_P(Backends, HelpersTest, ::testing::ValuesIn(testutil::AllBackends()), testutil::BackendName);

// Only BackBuffer itself in full screen has the back buffer's own layout.
class FullBackBufferTest : public testutil::DrawTest {};

TEST_F(FullBackBufferTest, OnlyTheFullScreenBackBufferIsTheFullBackBuffer) {
  ASSERT_TRUE(Start(Backend{"", true, 16, 0}));
  EXPECT_TRUE(DDIsFullBackBuffer(&BackBuffer));
  DDSetVirBackBuffer(1);
  EXPECT_FALSE(DDIsFullBackBuffer(&VirBackBuffer));
  DDSetVirBackBuffer(0);
  DDRelease();
  ASSERT_TRUE(Start(Backend{"", true, 16, 1}));
  EXPECT_FALSE(DDIsFullBackBuffer(&BackBuffer));
}

}  // namespace
