// The screen effects over the finished frame of the play scene: how each
// kind moves, shakes, blinks or zooms the frame, when it ends, what a
// paused game shows, and what a damaged database gives.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "data/database.h"
#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "scenes/scene_play.h"
#include "scenes/scene_test_util.h"
#include "support/double_to_int.h"
#include "world/world_test_util.h"

namespace {

using namespace testutil;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCell = 16;
constexpr uint32_t kBare = 0x000000;  // palette colour 16 of the test palette

struct KindAndParams {
  int32_t kind;
  std::array<int32_t, 5> params;
};

// The finished frame the effects start from: cells of 16 pixels in test
// colours 1..11 (never the transparent colour, never black), differing
// across and down.
uint32_t PatternIndex(int x, int y) { return 1 + static_cast<uint32_t>((x / kCell) * 7 + (y / kCell) * 3) % 11; }
uint32_t PatternAt(int x, int y) { return kTestColours[PatternIndex(x, y)]; }

class ScreenEffectTest : public SceneTest {
 protected:
  ~ScreenEffectTest() override { scene_.reset(); }

  void Begin(const Backend& backend = {"DD32Window", false, 32, 1}) {
    ASSERT_TRUE(DDInit(backend.d3d, nullptr, kWidth, kHeight, backend.bits, 0, backend.windowMode, 1, 60, 0,
                       PictureSD, PictureTable, kPictureCount, 0));
    UseTestPalette();
    LinkMirrorSD();
    constexpr int32_t kWork[] = {kPictureWork, kPictureWork + 1};
    ASSERT_TRUE(DDLoadPictures(PictureSD, kWork, 2));
    PlaceHero(304, 224);  // centred on the screen
    scene_ = std::make_unique<cScenePlay>();
    scene_->m_nState = kPlayFrame;
    Stage.Backgrounds.assign(kBackgroundSlots, cBackground());
    for (cBackground& layer : Stage.Backgrounds) layer.Shown = 0;
  }

  // Hero 0's 32 x 32 picture with its top-left at (x, y) of the screen.
  static void PlaceHero(int32_t x, int32_t y) {
    cHero& hero = Player.empty() ? AddHero() : Player[0];
    hero.m_rcScreen = {x, y, x + 31, y + 31};
    hero.m_nPicWidth = hero.m_nPicHeight = 32;
  }

  // Starts screen effect `kind` with parameters p0..p4 as entry 1 of the
  // databases.
  void Start(int32_t kind, std::array<int32_t, 5> params, int32_t mode = EffectPlayNormal, int32_t repeat = 0) {
    cScrEffectDef def;
    def.kind = kind;
    for (size_t i = 0; i < params.size(); ++i) def.params[i] = params[i];
    Database.ScrEffectList = {cScrEffectDef(), def};
    BuildDatabaseTables();
    scene_->m_ScreenEffect.Start(1, mode, repeat);
  }

  static void DrawPattern() {
    for (int y = 0; y < kHeight; y += kCell)
      for (int x = 0; x < kWidth; x += kCell) DDFillRect(&BackBuffer, x, y, kCell, kCell, PatternIndex(x, y));
  }
  static std::vector<uint32_t> Pattern() {
    std::vector<uint32_t> colours;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) colours.push_back(PatternAt(x, y));
    return colours;
  }

  // One frame: the pattern drawn as the finished frame, then the effect;
  // while an effect runs, into the virtual back buffer, as the rendering
  // draws.
  void Frame(int32_t paused = 0) {
    if (scene_->m_ScreenEffect.effectNumber != 0) DDSetVirBackBuffer(1);
    DrawPattern();
    scene_->RunScreenEffect(paused);
  }
  // Frames until the effect ends, at most `limit`; the frame that ended it
  // (0: none did).
  int FramesToEnd(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (scene_->m_ScreenEffect.effectNumber == 0) return frame;
    }
    return 0;
  }

  // The frame drawn so far: in the virtual back buffer while it is on.
  static std::vector<uint32_t> Shown() {
    return Colours(lpDTCon != nullptr && lpDTCon->bVirBackBuffer != 0 ? VirBackBuffer : BackBuffer);
  }
  // A pixel of a frame Shown gave: read the frame once, then its pixels.
  static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
    return frame[static_cast<size_t>(y * kWidth + x)];
  }

  std::unique_ptr<cScenePlay> scene_;
};

TEST_F(ScreenEffectTest, MoveSlidesTheFrame64PixelsATenthOverBareScreen) {
  Begin();
  Start(1, {10, 0, 0, 640, 0});  // 移動 from (0, 0) to (640, 0)
  const cScreenEffect& effect = scene_->m_ScreenEffect;
  for (int frame = 1; frame < 67; ++frame) {
    const int32_t x0 = effect.workA;
    Frame();
    ASSERT_NE(effect.effectNumber, 0) << frame;
    EXPECT_EQ(effect.workB, 0);
    EXPECT_NEAR(effect.workA, 64.0 * (frame - 1) / 6, 1.0) << frame;
    if (frame % 11 != 0) continue;
    const std::vector<uint32_t> shown = Shown();
    for (int x = 0; x < kWidth; x += 5)
      ASSERT_EQ(At(shown, x, 100), x < x0 ? kBare : PatternAt(x - x0, 100))
          << "frame " << frame << " x " << x;
  }
  Frame();
  EXPECT_EQ(effect.effectNumber, 0) << "the 67th frame ends it";
}

TEST_F(ScreenEffectTest, ShakeSwingsWithinItsWidthLeavingTheUncoveredStripBare) {
  Begin();
  Start(2, {10, 4, 4, 0, 0});  // 振動（横）: 4 pixels, 4 swings
  const cScreenEffect& effect = scene_->m_ScreenEffect;
  int atLeft = 0, atRight = 0;
  double previous = 0;
  for (int frame = 1; frame < 67; ++frame) {
    const double offset = effect.shakeOffset;
    const int32_t shift = DoubleToInt(offset);
    Frame();
    ASSERT_NE(effect.effectNumber, 0) << frame;
    EXPECT_LE(std::abs(effect.shakeOffset - previous), 64.0 / 60 + 1e-9);
    EXPECT_LE(std::abs(effect.shakeOffset), 4);
    atLeft += effect.shakeOffset == -4;
    atRight += effect.shakeOffset == 4;
    previous = effect.shakeOffset;
    const std::vector<uint32_t> shown = Shown();
    for (int x : {0, 1, 2, 3, 4, 5, 320, 634, 635, 636, 637, 638, 639}) {
      const bool bare = shift > 0 ? x < shift : x >= kWidth + shift;
      ASSERT_EQ(At(shown, x, 50), bare ? kBare : PatternAt(x - shift, 50)) << "frame " << frame << " x " << x;
    }
  }
  EXPECT_GE(atLeft, 4);
  EXPECT_GE(atRight, 4);
  Frame();
  EXPECT_EQ(effect.effectNumber, 0);
}

TEST_F(ScreenEffectTest, BlinkHidesTheForegroundFirst11FramesThen10And10) {
  Begin();
  cBackground& sky = Stage.Backgrounds[0];
  sky.Shown = 1;
  sky.ColorFill = 1;
  sky.FillColor = kBlue;
  Start(8, {10, 10, 0, 0, 0});  // 点滅 every 10 frames
  std::string seen;
  for (int frame = 1; frame <= 41; ++frame) {
    DDFillRect(&BackBuffer, 0, 0, kWidth, kHeight, kWhite);  // the foreground
    scene_->RunScreenEffect(0);
    seen += At(Shown(), 100, 100) == kTestColours[kBlue] ? 'H' : 'S';
  }
  EXPECT_EQ(seen, std::string(11, 'H') + std::string(10, 'S') + std::string(10, 'H') + std::string(10, 'S'));
  EXPECT_EQ(FramesToEnd(100), 67 - 41);
}

class ZoomTest : public ScreenEffectTest, public ::testing::WithParamInterface<Backend> {};

TEST_P(ZoomTest, Width640ShowsTheFrameAnd1280DoublesItAboutTheHeroInsideTheScreen) {
  Begin(GetParam());
  Start(11, {10, 640, 640, 0, 0});
  Frame();
  EXPECT_EQ(Shown(), Pattern());

  Start(11, {10, 1280, 1280, 0, 0});
  for (const auto& [heroX, heroY, left, top] : std::vector<std::array<int, 4>>{
           {304, 224, 160, 120},  // centred: the middle quarter of the frame
           {584, 384, 320, 240},  // near the bottom right: kept inside
           {-16, -16, 0, 0},      // off the top left
       }) {
    PlaceHero(heroX, heroY);
    Frame();
    const std::vector<uint32_t> shown = Shown();
    for (int y = 1; y < kHeight; y += 7)
      for (int x = 1; x < kWidth; x += 7)
        ASSERT_EQ(At(shown, x, y), PatternAt(left + x / 2, top + y / 2))
            << "hero " << heroX << "," << heroY << " at " << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ZoomTest,
                         ::testing::Values(Backend{"DD32Window", false, 32, 1}, Backend{"D3D32Window", true, 32, 1}),
                         BackendName);

class MovedRowsTest : public ScreenEffectTest, public ::testing::WithParamInterface<Backend> {};

// A wave and a split move rows and columns off their place: what they
// uncover is the bare colour, never the transparent one.
TEST_P(MovedRowsTest, UncoverTheBareColour) {
  Begin(GetParam());
  for (const KindAndParams& moved : {KindAndParams{6, {10, 24, 24, 3, 8}}, KindAndParams{7, {10, 24, 24, 3, 8}},
                                     KindAndParams{4, {10, 24, 24, 15, 0}}, KindAndParams{5, {10, 24, 24, 20, 0}}}) {
    Start(moved.kind, moved.params);
    Frame();
    DDSetVirBackBuffer(0);  // the frame as it goes to the screen
    const std::vector<uint32_t> shown = Shown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kTestColours[kKey]), 0) << moved.kind;
    EXPECT_GT(std::count(shown.begin(), shown.end(), kBare), 0) << moved.kind;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, MovedRowsTest,
                         ::testing::Values(Backend{"DD32Window", false, 32, 1}, Backend{"D3D32Window", true, 32, 1},
                                           Backend{"D3D16Window", true, 16, 1}),
                         BackendName);

// Every kind on both back ends: it redraws the frame, ends, and leaves the
// virtual back buffer off. 点滅 hides the foreground behind a bare screen.
struct KindCase {
  const char* name;
  int32_t kind;
  std::array<int32_t, 5> params;
};

class EveryKindTest : public ScreenEffectTest, public ::testing::WithParamInterface<std::tuple<Backend, KindCase>> {};

TEST_P(EveryKindTest, RedrawsTheFrameAndEndsWithTheVirtualBackBufferOff) {
  const auto& [backend, kindCase] = GetParam();
  Begin(backend);
  Start(kindCase.kind, kindCase.params);
  const std::vector<uint32_t> pattern = Pattern();
  bool changed = false;
  int frames = 0;
  while (scene_->m_ScreenEffect.effectNumber != 0 && frames < 100) {
    Frame();
    changed = changed || Shown() != pattern;
    ++frames;
  }
  EXPECT_TRUE(changed);
  EXPECT_LT(frames, 100) << "never ended";
  if (lpDTCon != nullptr) {
    EXPECT_EQ(lpDTCon->bVirBackBuffer, 0);
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

std::string KindOnBackendName(const ::testing::TestParamInfo<std::tuple<Backend, KindCase>>& param) {
  return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name;
}

const KindCase kKinds[] = {
    {"Move", 1, {1, 0, 0, 640, 0}},    {"ShakeX", 2, {1, 4, 4, 0, 0}},      {"ShakeY", 3, {1, 4, 4, 0, 0}},
    {"SplitX", 4, {1, 0, 64, 15, 0}},  {"SplitY", 5, {1, 0, 64, 20, 0}},    {"WaveX", 6, {1, 0, 64, 4, 8}},
    {"WaveY", 7, {1, 0, 64, 4, 10}},   {"Blink", 8, {1, 2, 0, 0, 0}},       {"Rotate", 9, {1, 0, 90, 0, 0}},
    {"Circle", 10, {1, 640, 0, 8, 0}}, {"Zoom", 11, {1, 640, 1280, 0, 0}},  {"Lens", 12, {1, 1500, 5, 0, 0}},
    {"Mosaic", 13, {1, 1, 60, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindTest,
                         ::testing::Combine(::testing::Values(Backend{"DD32Window", false, 32, 1},
                                                              Backend{"D3D32Window", true, 32, 1},
                                                              Backend{"D3D16Window", true, 16, 1}),
                                            ::testing::ValuesIn(kKinds)),
                         KindOnBackendName);

TEST_F(ScreenEffectTest, PausedTheFrameShowsTheEffectWhereItIs) {
  Begin();
  Start(1, {10, 0, 0, 640, 0});
  for (int frame = 0; frame < 12; ++frame) Frame();
  const cScreenEffect before = scene_->m_ScreenEffect;
  Frame();
  const std::vector<uint32_t> shown = Shown();
  scene_->m_ScreenEffect = before;
  for (int frame = 0; frame < 5; ++frame) {
    Frame(1);
    EXPECT_EQ(Shown(), shown);
  }
  EXPECT_EQ(scene_->m_ScreenEffect.current, before.current);
  EXPECT_EQ(scene_->m_ScreenEffect.workA, before.workA);
}

TEST_F(ScreenEffectTest, NoEffectLeavesTheFrameAndTurnsTheVirtualBackBufferOff) {
  Begin({"D3D32Window", true, 32, 1});
  Start(0, {});
  EXPECT_EQ(scene_->m_ScreenEffect.effectNumber, 1);
  DDSetVirBackBuffer(1);
  Frame();
  EXPECT_EQ(lpDTCon->bVirBackBuffer, 0);
  EXPECT_EQ(scene_->m_ScreenEffect.effectNumber, 1) << "the none kind never ends";
  EXPECT_EQ(Shown(), Pattern());
}

// A damaged database: what would divide by 0, a kind no handler draws, a
// value run of no duration. The effect ends on its first frame without
// drawing anything it cannot compute.
TEST_F(ScreenEffectTest, DamagedEffectsEndAtOnce) {
  Begin();
  const std::vector<uint32_t> pattern = Pattern();
  for (const KindCase& damaged : {
           KindCase{"move of no duration", 1, {0, 0, 0, 640, 0}},
           KindCase{"shake of no duration", 2, {0, 4, 4, 0, 0}},
           KindCase{"vertical shake of no duration", 3, {0, 4, 4, 0, 0}},
           KindCase{"split of no bands", 4, {10, 0, 64, 0, 0}},
           KindCase{"vertical split of no bands", 5, {10, 0, 64, 0, 0}},
           KindCase{"unknown kind", 20, {10, 0, 64, 4, 8}},
           KindCase{"negative kind", -1, {10, 0, 64, 4, 8}},
       }) {
    Start(damaged.kind, damaged.params);
    Frame();
    EXPECT_EQ(scene_->m_ScreenEffect.effectNumber, 0) << damaged.name;
    EXPECT_EQ(Shown(), pattern) << damaged.name;
  }
  for (const int32_t kind : {6, 9, 10, 11, 12, 13}) {  // value kinds: drawn at the start value once
    Start(kind, {0, 0, 640, 4, 8});
    Frame();
    EXPECT_EQ(scene_->m_ScreenEffect.effectNumber, 0) << kind;
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(ScreenEffectTest, AnEffectOutsideTheListReportsAndDrawsNothing) {
  Begin();
  Start(9, {10, 0, 1440, 0, 0});
  scene_->m_ScreenEffect.Start(7, EffectPlayNormal, 0);
  EXPECT_EQ(scene_->m_ScreenEffect.effectNumber, 7);
  Frame();
  EXPECT_EQ(Shown(), Pattern());
  EXPECT_NE(ReportText().find("err V[7] ( 2 ,"), std::string::npos) << ReportText();
  EXPECT_GE(CloseRequestCount(), 1);
}

}  // namespace
