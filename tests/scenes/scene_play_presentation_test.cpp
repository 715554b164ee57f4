// What the play scene draws besides the objects: backgrounds, the status
// bar, the time limit, the screen colour and the sight's darkness sheet.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "scenes/scene_play.h"
#include "scenes/scene_test_util.h"
#include "world/block_map.h"

namespace {

using namespace testutil;

// A play scene of its own over DirectDraw at 32 bits (unless a test starts
// another back end), with the test palette; the stage's backgrounds and
// the pictures it draws are put back afterwards.
class PresentationTest : public SceneTest {
 protected:
  ~PresentationTest() override { scene_.reset(); }

  void Begin(const Backend& backend = {"DD32Window", false, 32, 1}) {
    ASSERT_TRUE(DDInit(backend.d3d, nullptr, 640, 480, backend.bits, 0, backend.windowMode, 1, 60, 0, PictureSD,
                       PictureTable, kPictureCount, 0));
    UseTestPalette();
    AddHero();
    scene_ = std::make_unique<cScenePlay>();
    scene_->m_nState = kPlayFrame;
    Stage.Backgrounds.assign(kBackgroundSlots, cBackground());
    for (cBackground& layer : Stage.Backgrounds) layer.Shown = 0;
    DDClear(&BackBuffer, kWhite);
  }

  // Picture-table entry `n` as a `width` x `height` picture of test
  // colours, row by row.
  void Load(int32_t n, int width, int height, const std::vector<uint32_t>& pixels) {
    DDReleaseSurface(&PictureSD[n]);
    LoadPicture(PictureSD[n], "picture" + std::to_string(n) + ".bmp", Picture8(width, height, pixels));
  }
  // The same with each column one colour.
  void Columns(int32_t n, int width, int height, const std::vector<uint32_t>& columns) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(columns[static_cast<size_t>(x)]);
    Load(n, width, height, pixels);
  }

  // The accessory sheet: icons in row 32, gauge frames in row 128, bars in
  // row 144, low bars in row 160 (HP from x 0).
  void AccessorySheet() {
    std::vector<uint32_t> pixels(128 * 176, kKey);
    auto fill = [&](int x, int y, int w, int h, uint32_t colour) {
      for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) pixels[static_cast<size_t>(row * 128 + column)] = colour;
    };
    fill(0, 32, 80, 16, kCyan);
    fill(0, 128, 50, 16, kBlack);
    fill(0, 144, 50, 16, kGreen);
    fill(0, 160, 50, 16, kRed);
    Load(kPictureAccessory, 128, 176, pixels);
  }

  static uint32_t ColourAt(const DDSURFACEDATA& sd, int x, int y) {
    return PixelToArgb(Memory(sd).Format(), Memory(sd).Pixel(x, y)) & 0xFFFFFF;
  }
  static uint32_t At(int x, int y) { return ColourAt(BackBuffer, x, y); }
  // Row y of the back buffer from x, `count` pixels, as colour indices of
  // the test palette (-1 for any other colour).
  static std::vector<int> Row(int x, int y, int count) {
    const std::vector<uint32_t> colours = Colours(BackBuffer);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
      const uint32_t c = colours[static_cast<size_t>(y * 640 + x + i)];
      int index = -1;
      for (size_t k = 0; k < kTestColours.size(); ++k)
        if (kTestColours[k] == c) index = static_cast<int>(k);
      out.push_back(index);
    }
    return out;
  }

  std::unique_ptr<cScenePlay> scene_;
};

// 100 columns: 0..49 red, 50..99 green.
std::vector<uint32_t> Halves() {
  std::vector<uint32_t> columns(100, kRed);
  std::fill(columns.begin() + 50, columns.end(), kGreen);
  return columns;
}

TEST_F(PresentationTest, WithoutAShownLayerTheBackIsColour16) {
  Begin();
  Stage.Backgrounds[2].Front = 1;
  Stage.Backgrounds[2].ColorFill = 1;
  Stage.Backgrounds[2].FillColor = kBlue;
  scene_->DrawBackgrounds(&BackBuffer, 1);  // front: nothing shown, nothing drawn
  EXPECT_EQ(At(10, 10), kTestColours[kWhite]);
  scene_->DrawBackgrounds(&BackBuffer, 0);
  EXPECT_EQ(At(10, 10), 0x000000u);  // palette colour 16 of the test palette
  Stage.Backgrounds[2].Shown = 1;   // a front layer shown, none behind: still colour 16
  DDClear(&BackBuffer, kWhite);
  scene_->DrawBackgrounds(&BackBuffer, 0);
  EXPECT_EQ(At(10, 10), 0x000000u);
  scene_->DrawBackgrounds(&BackBuffer, 1);
  EXPECT_EQ(At(10, 10), kTestColours[kBlue]);
}

TEST_F(PresentationTest, TilesStartWhereTheScrollPutsThem) {
  Begin();
  Columns(kPictureBackground + 1, 100, 4, Halves());
  cBackground& layer = Stage.Backgrounds[1];
  layer.Shown = 1;
  layer.ScrollFactorX = 0.5;
  layer.ScrollFactorY = 0.5;
  scene_->m_ScrollX.m_dPos = 301;  // trunc(301.5) x 0.5 = 150.5: column 50 at the left edge
  scene_->m_ScrollY.m_dPos = 2;
  scene_->DrawBackgrounds(&BackBuffer, 0);
  std::vector<int> expected(50, kGreen);
  expected.insert(expected.end(), 50, kRed);
  expected.insert(expected.end(), 50, kGreen);
  expected.push_back(kRed);
  EXPECT_EQ(Row(0, 0, 151), expected);
  EXPECT_EQ(At(639, 479), kTestColours[kGreen]);  // x 639 is column 89 of a tile
}

// Small pictures are repeated into larger tiles first; the layers look the
// same on both back ends.
class BackendPresentationTest : public PresentationTest, public ::testing::WithParamInterface<Backend> {};

TEST_P(BackendPresentationTest, OnlyTheFirstLayerBehindIsOpaque) {
  Begin(GetParam());
  std::vector<uint32_t> keyed = Halves();
  std::fill(keyed.begin(), keyed.begin() + 10, kKey);
  Columns(kPictureBackground + 3, 100, 1, keyed);
  cBackground& picture = Stage.Backgrounds[3];
  picture.Shown = 1;
  picture.ScrollFactorX = picture.ScrollFactorY = 0;
  scene_->DrawBackgrounds(&BackBuffer, 0);
  EXPECT_EQ(At(5, 0), kTestColours[kKey]);  // drawn first: its transparent pixels too

  cBackground& fill = Stage.Backgrounds[0];
  fill.Shown = 1;
  fill.ColorFill = 1;
  fill.FillColor = kBlue;
  scene_->DrawBackgrounds(&BackBuffer, 0);
  EXPECT_EQ(At(5, 0), kTestColours[kBlue]);
  EXPECT_EQ(At(20, 0), kTestColours[kRed]);

  // A slot without a picture is left out and does not count as drawn.
  fill.ColorFill = 0;
  DDClear(&BackBuffer, kWhite);
  scene_->DrawBackgrounds(&BackBuffer, 0);
  EXPECT_EQ(At(5, 0), kTestColours[kKey]);
  EXPECT_EQ(Row(95, 0, 20), Row(195, 0, 20));  // the tiles repeat every 100 pixels
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendPresentationTest,
                         ::testing::Values(Backend{"DD32Window", false, 32, 1}, Backend{"D3D32Window", true, 32, 1},
                                           Backend{"D3D16Window", true, 16, 1}),
                         BackendName);

TEST_F(PresentationTest, AutoScrollOffsetsStayWithinThePicture) {
  Begin();
  Columns(kPictureBackground, 100, 40, Halves());
  cBackground& layer = Stage.Backgrounds[0];
  layer.AutoScrollX = layer.AutoScrollY = 1;
  for (double rate : {3.5, -7.25, 250.0, -1234.5}) {
    layer.ScrollFactorX = layer.ScrollFactorY = rate;
    layer.OffsetX = layer.OffsetY = 0;
    for (int frame = 0; frame < 50; ++frame) {
      scene_->StepBackgroundScroll();
      ASSERT_GE(layer.OffsetX, 0) << rate;
      ASSERT_LT(layer.OffsetX, 100) << rate;
      ASSERT_GE(layer.OffsetY, 0) << rate;
      ASSERT_LT(layer.OffsetY, 40) << rate;
    }
  }
  layer.ScrollFactorX = 1;
  layer.OffsetX = 10;
  scene_->StepBackgroundScroll();
  EXPECT_EQ(layer.OffsetX, 9);
  scene_->m_nState = kPlayPauseMenu;
  scene_->StepBackgroundScroll();
  EXPECT_EQ(layer.OffsetX, 9);
}

TEST_F(PresentationTest, BlocksOfALayerInViewAreDrawnWhenShownAndTheirConditionsHold) {
  Begin();
  std::vector<uint32_t> sheet(64 * 64, kKey);
  std::fill(sheet.begin() + 32 * 64, sheet.end(), kBlue);  // graphic 1: the cell at (0, 32)
  Load(3, 64, 64, sheet);
  cStage stage;
  stage.Width = 30;
  stage.Height = 20;
  for (int16_t x = 0; x < 4; ++x) {
    cBlockDef& block = stage.PlacedBlocks.emplace_back();
    block.posX = x;
    block.graphicNo = 1;
  }
  stage.PlacedBlocks[1].frontLayer = 1;
  stage.PlacedBlocks[2].hidden = 1;
  stage.PlacedBlocks[3].conditions.emplace_back();  // a condition that never holds
  BlockMap.Build(stage);
  scene_->m_ScrollX.m_dPos = 10 * 32 + 8.75;  // the stage's first column, 8 pixels cut off
  scene_->m_ScrollY.m_dPos = 10 * 32;

  scene_->DrawBlockLayer(&BackBuffer, 0);
  std::vector<int> behind(24, kBlue);
  behind.insert(behind.end(), 104, kWhite);
  EXPECT_EQ(Row(0, 31, 128), behind);
  EXPECT_EQ(At(0, 32), kTestColours[kWhite]);

  DDClear(&BackBuffer, kWhite);
  scene_->DrawBlockLayer(&BackBuffer, 1);
  std::vector<int> front(24, kWhite);
  front.insert(front.end(), 32, kBlue);
  front.insert(front.end(), 72, kWhite);
  EXPECT_EQ(Row(0, 0, 128), front);
  BlockMap.Clear();
}

TEST_F(PresentationTest, TheStatusBarSpreadsItsShownItems) {
  Begin();
  AccessorySheet();
  Columns(46, 640, 20, std::vector<uint32_t>(640, kYellow));
  scene_->m_bStatusWindow = 1;
  for (cStatusItem& item : SystemData.StatusItems) item.bItemShown = 0;
  scene_->DrawStatusBar(&BackBuffer);
  EXPECT_EQ(At(5, 5), kTestColours[kWhite]);  // nothing shown: not even the window

  // The HP gauge alone: 16 + 50 pixels, (638 - 66) / 2 = 286 before it.
  cStatusItem& hp = SystemData.StatusItems[kStatusHP];
  hp.bItemShown = 1;
  hp.bItemIcon = 1;
  hp.nWarnLevel = 0;
  Player[0].m_Def.maxHP = 100;
  Player[0].m_nHP = 40;
  scene_->DrawStatusBar(&BackBuffer);
  EXPECT_EQ(At(5, 5), kTestColours[kYellow]);
  std::vector<int> expected(16, kCyan);
  expected.insert(expected.end(), 20, kGreen);
  expected.insert(expected.end(), 30, kBlack);
  EXPECT_EQ(Row(286, 10, 66), expected);

  hp.nWarnLevel = 40;  // low: the bar from row 160
  scene_->DrawStatusBar(&BackBuffer);
  EXPECT_EQ(At(302 + 10, 10), kTestColours[kRed]);

  scene_->m_bStatusWindow = 0;
  DDClear(&BackBuffer, kWhite);
  scene_->DrawStatusBar(&BackBuffer);
  EXPECT_EQ(At(5, 5), kTestColours[kWhite]);
}

TEST_F(PresentationTest, TheTimeLimitWarnsInItsLastSeconds) {
  Begin();
  Columns(kPictureWords, 320, 192, std::vector<uint32_t>(320, kRed));
  Stage.TimeWarning = 10;
  Stage.Fps = 60;
  struct Case {
    int32_t time, stopped, sound;
    bool drawn, warned;
  };
  const std::vector<Case> cases = {
      {5, 0, 1, true, true}, {10, 0, 1, true, true},  {11, 0, 1, true, false},
      {5, 0, 0, true, false}, {0, 0, 1, true, false}, {5, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    DDClear(&BackBuffer, kWhite);
    RequestedSounds().clear();
    scene_->m_nTime = c.time;
    scene_->m_bTimeStopped = c.stopped;
    scene_->DrawTimeLimit(&BackBuffer, c.sound);
    // One or two digits at least three cells wide, centred: the first cell
    // is left empty.
    EXPECT_EQ(At(310, 30) == kTestColours[kRed], c.drawn) << c.time;
    EXPECT_EQ(At(280, 30), kTestColours[kWhite]) << c.time;
    EXPECT_EQ(RequestedSounds() == std::vector<WPARAM>{13}, c.warned) << c.time;
  }
}

TEST_F(PresentationTest, TheScreenColourRunsToItsLevelAndStaysUnderDirect3D) {
  Begin({"D3D32Window", true, 32, 1});
  cFlowCmd command;
  command.parameters = {255, 0, 0, 50, 0, 10, 0, 0};
  scene_->m_ScreenColor.Set(command);
  for (int frame = 0; frame < 60; ++frame) scene_->DrawScreenColor(0);
  EXPECT_EQ(scene_->m_ScreenColor.frame, 60);
  scene_->DrawScreenColor(1);  // held: drawn, not advanced
  scene_->DrawScreenColor(0);
  EXPECT_EQ(scene_->m_ScreenColor.level, 127);
  EXPECT_EQ(scene_->m_ScreenColor.bRunning, 1);
}

// A tint of 40 % keeps 60 % of each channel of the picture and takes 40 %
// of the colour's own channel: white under (0, 64, 128) becomes about
// (152, 178, 204).
class ScreenColourPixelTest : public PresentationTest, public ::testing::WithParamInterface<Backend> {};

TEST_P(ScreenColourPixelTest, EachChannelTakesItsOwnPartOfTheColour) {
  const Backend& backend = GetParam();
  Begin(backend);
  DDClear(&BackBuffer, kWhite);
  cFlowCmd command;
  command.parameters = {0, 64, 128, 40, 0, 0, 0, 0};
  scene_->m_ScreenColor.Set(command);
  scene_->DrawScreenColor(0);
  const uint32_t tinted = At(100, 100);
  const int level = scene_->m_ScreenColor.level;
  ASSERT_EQ(level, 152);  // 255 - 102.00000000000001, truncated
  const int tolerance = backend.bits == 16 ? 9 : 2;
  const int channels[] = {0, 64, 128};
  for (int i = 0; i < 3; ++i) {
    const int expected = level + channels[i] * (255 - level) / 255;
    const int drawn = static_cast<int>(tinted >> (16 - 8 * i) & 0xFF);
    EXPECT_NEAR(drawn, expected, tolerance) << "channel " << i;
  }
}

// With the screen effects' virtual back buffer the colour is a sheet of
// its own drawn over the picture at the share of the tint: white under
// (0, 64, 128) at 40 % comes out the same.
TEST_F(PresentationTest, TheScreenColourTintsTheVirtualBackBufferOfTheScreenEffects) {
  Begin({"D3D32Window", true, 32, 1});
  constexpr int32_t kWork[] = {kPictureWork};
  ASSERT_TRUE(DDLoadPictures(PictureSD, kWork, 1));
  DDSetVirBackBuffer(1);
  DDClear(&BackBuffer, kWhite);
  cFlowCmd command;
  command.parameters = {0, 64, 128, 40, 0, 0, 0, 0};
  scene_->m_ScreenColor.Set(command);
  scene_->DrawScreenColor(0);
  const uint32_t tinted = ColourAt(VirBackBuffer, 100, 100);
  DDSetVirBackBuffer(0);
  const int level = scene_->m_ScreenColor.level;
  const int channels[] = {0, 64, 128};
  for (int i = 0; i < 3; ++i) {
    const int expected = level + channels[i] * (255 - level) / 255;
    EXPECT_NEAR(static_cast<int>(tinted >> (16 - 8 * i) & 0xFF), expected, 2) << "channel " << i;
  }
  EXPECT_EQ(At(100, 100), tinted) << "the picture goes on to the back buffer as it was tinted";
}

INSTANTIATE_TEST_SUITE_P(Backends, ScreenColourPixelTest,
                         ::testing::Values(Backend{"D3D32Window", true, 32, 1}, Backend{"D3D16Window", true, 16, 1},
                                           Backend{"D3D32Full", true, 32, 0}),
                         BackendName);

TEST_F(PresentationTest, DirectDrawTintsThe256ColourPaletteOnly) {
  Begin({"DD32Window", false, 32, 1});
  cFlowCmd command;
  command.parameters = {255, 0, 0, 50, 0, 10, 0, 0};
  scene_->m_ScreenColor.Set(command);
  scene_->DrawScreenColor(1);  // held: nothing at all
  EXPECT_EQ(scene_->m_ScreenColor.bRunning, 1);
  scene_->DrawScreenColor(0);  // direct colour: the change stops at once
  EXPECT_EQ(scene_->m_ScreenColor.bRunning, 0);
}

TEST_F(PresentationTest, In256ColoursTheTintEndsWithItsTimeAndThePaletteKeepsIt) {
  Begin({"DD8Full", false, 8, 0});
  cFlowCmd command;
  command.parameters = {255, 0, 0, 50, 0, 1, 0, 0};  // one tenth: 6 frames
  scene_->m_ScreenColor.Set(command);
  for (int frame = 0; frame < 6; ++frame) scene_->DrawScreenColor(0);
  EXPECT_EQ(scene_->m_ScreenColor.bRunning, 1);
  scene_->DrawScreenColor(0);
  EXPECT_EQ(scene_->m_ScreenColor.level, 127);
  EXPECT_EQ(scene_->m_ScreenColor.bRunning, 0);
}

TEST_F(PresentationTest, TheSightSheetHasAHoleOfTheSightsSize) {
  Begin();
  struct Case {
    int32_t sight, mode;
    int width;
    bool hole, mask;
  };
  const std::vector<Case> cases = {
      {0, 0, 1280, false, false},
      {32, 0, 1344, true, false},
      {32, 1, 1344, true, true},
      {-50, 1, 1280, false, false},
      {1 << 30, 0, 1280 + 2 * 127 * 16, true, false},  // held to the largest sight a definition has
  };
  for (const Case& c : cases) {
    Player[0].m_nSightRange = c.sight;
    Player[0].m_Def.sightShape = static_cast<int8_t>(c.mode);
    scene_->OnSightChanged();
    DDSURFACEDATA& work = PictureSD[65];
    ASSERT_EQ(work.nWidth, c.width) << c.sight;
    EXPECT_EQ(work.nHeight, c.width - 320) << c.sight;
    EXPECT_EQ(ColourAt(work, 0, 0), 0x000000u) << c.sight;  // palette colour 16
    EXPECT_EQ(ColourAt(work, work.nWidth / 2, work.nHeight / 2), c.hole ? kTestColours[kKey] : 0x000000u) << c.sight;
    EXPECT_EQ(PictureSD[66].lpDDS != nullptr, c.mask) << c.sight;
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
