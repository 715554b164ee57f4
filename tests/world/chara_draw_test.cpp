#include "world/chara_draw.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/data_state_keeper.h"
#include "data/database.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw/dd_blit.h"
#include "draw/dd_geometry.h"
#include "draw/dd_state.h"
#include "draw/draw_test_util.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "flow/flow_state_keeper.h"
#include "support/double_to_int.h"
#include "support/process_state.h"
#include "support/process_state_keeper.h"
#include "world/chara.h"
#include "world/flash_color_table.h"
#include "world/hero.h"
#include "world/picture_choice.h"
#include "world/play_field.h"

namespace {

using namespace testutil;

// One frame of a living object as the play shows it: the step before
// drawing, then the drawing onto `target`.
void Frame(cGameObj& object, DDSURFACEDATA* target, int32_t paused) {
  object.StepLook(paused);
  object.Draw(target);
}

// The state the drawing reads, put back after each test. The guide counter
// starts from 0 whatever the tests before left it at.
struct SavedWorld {
  SavedWorld() { RangeGuideCounter = 0; }
  DataStateKeeper data;
  FlowStateKeeper world;
  ProcessStateKeeper runFlags;
};

// A character set up on a plain definition: its 32 x 32 picture at (x, y)
// of the view, facing left.
void Place(cGameObj& object, int32_t x, int32_t y, const cCharaDef& def = cCharaDef()) {
  object.Init(0, kKindChara, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0);
  object.InitFlows(&def, 0, 0, 0);
  object.m_Box.x1 = x;
  object.m_Box.y1 = y;
}

// A timed sub-animation showing `pattern` for ever.
struct SubAnimeSetup {
  int32_t priority;
  int32_t remain;
  int32_t pattern;
  int32_t stopped = 0;
};

class CharaAnimeTest : public LoggedTest {
 protected:
  CharaAnimeTest() {
    for (int32_t pattern = 0; pattern < 10; ++pattern)
      table_.push_back(AnimeSequence{AnimeStep{pattern, 1000, 0}, AnimeStep{kStepHold, 0, 0}});
    table_.push_back(AnimeSequence{AnimeStep{7, 2, 0}, AnimeStep{kStepEnd, 0, 0}});
    object_.m_Anime.BuildSingle(table_, 9);
  }

  void Add(const SubAnimeSetup& setup) {
    cSubAnime& sub = object_.m_SubAnimes.emplace_back();
    sub.anime.BuildSingle(table_, setup.pattern);
    sub.priority = setup.priority;
    sub.remain = setup.remain;
    sub.stopped = setup.stopped;
  }

  StepTable table_;
  cGameObj object_;
};

TEST_F(CharaAnimeTest, ChoosesAmongTheSubAnimations) {
  struct Case {
    const char* name;
    std::vector<SubAnimeSetup> subs;
    int32_t pattern;
  };
  const std::vector<Case> cases = {
      {"none: the base animation", {}, 9},
      {"the soonest-ending command animation", {{1, 30, 1}, {1, 10, 2}}, 2},
      {"a run-out one before one with time left", {{1, 5, 1}, {1, -3, 2}}, 2},
      {"a run-out one after one with time left", {{1, -3, 1}, {1, 5, 2}}, 1},
      {"the second run-out one settles", {{1, -3, 1}, {1, -1, 2}}, 2},
      {"the second run-out one settles even further out", {{1, -1, 1}, {1, -3, 2}}, 2},
      {"settled, a run-out one closer to its end takes over", {{1, -5, 1}, {1, -4, 2}, {1, -2, 3}}, 3},
      {"settled, one with time left does not", {{1, -5, 1}, {1, -4, 2}, {1, 8, 3}}, 2},
      {"another animation only while nothing is chosen", {{0, 1, 1}, {0, 1, 2}}, 1},
      {"a command animation replaces another", {{0, 1, 1}, {1, 50, 2}}, 2},
      {"a stopped one is neither shown nor chosen", {{1, 10, 1, 1}}, 9},
  };
  for (const Case& c : cases) {
    object_.m_SubAnimes.clear();
    for (const SubAnimeSetup& setup : c.subs) Add(setup);
    EXPECT_EQ(object_.ChooseAnime(1), c.pattern) << c.name;
  }
}

TEST_F(CharaAnimeTest, UnpausedFramesAgeTheSubAnimationsAndDropEndedOnes) {
  Add({1, 10, 3});
  Add({1, 4, 4, 1});  // stopped: frozen
  cSubAnime& ending = object_.m_SubAnimes.emplace_back();
  ending.anime.BuildSingle(table_, 10);  // one frame of 7, then the end
  ending.priority = 1;
  ending.remain = 1;

  EXPECT_EQ(object_.ChooseAnime(0), 7);
  EXPECT_EQ(object_.ChooseAnime(1), 7);  // paused: nothing moves
  EXPECT_EQ(object_.ChooseAnime(0), 3);  // the ended one is gone
  ASSERT_EQ(object_.m_SubAnimes.size(), 2u);
  EXPECT_EQ(object_.m_SubAnimes.front().remain, 8);
  EXPECT_EQ(object_.m_SubAnimes.back().remain, 4);
}

TEST_F(CharaAnimeTest, PictureNumbersTakeTheAnimationSetsOffsets) {
  SavedWorld saved;
  Database.AnimeSetList.resize(2);
  cAnimeSetDef& set = Database.AnimeSetList[1];
  set.flyingOffset = 100;
  set.blockCharaOffset = 20;
  set.invincibleOffset = 3;
  FlashColorTable[2] = {0x80FF0000, 4};
  SystemData.bInvincibleTint = 1;
  DTCONTEXT direct3D;

  struct Case {
    const char* name;
    int32_t flying, blockChara, invincible, colourPair;
    bool direct3d;
    int32_t picture, tint;
  };
  const std::vector<Case> cases = {
      {"plain", 0, 0, 0, 2, true, 5, 0},
      {"flying block character", 1, 1, 0, 2, true, 125, 0},
      {"invincible, tinted under Direct3D", 0, 0, 1, 2, true, 8, 1},
      {"invincible under DirectDraw", 0, 0, 1, 2, false, 8, 0},
      {"invincible without a colour pair", 0, 0, 1, 0, true, 8, 0},
      {"a colour pair beyond the table", 0, 0, 1, 10, true, 8, 0},
  };
  for (const Case& c : cases) {
    cGameObj object;
    object.m_Def.picture = 5;
    object.m_Def.animeSet = 1;
    object.m_bFlying = c.flying;
    object.m_Def.blockChara = static_cast<int8_t>(c.blockChara);
    object.m_nInvincible = c.invincible;
    object.m_Def.colourPair = static_cast<int8_t>(c.colourPair);
    lpDTCon = c.direct3d ? &direct3D : nullptr;
    cRenderInfo info;
    info.bTint = 1;
    EXPECT_EQ(object.GetPicture(info), c.picture) << c.name;
    EXPECT_EQ(info.bTint, c.tint) << c.name;
    if (c.tint != 0) {
      EXPECT_EQ(info.tint[0], int32_t(0x80FF0000)) << c.name;
    }
  }
  lpDTCon = nullptr;
  FlashColorTable[2] = {};
}

// Characters drawn through DirectDraw at 32 bits onto a white 256 x 96
// target, with the pictures of the table as the play has them.
class CharaDrawTest : public DrawTest {
 protected:
  void SetUp() override { Prepare({"DD32Window", false, 32, 1}); }

  void Prepare(const Backend& backend) {
    ASSERT_TRUE(Start(backend));
    UseTestPalette();
    DDSurfaceArray = PictureSD;
    DDPictureCount = kPictureCount;
    DDPictureTable = PictureTable;
    PlayScene = &field_;
    Database.CharaEffectList.resize(3);
    Database.CharaEffectList[0].kind = 0;
    // Character sheet 1 in the variant drawn: cell 0 red, cell 1 green.
    std::vector<uint32_t> cells(64 * 32, kRed);
    for (int y = 0; y < 32; ++y)
      for (int x = 32; x < 64; ++x) cells[static_cast<size_t>(y * 64 + x)] = kGreen;
    // Under Direct3D the drawn variant draws from the first one.
    LoadPicture(PictureSD[22], "chara.bmp", Picture8(64, 32, cells));
    if (backend.d3d) {
      LinkMirrorSD();
      LoadPicture(PictureSD[4], "chara.bmp", Picture8(64, 32, cells));
    }
    constexpr int32_t kWorkSheets[] = {67, 68, 69, 70};
    ASSERT_TRUE(DDLoadPictures(PictureSD, kWorkSheets, 4));
    ASSERT_TRUE(DDCreateSurface(&target_, kWidth, 96, 0, 0, 0, 0, 0));
    DDClear(&target_, kWhite);
    SelectObjectSheets();
  }
  void TearDown() override {
    for (DDSURFACEDATA& picture : PictureSD) DDReleaseSurface(&picture);
    DDReleaseSurface(&target_);
    for (DDSURFACEDATA& picture : PictureSD) picture.lpMirrorSrc = nullptr;
  }

  // The character of `def`, its picture the green cell, at (x, 8).
  cChara& Chara(int32_t x, cCharaDef def = cCharaDef()) {
    def.picture = 1;
    cChara& chara = CharaList.emplace_back();
    Place(chara, x, 8, def);
    return chara;
  }

  // Sets entry 1 of the character effects to `kind` with p1..p4 and starts
  // it on `object` at value `current`.
  static void Effect(cGameObj& object, int32_t kind, std::vector<int32_t> params, double current) {
    cCharaEffectDef& def = Database.CharaEffectList[1];
    def.kind = kind;
    for (size_t i = 0; i < params.size(); ++i) def.params[i + 1] = params[i];
    object.m_CharaEffect.effectNumber = 1;
    object.m_CharaEffect.current = current;
  }

  static constexpr int kWidth = 256;

  static uint32_t ColourAt(const DDSURFACEDATA& sd, int x, int y) {
    return PixelToArgb(Memory(sd).Format(), Memory(sd).Pixel(x, y)) & 0xFFFFFF;
  }
  uint32_t At(int x, int y) const { return ColourAt(target_, x, y); }

  // The columns of row y drawn in a colour other than white.
  std::vector<int> DrawnColumns(int y) const {
    const std::vector<uint32_t> colours = Colours(target_);
    std::vector<int> columns;
    for (int x = 0; x < kWidth; ++x)
      if (colours[static_cast<size_t>(y * kWidth + x)] != kTestColours[kWhite]) columns.push_back(x);
    return columns;
  }

  static std::vector<int> Span(int first, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(first + i);
    return out;
  }

  cPlayField field_;
  // After the field, so that the objects in play go before it does.
  SavedWorld saved_;
  DDSURFACEDATA target_;
};

TEST_F(CharaDrawTest, DrawsTheCellOfItsPictureWithItsMark) {
  // Mark 31: column 2, row 1 of the mark sheet; a blue square in its corner.
  std::vector<uint32_t> marks(96 * 64, kKey);
  for (int y = 32; y < 40; ++y)
    for (int x = 64; x < 72; ++x) marks[static_cast<size_t>(y * 96 + x)] = kBlue;
  LoadPicture(PictureSD[44], "mark.bmp", Picture8(96, 64, marks));
  SelectObjectSheets();
  cCharaDef def;
  def.showMark = 1;
  def.mark = 31;
  Frame(Chara(20, def), &target_, 0);
  EXPECT_EQ(DrawnColumns(30), Span(20, 32));
  EXPECT_EQ(At(21, 9), kTestColours[kBlue]);
  EXPECT_EQ(At(30, 30), kTestColours[kGreen]);
}

TEST_F(CharaDrawTest, ATransparentCharacterIsNotDrawn) {
  cCharaDef def;
  def.transparent = 1;
  Frame(Chara(20, def), &target_, 0);
  EXPECT_TRUE(DrawnColumns(20).empty());
}

TEST_F(CharaDrawTest, AGiantIsStretched) {
  cCharaDef def;
  def.giantFactor = 2;
  cChara& chara = Chara(20, def);
  chara.SetGiant(2, 1);
  chara.m_Box.x1 = 20;
  chara.m_Box.y1 = 0;
  Frame(chara, &target_, 0);
  EXPECT_EQ(DrawnColumns(40), Span(20, 64));
  EXPECT_EQ(At(50, 63), kTestColours[kGreen]);
}

TEST_F(CharaDrawTest, BlinkingHidesTheCharacterForOneFrameMoreThanItsInterval) {
  cChara& chara = Chara(20);
  Effect(chara, 6, {2}, 0);
  std::string shown;
  for (int frame = 1; frame <= 9; ++frame) {
    DDClear(&target_, kWhite);
    Frame(chara, &target_, 0);
    shown += DrawnColumns(20).empty() ? '.' : '#';
  }
  EXPECT_EQ(shown, "...##..##");
  const cCharaEffect before = chara.m_CharaEffect;
  Frame(chara, &target_, 1);  // paused: the counter stands
  Frame(chara, &target_, 1);
  EXPECT_EQ(chara.m_CharaEffect.workA, before.workA);
  EXPECT_EQ(chara.m_CharaEffect.workB, before.workB);
}

TEST_F(CharaDrawTest, ZoomGrowsTheDrawnWidthToTheEffectsValue) {
  struct Case {
    int32_t giant;
    double value;
    int first, count;
  };
  // Normal: 32 wide at value 32, 64 at 64; a giant of factor 2 (64 wide)
  // grows by half of (value - 32) x 2.
  const std::vector<Case> cases = {{1, 32, 40, 32}, {1, 64, 24, 64}, {1, 16, 48, 16}, {2, 64, 24, 96}};
  for (const Case& c : cases) {
    DDClear(&target_, kWhite);
    CharaList.clear();
    cCharaDef def;
    def.giantFactor = static_cast<int8_t>(c.giant);
    cChara& chara = Chara(40, def);
    chara.SetGiant(c.giant, 1);
    chara.m_Box.x1 = 40;
    chara.m_Box.y1 = 16;
    Effect(chara, 11, {32, 64}, c.value);
    Frame(chara, &target_, 1);
    EXPECT_EQ(DrawnColumns(32), Span(c.first, c.count)) << c.giant << " " << c.value;
  }
}

// The step before drawing advances the effect; the drawing shows it as it
// stood before that step, so each frame shows the value it was given, and
// a dying character's last frame still shows the effect that just ended.
TEST_F(CharaDrawTest, TheDrawingShowsTheEffectAsItStoodBeforeTheFramesStep) {
  cChara& chara = Chara(40);
  chara.m_Box.x1 = 40;
  chara.m_Box.y1 = 16;
  Effect(chara, 11, {32, 64}, 32);
  chara.m_CharaEffect.startValue = 32;
  chara.m_CharaEffect.endValue = 64;
  chara.m_CharaEffect.step = 16;
  std::vector<std::vector<int>> shown;
  for (int frame = 0; frame < 2; ++frame) {
    DDClear(&target_, kWhite);
    Frame(chara, &target_, 0);
    shown.push_back(DrawnColumns(32));
  }
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{Span(40, 32), Span(32, 48)}));
  EXPECT_EQ(chara.m_CharaEffect.current, 64);

  chara.m_bDefeated = 1;
  chara.m_CharaEffect.current = 64;
  DDClear(&target_, kWhite);
  ASSERT_EQ(chara.StepDying(0), 1) << "the effect ran past its end";
  EXPECT_EQ(chara.m_CharaEffect.effectNumber, 0);
  chara.DrawDying(&target_);
  EXPECT_EQ(DrawnColumns(32), Span(24, 64)) << "the last frame shows the ended effect";
}

TEST_F(CharaDrawTest, AHeroIsDoneDyingOneSecondAfterItsEffect) {
  Stage.Fps = 60;
  Player.resize(1);
  cHero& hero = Player[0];
  Place(hero, 20, 8);
  hero.m_nKind = kKindHero;
  int frames = 1;
  hero.StepDying(1);  // paused frames do not count
  while (hero.StepDying(0) == 0 && frames < 100) ++frames;
  EXPECT_EQ(frames, 61);

  // While a death effect runs neither the hero nor a character is done.
  hero.m_nDyingFrames = 0;
  Effect(hero, 1, {0, 32}, 0);
  EXPECT_EQ(hero.StepDying(0), 0);
  EXPECT_EQ(hero.m_nDyingFrames, 0);
  cChara& chara = Chara(60);
  EXPECT_EQ(chara.StepDying(0), 1);  // no effect: done at once
  Effect(chara, 1, {0, 32}, 0);
  EXPECT_EQ(chara.StepDying(0), 0);
}

TEST_F(CharaDrawTest, ADamagedSplitCountDrawsOneStripe) {
  cChara& chara = Chara(20);
  Effect(chara, 2, {0, 32, 0}, 8);
  Frame(chara, &target_, 0);
  EXPECT_EQ(At(30, 20), kTestColours[kGreen]);
}

// Every kind of character effect, at a value that leaves a green cell
// green, draws the cell at its box through its display effect (through the
// work sheets where the kind or the scale needs them) on both back ends:
// the box's middle is green and the view beside the box stays untouched.
class EffectKindsTest : public CharaDrawTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { Prepare(GetParam()); }
};

TEST_P(EffectKindsTest, EachKindDrawsTheCellAtItsBox) {
  struct Case {
    int32_t kind;
    std::vector<int32_t> params;  // p1..p4
    double value;
  };
  const std::vector<Case> cases = {
      {0, {}, 0},           {1, {0, 32}, 0},       {2, {0, 32, 4}, 0},    {3, {0, 32, 4}, 0},
      {4, {0, 32, 2, 2}, 0}, {5, {0, 32, 2, 2}, 0}, {6, {1}, 0},           {7, {0, 1440}, 0},
      {8, {0, 1440}, 0},    {9, {0, 256}, 0},      {10, {32, 0, 1}, 32},  {11, {32, 64}, 32},
      {12, {100, 5, 0, 0}, 100}, {15, {1, 8}, 1},  {16, {1, 4}, 1},
  };
  for (int32_t giant : {1, 2}) {
    for (const Case& c : cases) {
      DDClear(&BackBuffer, kWhite);
      CharaList.clear();
      cCharaDef def;
      def.giantFactor = static_cast<int8_t>(giant);
      cChara& chara = Chara(200, def);
      chara.SetGiant(giant, 1);
      chara.m_Box.x1 = 200;
      chara.m_Box.y1 = 100;
      Effect(chara, c.kind, c.params, c.value);
      chara.m_CharaEffect.workB = 1;  // blinking: the shown half
      Frame(chara, &BackBuffer, 1);
      const int middle = 200 + 16 * giant;
      EXPECT_EQ(ColourAt(BackBuffer, middle, 100 + 16 * giant), kTestColours[kGreen])
          << "kind " << c.kind << ", giant " << giant;
      EXPECT_EQ(ColourAt(BackBuffer, 100, 300), kTestColours[kWhite])
          << "kind " << c.kind << ", giant " << giant;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, EffectKindsTest,
                         ::testing::Values(Backend{"DD32Window", false, 32, 1}, Backend{"D3D32Window", true, 32, 1}),
                         BackendName);

// A giant's lens under Direct3D, pixel for pixel as the whole work square
// of side 4 x radius draws it: cleared, the lens drawn at its middle and
// the square put on the back buffer (all of it transparent when the lens
// is refused). The work sheets hold opaque leftovers
// (stripes in the sheet the lens reads beyond the stretched picture), and
// boxes stand inside and across the back buffer's edges.
class GiantLensTest : public CharaDrawTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { Prepare(GetParam()); }

  static void Leftovers() {
    DDFillRectD3D(ObjectSheets.lpSecondWork, 0, 0, 1024, 1024, 0xFF3060C0);
    for (int32_t x = 0; x < 640; x += 24) DDFillRectD3D(ObjectSheets.lpWork, x, 0, 12, 480, 0xFFC08020 + x);
  }
};

TEST_P(GiantLensTest, DrawsWhatTheWholeWorkSquareDraws) {
  struct Case {
    int32_t giant, shiftX, shiftY;
    double value;
    int32_t x, y;
  };
  const std::vector<Case> cases = {
      {2, 0, 0, 100, 200, 100}, {2, 5, -3, 20, 200, 100}, {2, -16, 16, 3, 300, 200}, {2, 4, 0, 4, -20, -30},
      {2, 0, 7, 8, 600, 440},   {3, -2, 1, 5, 280, 180},  {3, 16, -16, 1, 610, -40},
      {2, 0, 0, 600, 200, 100},  // a lens no taller than its depth: refused
      {3, 100, 0, 5, 100, 100},  // a work square cut by the work sheet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "giant " << c.giant << " shift " << c.shiftX << "," << c.shiftY << " value "
                                    << c.value << " at " << c.x << "," << c.y);
    CharaList.clear();
    cCharaDef def;
    def.giantFactor = static_cast<int8_t>(c.giant);
    cChara& chara = Chara(0, def);
    chara.SetGiant(c.giant, 1);
    chara.m_Box.x1 = c.x;
    chara.m_Box.y1 = c.y;
    Effect(chara, 12, {100, 5, c.shiftX, c.shiftY}, c.value);
    Leftovers();
    DDClear(&BackBuffer, kWhite);
    Frame(chara, &BackBuffer, 1);
    const std::vector<uint32_t> drawn = RawPixels(BackBuffer);

    // The picture stretched into the work sheet stays there for the lens to read.
    const int32_t w = 32 * c.giant, ox = c.shiftX * c.giant, oy = c.shiftY * c.giant;
    const int32_t radius = DoubleToInt(1.4142135623730951 * (std::max(std::abs(ox), std::abs(oy)) + w / 2));
    const int32_t side = 4 * radius, cx = c.x + w / 2 + ox, cy = c.y + w / 2 + oy;
    DDFillRectD3D(ObjectSheets.lpSecondWork, 0, 0, 1024, 1024, 0xFF3060C0);
    DDClear(&BackBuffer, kWhite);
    FillTransparent(ObjectSheets.lpSecondWork, 0, 0, side, side);
    DDLens(ObjectSheets.lpSecondWork, side / 2, side / 2, radius, DoubleToInt(c.value) * c.giant, ObjectSheets.lpWork,
           w / 2 + ox, w / 2 + oy, 1, 1);
    DDBlt(&BackBuffer, cx - side / 2, cy - side / 2, side, side, ObjectSheets.lpSecondWork, 0, 0, 1);
    EXPECT_TRUE(SamePixels(drawn, RawPixels(BackBuffer), 640, 480));
  }
}

INSTANTIATE_TEST_SUITE_P(Direct3D, GiantLensTest, ::testing::ValuesIn(kDirect3DBackends), BackendName);

// HP and SP gauges from a gauge sheet whose rows are each one colour.
class GaugeTest : public CharaDrawTest {
 protected:
  // Rows: background, value, low value, loss, gain.
  static constexpr uint32_t kRows[5] = {kBlack, kBlue, kRed, kYellow, kCyan};

  void GaugeSheet(bool tall) {
    const int height = tall ? 224 : 208, top = tall ? 208 : 128, step = tall ? 2 : 16;
    std::vector<uint32_t> pixels(128 * static_cast<size_t>(height), kKey);
    for (int n = 0; n < 5; ++n)
      for (int y = top + n * step; y < top + n * step + 2; ++y)
        for (int x = 0; x < 128; ++x) pixels[static_cast<size_t>(y * 128 + x)] = kRows[n];
    DDReleaseSurface(&PictureSD[kPictureAccessory]);
    LoadPicture(PictureSD[kPictureAccessory], tall ? "tall.bmp" : "short.bmp", Picture8(128, height, pixels));
  }

  // The colours of the 50 gauge pixels of row y, from x.
  std::string Gauge(int x, int y) const {
    const std::vector<uint32_t> colours = Colours(target_);
    std::string out;
    for (int i = 0; i < 50; ++i) {
      const uint32_t c = colours[static_cast<size_t>(y * kWidth + x + i)];
      out += c == kTestColours[kBlack] ? '_' : c == kTestColours[kBlue] ? 'v' : c == kTestColours[kRed] ? 'l'
             : c == kTestColours[kYellow] ? '-' : c == kTestColours[kCyan] ? '+' : '?';
    }
    return out;
  }
};

TEST_F(GaugeTest, BarChangeAndWarningComeFromTheirRows) {
  struct Case {
    const char* name;
    bool tall;
    int32_t hp, warn;
    double change;
    std::string gauge;
  };
  const std::string bar20(20, 'v'), rest30(30, '_');
  const std::vector<Case> cases = {
      {"a gain ends at the bar's end", false, 40, 0, 5.6, std::string(15, 'v') + "+++++" + rest30},
      {"a loss starts there", true, 40, 0, -3.2, bar20 + "---" + std::string(27, '_')},
      {"a low value", false, 40, 40, 0, std::string(20, 'l') + rest30},
  };
  for (const Case& c : cases) {
    GaugeSheet(c.tall);
    DDClear(&target_, kWhite);
    CharaList.clear();
    cChara& chara = Chara(40);
    chara.UpdateScreenRect();
    SystemData.StatusItems[kStatusHP].nWarnLevel = c.warn;
    chara.m_nHP = c.hp;
    chara.m_HPGauge = {100, c.change, 0, 20};
    chara.StepGauges();
    chara.DrawHPGauge(&target_);
    // Centred over the 32-pixel picture at (40, 8), 3 pixels above it.
    EXPECT_EQ(Gauge(31, 5), c.gauge) << c.name;
    EXPECT_EQ(Gauge(31, 6), c.gauge) << c.name;
  }
}

TEST_F(GaugeTest, TheChangeShrinksUntilSixtyFramesAreLeft) {
  GaugeSheet(false);
  cChara& chara = Chara(40);
  chara.UpdateScreenRect();
  chara.m_nSP = 10;
  chara.m_SPGauge = {61, 5.5, 1.0, 20};
  chara.StepGauges();
  chara.DrawSPGauge(&target_);
  EXPECT_EQ(chara.m_SPGauge.timer, 60);
  EXPECT_DOUBLE_EQ(chara.m_SPGauge.change, 4.5);
  chara.StepGauges();
  chara.DrawSPGauge(&target_);
  EXPECT_EQ(chara.m_SPGauge.change, 0);
  // The SP gauge sits 7 pixels above the picture.
  EXPECT_EQ(Gauge(31, 1).substr(0, 20), std::string(16, 'v') + "++++");

  chara.m_SPGauge.timer = 0;
  chara.m_bDefeated = 0;
  DDClear(&target_, kWhite);
  chara.StepGauges();
  chara.DrawSPGauge(&target_);
  chara.m_SPGauge.timer = 30;
  chara.m_bDefeated = 1;
  chara.StepGauges();
  chara.DrawSPGauge(&target_);
  EXPECT_TRUE(DrawnColumns(1).empty());
}

// Guides of distance conditions; palette entries 208.. get colours of their
// own here.
class RangeGuideTest : public CharaDrawTest {
 protected:
  void SetUp() override {
    CharaDrawTest::SetUp();
    DDPalette[208] = {0, 0, 255, 0};
    DDPalette[209] = {255, 255, 0, 0};
  }

  static cCond Guide(int8_t shape, int32_t halfBlocks, int16_t pixels) {
    cCond condition;
    condition.kind = kCondDistance;
    condition.leftKind = 1;
    condition.shape = shape;
    condition.value = halfBlocks;
    condition.rightIndex = pixels;
    return condition;
  }
};

TEST_F(RangeGuideTest, LinesStandAtTheRangesEnds) {
  struct Case {
    const char* name;
    int8_t shape;
    int32_t facing;
    std::vector<int> columns;
  };
  // The picture covers 80..111 (its middle 96); 4 half-blocks and 8 pixels
  // are 72 pixels.
  const std::vector<Case> cases = {
      {"both sides", 0, 0, {8, 184}},
      {"in front, facing right", 1, 1, {96, 184}},
      {"behind, facing right", 2, 1, {8, 96}},
      {"in front, facing left", 1, 0, {8, 96}},
  };
  for (const Case& c : cases) {
    DDClear(&target_, kWhite);
    CharaList.clear();
    cChara& chara = Chara(80);
    chara.m_nFacing = c.facing;
    chara.UpdateScreenRect();
    EXPECT_EQ(chara.DrawRangeGuide(&target_, Guide(c.shape, 4, 8), 0), 1);
    EXPECT_EQ(DrawnColumns(40), c.columns) << c.name;
  }
}

TEST_F(RangeGuideTest, HorizontalLinesForVerticalRangesInTheCountersShade) {
  cChara& chara = Chara(60);
  chara.m_Box.y1 = 20;
  chara.UpdateScreenRect();
  chara.DrawRangeGuide(&target_, Guide(3, 1, 0), 8);  // 16 pixels above and below the picture 20..51
  for (int y : {4, 68}) EXPECT_EQ(At(100, y), kTestColours[kYellow]) << y;
  EXPECT_EQ(At(100, 30), kTestColours[kWhite]);
}

TEST_F(RangeGuideTest, HiddenGuides) {
  struct Case {
    const char* name;
    int8_t mode;
    int32_t fromEditor;
    int8_t transparent, whileTransparent;
    int32_t drawn;
  };
  const std::vector<Case> cases = {
      {"guide off", 0, true, 0, 0, 0},
      {"editor only, not from the editor", 2, false, 0, 0, 0},
      {"editor only, from the editor", 2, true, 0, 0, 1},
      {"transparent", 1, false, 1, 0, 0},
      {"transparent, shown while transparent", 1, false, 1, 1, 1},
  };
  for (const Case& c : cases) {
    CharaList.clear();
    cChara& chara = Chara(60);
    chara.m_Def.transparent = c.transparent;
    bFromEditor = c.fromEditor ? 1 : 0;
    cCond condition = Guide(0, 1, 0);
    condition.leftKind = c.mode;
    condition.rightSubject = c.whileTransparent;
    EXPECT_EQ(chara.DrawRangeGuide(&target_, condition, 0), c.drawn) << c.name;
  }
}

TEST_F(RangeGuideTest, GuidesOfDefinitionsAndFlowsOfCharactersOnScreen) {
  cCharaDef def;
  def.conditions = {Guide(0, 2, 0)};  // lines at 28 and 124
  def.flows.resize(2);
  def.flows[0].conditions = {Guide(0, 3, 0)};  // lines at 12 and 140
  def.flows[1].condOnce = 1;
  def.flows[1].conditions = {Guide(0, 1, 0)};  // 44 and 108, skipped once the character's conditions held
  cChara& chara = Chara(60, def);
  chara.UpdateScreenRect();
  chara.m_bOnScreen = 1;
  chara.m_bActivated = 1;
  field_.m_GroupList[1].push_back(&chara);
  cChara& offScreen = Chara(60, def);
  offScreen.m_nFacing = 1;
  field_.m_GroupList[2].push_back(&offScreen);

  StepRangeGuides();
  DrawRangeGuides(&target_);
  EXPECT_EQ(RangeGuideCounter, 1);
  EXPECT_EQ(DrawnColumns(40), (std::vector<int>{12, 28, 124, 140}));
  EXPECT_EQ(At(12, 40), kTestColours[kBlue]);

  RangeGuideCounter = 31;
  StepRangeGuides();
  EXPECT_EQ(RangeGuideCounter, 0);
}

}  // namespace
