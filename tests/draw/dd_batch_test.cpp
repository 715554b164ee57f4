#include "draw/dd_batch.h"

#include <gtest/gtest.h>

#include "draw/dd_blit.h"
#include "draw/draw_test_util.h"

namespace {

using testutil::SamePixels;
using namespace testutil;  // the test colours

class BatchTest : public testutil::PaletteBackendTest {};

class SpriteBatchTest : public BatchTest {};

// Four sprites B1, A1, C1, B2 over six pixels; each pixel is covered by one
// pair of sprites and shows the one drawn later:
//   pixel      0       1       2       3       4       5
//   pair    C1 A1   C1 B1   C1 B2   A1 B1   A1 B2   B1 B2
// A1 is red, B1 green, B2 blue, C1 yellow.
TEST_P(SpriteBatchTest, SpritesAreDrawnInQueueOrderOrBySource) {
  const uint32_t k = kKey;
  DDSURFACEDATA a, b, c;
  LoadPicture(a, "a.bmp", Picture8(6, 1, {kRed, k, k, kRed, kRed, k}));
  LoadPicture(b, "b.bmp", Picture8(6, 2, {k, kGreen, k, kGreen, k, kGreen, k, k, kBlue, k, kBlue, kBlue}));
  LoadPicture(c, "c.bmp", Picture8(6, 1, {kYellow, kYellow, kYellow, k, k, k}));
  struct Case {
    const char* name;
    int32_t mode;
    std::vector<DDSURFACEDATA*> registered;
    std::vector<uint32_t> expected;
  };
  const std::vector<Case> cases = {
      // Drawn B1, A1, C1, B2.
      {"queue order", 0, {&a, &b}, {kYellow, kYellow, kBlue, kRed, kBlue, kBlue}},
      {"sorted without registrations", 1, {}, {kYellow, kYellow, kBlue, kRed, kBlue, kBlue}},
      // Drawn C1, A1, B1, B2.
      {"sorted by source", 1, {&a, &b}, {kRed, kGreen, kBlue, kGreen, kBlue, kBlue}},
      // Drawn C1, B1, B2, A1.
      {"sorted, B first", 1, {&b, &a, &b}, {kRed, kGreen, kBlue, kRed, kRed, kBlue}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    DDSURFACEDATA target;
    MakeTarget(target, 6, kBlack);
    DDBeginSprite(cs.mode);
    for (DDSURFACEDATA* source : cs.registered) DDSpriteOrder(source);
    EXPECT_EQ(DDBlt(&target, 0, 0, 6, 1, &b, 0, 0, 1), 1);
    DDBlt(&target, 0, 0, 6, 1, &a, 0, 0, 1);
    DDBlt(&target, 0, 0, 6, 1, &c, 0, 0, 1);
    DDBlt(&target, 0, 0, 6, 1, &b, 0, 1, 1);
    EXPECT_TRUE(SamePixels(Colours(target), ColoursOf(std::vector<uint32_t>(6, kBlack)), 6, 1)) << "drawn early";
    EXPECT_EQ(DDEndSprite(), 1);
    EXPECT_TRUE(SamePixels(Colours(target), ColoursOf(cs.expected), 6, 1));
  }
}

// Copies without transparency of a keyed picture (red, transparent) at x 1
// and then at x 0 onto the back buffer. One run clears both rectangles to
// the opaque transparent colour before it draws either picture; drawn one
// by one, the second clear wipes the first picture's red at x 1.
TEST_P(SpriteBatchTest, ARunClearsAllItsRectanglesFirst) {
  DDSURFACEDATA picture, other;
  LoadPicture(picture, "p.bmp", Picture8(2, 1, {kRed, kKey}));
  LoadPicture(other, "q.bmp", Picture8(1, 1, {kGreen}));
  struct Case {
    const char* name;
    bool batched;
    bool split;  // another source drawn between the two
    std::vector<uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"one run", true, false, {kRed, kRed, kKey}},
      {"split runs", true, true, {kRed, kKey, kKey}},
      {"no batch", false, false, {kRed, kKey, kKey}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDClear(&BackBuffer, kBlack);
    if (c.batched) DDBeginSprite(0);
    DDBlt(&BackBuffer, 1, 0, 2, 1, &picture, 0, 0, 0);
    if (c.split) DDBlt(&BackBuffer, 5, 0, 1, 1, &other, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 0, 2, 1, &picture, 0, 0, 0);
    if (c.batched) DDEndSprite();
    std::vector<uint32_t> got = Colours(BackBuffer);
    got.resize(3);
    EXPECT_EQ(got, ColoursOf(c.expected));
  }
}

// A queued sprite keeps the drawing states it was queued with.
TEST_P(SpriteBatchTest, QueuedSpritesKeepTheirStates) {
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "white.bmp", Picture8(1, 1, {kWhite}));
  MakeTarget(target, 2, kBlack);
  DDBeginSprite(1);
  const int32_t green[2] = {static_cast<int32_t>(0xFF00FF00u), D3DTOP_MODULATE};
  DDBltState(&target, 0, 0, 1, 1, &picture, 0, 0, 1, green);
  DDBlt(&target, 1, 0, 1, 1, &picture, 0, 0, 1);
  DDEndSprite();
  EXPECT_EQ(Colours(target), ColoursOf({kGreen, kWhite}));
}

// A record released while its sprites wait leaves nothing behind to draw.
TEST_P(SpriteBatchTest, ReleasingAQueuedRecordDropsItsSprites) {
  DDSURFACEDATA red, green, target, gone;
  LoadPicture(red, "r.bmp", Picture8(1, 1, {kRed}));
  LoadPicture(green, "g.bmp", Picture8(1, 1, {kGreen}));
  MakeTarget(target, 3, kBlack);
  MakeTarget(gone, 1, kBlack);
  DDBeginSprite(1);
  DDSpriteOrder(&red);
  DDBlt(&target, 0, 0, 1, 1, &red, 0, 0, 1);
  DDBlt(&target, 1, 0, 1, 1, &green, 0, 0, 1);
  DDBlt(&gone, 0, 0, 1, 1, &green, 0, 0, 1);
  DDBlt(&target, 2, 0, 1, 1, &red, 0, 0, 1);
  DDReleaseSurface(&red);
  DDReleaseSurface(&gone);
  EXPECT_EQ(DDEndSprite(), 1);
  EXPECT_EQ(Colours(target), ColoursOf({kBlack, kGreen, kBlack}));
}

// Fills wait for the end of a fill batch and draw in queue order; a sprite
// batch does not hold them.
TEST_P(SpriteBatchTest, FillsWaitForTheFillBatchOnly) {
  DDSURFACEDATA target;
  MakeTarget(target, 4, kBlack);
  DDBeginSprite(0);
  DDFillRect(&target, 3, 0, 1, 1, kWhite);
  DDBeginFill();
  DDFillRect(&target, 0, 0, 2, 1, kRed);
  DDFillRect(&target, 1, 0, 2, 1, kGreen);
  EXPECT_EQ(Colours(target), ColoursOf({kBlack, kBlack, kBlack, kWhite}));
  EXPECT_EQ(DDEndFill(), 1);
  EXPECT_EQ(DDEndSprite(), 1);
  EXPECT_EQ(Colours(target), ColoursOf({kRed, kGreen, kGreen, kWhite}));
}

INSTANTIATE_TEST_SUITE_P(Direct3D, SpriteBatchTest, ::testing::ValuesIn(testutil::kDirect3DBackends),
                         testutil::BackendName);

// DirectDraw draws every blit and fill at once, batch or not.
TEST_P(BatchTest, DirectDrawDrawsAtOnce) {
  DDSURFACEDATA picture, target;
  LoadPicture(picture, "r.bmp", Picture8(1, 1, {kRed}));
  MakeTarget(target, 2, kBlack);
  DDBeginSprite(1);
  DDBeginFill();
  DDBlt(&target, 0, 0, 1, 1, &picture, 0, 0, 1);
  DDFillRect(&target, 1, 0, 1, 1, kBlue);
  EXPECT_EQ(Colours(target), ColoursOf({kRed, kBlue}));
  EXPECT_EQ(DDEndFill(), 1);
  EXPECT_EQ(DDEndSprite(), 1);
}

INSTANTIATE_TEST_SUITE_P(DirectDraw, BatchTest, ::testing::ValuesIn(testutil::kDirectDrawBackends),
                         testutil::BackendName);

}  // namespace
