#include "draw/dd_fade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "draw/draw_test_util.h"

namespace {

using namespace testutil;  // the test colours

using FadeFn = bool (*)(PALETTEENTRY*, int32_t, int32_t, BYTE, BYTE, BYTE, double, const PALETTEENTRY*, int32_t);

// The red channel of a record's first pixel.
uint32_t FirstRed(const DDSURFACEDATA& sd) { return ArgbRed(Colours(sd)[0]); }

class FadeTest : public PaletteBackendTest {
 protected:
  // One fade call as the scenes make it (black, entries 0..255), on a white
  // screen; the level it shows: the red of the white palette entry at 8
  // bits, else of the back buffer's first pixel. Direct3D draws over the
  // frame, so the frame is drawn white before each call; DirectDraw keeps
  // its own copy after the first, so the tests draw it white before each fade.
  uint32_t Step(FadeFn fade, double step, bool& done, int32_t finish = 0) {
    if (lpDTCon != nullptr) DDFillRect(&BackBuffer, 0, 0, 1, 1, kWhite);
    done = fade(DDFadePalette, 0, 255, 0, 0, 0, step, DDPalette, finish);
    return DDColorBits == 8 ? DDFadePalette[kWhite].peRed : FirstRed(BackBuffer);
  }

  // The levels shown until the fade returns true (at most 20 calls).
  std::vector<uint32_t> WholeFade(FadeFn fade, double step) {
    std::vector<uint32_t> levels;
    bool done = false;
    while (!done && levels.size() < 20) levels.push_back(Step(fade, step, done));
    return levels;
  }

  void SetUp() override {
    PaletteBackendTest::SetUp();
    DDFillRect(&BackBuffer, 0, 0, 1, 1, kWhite);
  }
};

// Each call moves the angle by the step; the level is trunc(sin x 255) on
// Direct3D (the black quad's alpha is 255 minus it) and trunc(sin x 256) on
// DirectDraw, shown here as 255 x level >> 8. The call that draws the end
// returns true, and the next fade starts afresh.
TEST_P(FadeTest, FadesStepTheirAngleAndStartAfreshAfterTheEnd) {
  const bool d3d = GetParam().d3d;
  struct Case {
    const char* name;
    FadeFn fade;
    double step;
    std::vector<uint32_t> direct3D, directDraw;
  };
  const std::vector<Case> cases = {
      // 30 degrees: sin is 0.49999999999999994, so 256 x sin truncates to 127.
      {"out by 10",
       DDFadeOut,
       10,
       {255, 251, 239, 220, 195, 163, 127, 87, 44, 0},
       {255, 251, 239, 220, 195, 163, 126, 86, 43, 0}},
      {"in by 10",
       DDFadeIn,
       10,
       {0, 44, 87, 127, 163, 195, 220, 239, 251, 255},
       {0, 43, 86, 126, 163, 195, 220, 239, 251, 255}},
      // 90, 65, 40, 15, 0.
      {"out by 25", DDFadeOut, 25, {255, 231, 163, 65, 0}, {255, 231, 163, 65, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& expected = d3d ? c.direct3D : c.directDraw;
    EXPECT_EQ(WholeFade(c.fade, c.step), expected);
    DDFillRect(&BackBuffer, 0, 0, 1, 1, kWhite);
    EXPECT_EQ(WholeFade(c.fade, c.step), expected) << "the second fade";
    DDFillRect(&BackBuffer, 0, 0, 1, 1, kWhite);
  }
}

// A fade left half way continues where it stopped; bFinish draws the end at
// once and returns true; a step that could never arrive ends at once too.
TEST_P(FadeTest, AbandonedFadesContinueAndFinishingJumpsToTheEnd) {
  bool done = true;
  Step(DDFadeOut, 10, done);
  Step(DDFadeOut, 10, done);
  EXPECT_FALSE(done);
  EXPECT_EQ(Step(DDFadeOut, 10, done), 239u) << "continues at 70 degrees";
  EXPECT_EQ(Step(DDFadeOut, 10, done, 1), 0u);
  EXPECT_TRUE(done);
  DDFillRect(&BackBuffer, 0, 0, 1, 1, kWhite);
  EXPECT_EQ(Step(DDFadeOut, 10, done), 255u) << "the next fade starts afresh";
  for (const double never : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(never);
    EXPECT_EQ(Step(DDFadeOut, never, done), 0u);
    EXPECT_TRUE(done);
    DDFillRect(&BackBuffer, 0, 0, 1, 1, kWhite);
    EXPECT_EQ(Step(DDFadeIn, never, done), 255u);
    EXPECT_TRUE(done);
  }
}

INSTANTIATE_TEST_SUITE_P(Schedules, FadeTest,
                         ::testing::Values(FindBackend("D3D32Full"), FindBackend("DD8Full"), FindBackend("DD32Full")),
                         BackendName);

class FadeDrawTest : public PaletteBackendTest {};

// The picture the fade leaves at each depth: the Direct3D quad darkens the
// back buffer (rounded, then narrowed); DirectDraw rewrites it from the copy
// in DDWorkSD, expanding and narrowing 16-bit fields by truncation. A
// finished fade-out still takes the copy first.
TEST_P(FadeDrawTest, FinishingAFadeOutDrawsTheEndFromTheFirstFrame) {
  DDSURFACEDATA picture;
  LoadPicture(picture, "frame.bmp", Picture24(2, 1, {0xC86432, 0xFFFFFF}), 0);
  DDBlt(&BackBuffer, 0, 0, 2, 1, &picture, 0, 0, 0);
  const std::vector<uint32_t> frame = {Colours(BackBuffer)[0], Colours(BackBuffer)[1]};
  EXPECT_TRUE(DDFadeOut(DDFadePalette, 0, 255, 0, 0, 255, 10, DDPalette, 1));
  // Direct3D always fades to black; DirectDraw to the colour asked for.
  const uint32_t end = GetParam().d3d ? 0x000000 : 0x0000FF;
  EXPECT_EQ(Colours(BackBuffer)[0], end);
  EXPECT_EQ(Colours(BackBuffer)[1], end);
  if (!GetParam().d3d) {
    EXPECT_EQ(Colours(DDWorkSD)[0], frame[0]);
    EXPECT_EQ(Colours(DDWorkSD)[1], frame[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(DirectColour, FadeDrawTest,
                         ::testing::Values(FindBackend("D3D16Full"), FindBackend("D3D32Window"),
                                           FindBackend("DD16Full"), FindBackend("DD32Window")),
                         BackendName);

// A half-way Direct3D quad at 16 bits: white darkened to 195 / 255 and then
// narrowed (red and blue keep 5 bits, green 6 in full screen).
TEST_F(DrawTest, TheDirect3DFadeDarkensSixteenBitBackBuffers) {
  ASSERT_TRUE(Start(FindBackend("D3D16Full")));
  UseTestPalette();
  DDFillRect(&BackBuffer, 0, 0, 1, 1, kWhite);
  for (int call = 0; call < 5; ++call) DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, 10, DDPalette, 0);
  DDFillRect(&BackBuffer, 0, 0, 1, 1, kWhite);
  EXPECT_FALSE(DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, 10, DDPalette, 0));  // 40 degrees: level 163
  EXPECT_EQ(Memory(BackBuffer).Pixel(0, 0), (163u >> 3) << 11 | (163u >> 2) << 5 | 163u >> 3);
  EXPECT_TRUE(DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, 10, DDPalette, 1));
}

TEST(PaletteBlendTest, BlendsTheRangeTowardTheColour) {
  PALETTEENTRY src[256], dst[256];
  for (int i = 0; i < 256; ++i) src[i] = PALETTEENTRY{200, 100, 0, 7};
  struct Case {
    const char* name;
    int32_t first, last, level;
    PALETTEENTRY expected;  // of entries in the range
  };
  const std::vector<Case> cases = {
      {"level 256 copies", 0, 255, 256, {200, 100, 0, 1}},
      {"level 0 is the colour", 0, 255, 0, {0, 0, 255, 1}},
      // (colour x 128 + source x 128) >> 8.
      {"half way", 16, 31, 128, {100, 50, 127, 1}},
      // The range and the level are cut to what exists.
      {"range past both ends", -5, 300, 999, {200, 100, 0, 1}},
      {"first after last", 40, 30, 0, {9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(std::begin(dst), std::end(dst), PALETTEENTRY{9, 9, 9, 9});
    DDPalBlend(dst, c.first, c.last, c.level, 0, 0, 255, src);
    for (int i = 0; i < 256; ++i) {
      const bool inside = i >= c.first && i <= c.last;
      const PALETTEENTRY e = inside ? c.expected : PALETTEENTRY{9, 9, 9, 9};
      EXPECT_EQ(std::memcmp(&dst[i], &e, sizeof e), 0) << "entry " << i;
    }
  }
}

// Entries 208..211 hold a, b, c, d (red 1..4); every other entry its index.
TEST_F(DrawTest, PaletteRotationTurnsTheRangeAndCopiesTheRest) {
  ASSERT_TRUE(Start(FindBackend("DD8Full")));
  auto reds = [](const PALETTEENTRY* p, int first, int count) {
    std::vector<int> out;
    for (int i = first; i < first + count; ++i) out.push_back(p[i].peRed);
    return out;
  };
  PALETTEENTRY src[256];
  for (int i = 0; i < 256; ++i) src[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
  for (int i = 0; i < 4; ++i) src[208 + i].peRed = static_cast<BYTE>(1 + i);
  struct Case {
    const char* name;
    int32_t first, last, count, direction;
    std::vector<int> expected;  // entries 206..213
  };
  const std::vector<Case> cases = {
      {"toward lower indices", 208, 211, 1, 1, {206, 207, 2, 3, 4, 1, 212, 213}},
      {"toward higher indices", 208, 211, 1, 0, {206, 207, 4, 1, 2, 3, 212, 213}},
      {"by two", 208, 211, 2, 0, {206, 207, 3, 4, 1, 2, 212, 213}},
      {"another direction copies", 208, 211, 1, 2, {206, 207, 1, 2, 3, 4, 212, 213}},
      // A count past the range is cut to its length (a whole turn).
      {"count past the range", 208, 211, 99, 0, {206, 207, 1, 2, 3, 4, 212, 213}},
      {"negative count", 208, 211, -3, 1, {206, 207, 1, 2, 3, 4, 212, 213}},
      {"range past the palette", 250, 400, 1, 1, {206, 207, 1, 2, 3, 4, 212, 213}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PALETTEENTRY dst[256] = {};
    DDPalRotate(dst, c.first, c.last, c.count, c.direction, src);
    EXPECT_EQ(reds(dst, 206, 8), c.expected);
    EXPECT_EQ(reds(dst, 0, 3), std::vector<int>({0, 1, 2}));
  }
  PALETTEENTRY dst[256] = {};
  DDPalRotate(dst, 250, 400, 1, 1, src);
  EXPECT_EQ(reds(dst, 250, 6), std::vector<int>({251, 252, 253, 254, 255, 250}));
  // In place, as the colour cycling calls it.
  DDPalRotate(src, 208, 211, 1, 1, src);
  EXPECT_EQ(reds(src, 208, 4), std::vector<int>({2, 3, 4, 1}));
  // At 24 bits nothing is done, not even the copy.
  PALETTEENTRY untouched[256] = {};
  DDColorBits = 24;
  DDPalRotate(untouched, 208, 211, 1, 1, src);
  DDColorBits = 8;
  EXPECT_EQ(reds(untouched, 0, 256), std::vector<int>(256, 0));
}

// Raw pixels written into a record through a lock.
void SetRaw(DDSURFACEDATA& sd, const std::vector<uint32_t>& raw) {
  cSurfaceLock lock;
  ASSERT_TRUE(lock.Lock(&sd));
  for (size_t i = 0; i < raw.size(); ++i) StorePixel(lock.m_lpBits + i * lock.m_nBytes, lock.m_nBytes, raw[i]);
}

// Each channel becomes (colour x (256 - level) + source x level) >> 8, here
// (blue x 156 + source x 100) >> 8; 16-bit fields are expanded and narrowed
// by truncation (green 40 of 63 -> 161 -> 62 -> 15); the fourth byte of a 32-bit pixel stays. Only the area both
// surfaces cover is written.
TEST_F(DrawTest, DirectColourFadesBlendEveryPixelFromTheSource) {
  struct Case {
    const char* backend;
    std::vector<uint32_t> source, expected;
  };
  const std::vector<Case> cases = {
      {"DD32Window", {0xFFC86400, 0xFFFFFFFF}, {0x124E279B, 0x126363FF}},
      {"DD16Full", {31u << 11 | 40u << 5, 0xFFFF}, {12u << 11 | 15u << 5 | 18u, 12u << 11 | 24u << 5 | 31u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend);
    ASSERT_TRUE(Start(FindBackend(c.backend)));
    DDSURFACEDATA dst, src;
    ASSERT_TRUE(DDCreateSurface(&dst, 3, 1, 0, 1, 0, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&src, 2, 1, 0, 1, 0, 0, 0));
    SetRaw(dst, {0x12345678, 0x12345678, 0x12345678});
    SetRaw(src, c.source);
    EXPECT_TRUE(DDFade_UnPal(&dst, 100, 0, 0, 255, &src));
    const uint32_t mask = DDColorBits == 16 ? 0xFFFF : 0xFFFFFFFF;
    EXPECT_EQ(RawPixels(dst), std::vector<uint32_t>({c.expected[0], c.expected[1], 0x12345678 & mask}));
    DDReleaseSurface(&dst);
    DDReleaseSurface(&src);
    DDRelease();
  }
  ASSERT_TRUE(Start(FindBackend("D3D32Window")));
  EXPECT_TRUE(DDFade_UnPal(&BackBuffer, 0, 0, 0, 0, &VirBackBuffer));
}

// The tint multiplies the surface by the colour at (255 - nAlpha) / 255 of
// its strength. The back buffer itself has no texture to multiply, so it
// is darkened instead.
TEST_F(DrawTest, ChangeColorTintsTheWholeSurfaceOnDirect3DOnly) {
  ASSERT_TRUE(Start(FindBackend("D3D32Window")));
  struct Case {
    int32_t alpha;
    BYTE r, g, b;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {255, 255, 0, 0, 0xC86432},    // no tint
      {0, 255, 255, 255, 0xC86432},  // multiplied by white
      {0, 255, 0, 0, 0xC80000},
      // Alpha 127: 100 x 128 / 255 = 50.2, 50 x 128 / 255 = 25.1.
      {128, 255, 0, 0, 0xC83219},
  };
  DDSetVirBackBuffer(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    SetRaw(VirBackBuffer, {0xFFC86432, 0xFFC86432});
    EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 640, 480, c.alpha, c.r, c.g, c.b), 1);
    EXPECT_EQ(Colours(VirBackBuffer)[0], c.expected);
    EXPECT_EQ(Colours(VirBackBuffer)[1], c.expected) << "the rectangle does not narrow the tint";
  }
  // The device's own back buffer tints the same: red keeps its channel,
  // green and blue keep half of theirs.
  DDSetVirBackBuffer(0);
  SetRaw(BackBuffer, {0xFFC86432});
  DDChangeColor(&BackBuffer, 0, 0, 1, 1, 128, 255, 0, 0);
  EXPECT_EQ(Colours(BackBuffer)[0], 0xC83219u);
  DDRelease();
  ASSERT_TRUE(Start(FindBackend("DD32Full")));
  SetRaw(BackBuffer, {0xFFC86432});
  EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 640, 480, 0, 0, 0, 0), 1);
  EXPECT_EQ(Colours(BackBuffer)[0], 0xC86432u);
}

}  // namespace
