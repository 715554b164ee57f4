// The special blocks under the hero's feet as a player meets them: a
// stage built in code, played frame by frame by the stage-play scene, and
// what the hero does on each kind of block.
//
// Units of the rows below, at hit level 10 (N = 10 sub-steps a frame) and
// gravity 0.5: gravity per sub-step g = 0.5 / N^2 = 0.005 px; the hero
// walks at 25 tenths of a pixel a frame, 0.25 px a sub-step. The hero's
// box is 16 x 24 standing on the bottom of its cell.

#include <cmath>

#include <gtest/gtest.h>

#include "data/common_palette.h"
#include "data/save_data.h"
#include "scenes/live_stage.h"

namespace {

using testutil::StagePx;

constexpr WPARAM kSpringSound = 10;

// The spring: value 10 half blocks, h = 160 px. The hero's jump speed is
// (-g - sqrt((8h + g) g)) / 2 x (0.99 - 0.025 x 0.5)
//   = (-0.005 - sqrt(1280.005 x 0.005)) / 2 x 0.9775 = -1.238897 px a sub-step;
// with g added before every move the hero rises while v + k g < 0, 247
// sub-steps, sum 152.87 px: a little lower than asked, as every hero jump.
constexpr double kSpringRise = 152.87;

// The stage of the report, 6 blocks high, is too low for the throw: a
// walking hero never leaves the stage at its top, so it would stop at
// y1 = 320 after 104 px. The same layout 6 blocks lower, on a stage of the
// view's size (20 x 15 blocks), floor on row 11.
class SpringTest : public testutil::LiveStageTest {
 protected:
  static cBlockDef& Spring(cBlockDef& block) {
    block.footEffect = 1;
    block.footValue = 10;
    return block;
  }

  // Plays until the spring's sound, at most `frames` frames; true when it
  // sounded.
  bool PlayUntilSpring(int32_t frames, int16_t dir = 0, int16_t buttons = 0) {
    for (int32_t frame = 0; frame < frames && CountSound(kSpringSound) == 0; ++frame) Play(1, dir, buttons);
    return CountSound(kSpringSound) == 1;
  }
};

// The report's case: the hero drops from (5, 8) onto a spring at (5, 10)
// standing on the floor. It lands at y2 = StagePx(10) - 1, y1 = 616, after
// a fall of 32 px (113 sub-steps, 12 frames), and is thrown up to
// y1 = 616 - 152.87 = 463.13.
TEST_F(SpringTest, AHeroDroppingOntoASpringIsThrownUpWithTheSpringSound) {
  AddFloor(11);
  Spring(AddBlock(5, 10));
  PlaceHero(5, 8);
  Start();
  ASSERT_TRUE(PlayUntilSpring(20));
  const double top = PlayAndTrackTop(40);
  EXPECT_NEAR(top, StagePx(10) - 24 - kSpringRise, 1.0);
  EXPECT_EQ(CountSound(kSpringSound), 1);
}

// The spring in the floor row; the hero walks onto it holding right from
// (2, 10), standing at y1 = StagePx(11) - 24 = 648. Its foot cell is the
// spring once the middle of its foot line is over column 5, and it is
// thrown from there to y1 = 648 - 152.87.
TEST_F(SpringTest, AHeroWalkingOntoASpringIsThrownUp) {
  AddFloor(11);
  Stage.PlacedBlocks[5].footEffect = 1;
  Stage.PlacedBlocks[5].footValue = 10;
  PlaceHero(2, 10);
  Start();
  ASSERT_TRUE(PlayUntilSpring(60, kDirRight));
  EXPECT_GE(hero().m_Box.x1 + 8, StagePx(5)) << "thrown once over the spring";
  const double top = PlayAndTrackTop(40, kDirRight);
  EXPECT_NEAR(top, StagePx(11) - 24 - kSpringRise, 1.0);
}

// The hero stands on (4, 10) (its middle at 464, left of the spring's
// column from 480), jumps with button 1 and drifts right for 10 frames
// (25 px, its middle then over the spring); it lands on the spring in the
// floor and is thrown from the floor's height. (The button is let go first:
// a button held into the stage does not count until it is released.)
TEST_F(SpringTest, AHeroLandingOnASpringFromAJumpIsThrownUp) {
  AddFloor(11);
  Stage.PlacedBlocks[5].footEffect = 1;
  Stage.PlacedBlocks[5].footValue = 10;
  PlaceHero(4, 10);
  Start();
  Play(5);
  Play(10, kDirRight, kButtonDecide);
  EXPECT_LT(hero().m_Box.y1, StagePx(11) - 24 - 10) << "in the air";
  EXPECT_EQ(CountSound(kSpringSound), 0);
  ASSERT_TRUE(PlayUntilSpring(80));
  const double top = PlayAndTrackTop(40);
  EXPECT_NEAR(top, StagePx(11) - 24 - kSpringRise, 1.0);
}

// ---- Every kind of special block

// The whole floor (row 11) of one kind; the hero stands on (2, 10) at
// y1 = StagePx(11) - 24 = 648, placed a pixel above it: it lands after 20
// sub-steps (1 px at g k (k + 1) / 2). It plays `settle` frames without a
// key, then `frames` with `dir` and `buttons` held; the rows give how far
// it went along x in those frames, how high it ever rose above the floor
// and how often the spring sounded.
struct FootCase {
  const char* name;
  int8_t effect;
  int32_t value;
  int32_t settle;
  int32_t frames;
  int16_t dir;
  int16_t buttons;
  double dx;
  double rise;
  int springSounds;
};

const FootCase kFootCases[] = {
    // "なし": the hero walks 2.5 px a frame; jumps of 6 half blocks held to
    // their full height: v = (-g - sqrt((8 x 96 + g) g)) / 2 x 0.9775 =
    // -0.96020, rising 91.72 px.
    {"NoneWalk", 0, 0, 5, 40, kDirRight, 0, 100, 0, 0},
    {"NoneJump", 0, 0, 5, 30, 0, kButtonDecide, 0, 91.72, 0},
    // "ジャンプ X=高さ(hbl)" 4: h = 64, v = -0.78445, rising 61.14 px, and
    // back on it after about 31 frames.
    {"Spring", 1, 4, 0, 30, 0, 0, 0, 61.14, 1},
    // "ジャンプ禁止": the jump key does nothing.
    {"NoJump", 2, 0, 5, 30, 0, kButtonDecide, 0, 0, 0},
    // "移動速度変更 X=％": every sub-step the walk of 0.25 px is scaled by
    // X / 100: 50 px in 40 frames at 50, 100 px in 20 frames at 200.
    {"SpeedHalf", 3, 50, 5, 40, kDirRight, 0, 50, 0, 0},
    {"SpeedDouble", 3, 200, 5, 20, kDirRight, 0, 100, 0, 0},
    // "左移動 X=移動速度" and "右移動": X tenths of a pixel a frame, X x 0.1 / N
    // px a sub-step: 10 moves the standing hero 1 px a frame; walking
    // against it the hero makes 2.5 - 1 = 1.5 px a frame.
    {"PushLeft", 4, 10, 5, 30, 0, 0, -30, 0, 0},
    {"PushRight", 5, 10, 5, 30, 0, 0, 30, 0, 0},
    {"PushRightAgainstTheWalk", 5, 10, 5, 30, kDirLeft, 0, -45, 0, 0},
};

class FootEffectTest : public testutil::LiveStageTest, public ::testing::WithParamInterface<FootCase> {};

TEST_P(FootEffectTest, TheFloorActsOnTheHeroAsItsKindSays) {
  const FootCase& c = GetParam();
  AddFloor(11);
  for (cBlockDef& block : Stage.PlacedBlocks) {
    block.footEffect = c.effect;
    block.footValue = c.value;
  }
  PlaceHero(2, 10);
  Start();
  const double floorY1 = StagePx(11) - 24;
  double top = PlayAndTrackTop(c.settle);
  const double x0 = hero().m_Box.x1;
  top = std::min(top, PlayAndTrackTop(c.frames, c.dir, c.buttons));
  EXPECT_NEAR(hero().m_Box.x1 - x0, c.dx, 1.0);
  EXPECT_NEAR(floorY1 - top, c.rise, 1.0);
  EXPECT_EQ(CountSound(kSpringSound), c.springSounds);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FootEffectTest, ::testing::ValuesIn(kFootCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Item blocks

// The whole floor gives item 1 of the common palette, which adds 100 to the
// score. Standing, the hero takes it when it lands and then once every
// N x 60 sub-steps (a second) while it stays on the same block: at about
// frames 2, 62 and 122 of 150. Walking, each block its foot line's middle
// lands on gives the item at once: from x 400 to 400 + 2.5 x 64 = 560 the
// middle crosses the blocks from 384, 416, 448, 480, 512 and 544.
struct ItemBlockCase {
  const char* name;
  int32_t frames;
  int16_t dir;
  int32_t score;
};

const ItemBlockCase kItemBlockCases[] = {
    {"StandingOncePerSecond", 150, 0, 300},
    {"WalkingOncePerBlock", 64, kDirRight, 600},
};

class ItemBlockTest : public testutil::LiveStageTest, public ::testing::WithParamInterface<ItemBlockCase> {};

TEST_P(ItemBlockTest, TheBlockUnderTheHeroGivesItsItem) {
  const ItemBlockCase& c = GetParam();
  cItemDef& coin = CommonPalette.ItemDefs.emplace_back();
  coin.graphicNo = 1;
  coin.commands = {testutil::ItemCommand(kCmdStatusOp, {0, 0, 0, 5, 3, 1, 0, 100})};
  const auto index = static_cast<int16_t>(CommonPalette.ItemDefs.size() - 1);
  AddFloor(11);
  for (cBlockDef& block : Stage.PlacedBlocks) {
    block.itemSource = 1;
    block.itemIndex = index;
  }
  PlaceHero(2, 10);
  Start();
  Play(c.frames, c.dir);
  EXPECT_EQ(SaveData.nScore, c.score);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ItemBlockTest, ::testing::ValuesIn(kItemBlockCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
