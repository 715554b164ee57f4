// What the hero meets on its way, as a player sees it: the take modes of
// items and the hit types of blocks, each on a tiny stage played by the
// stage-play scene's frame.
//
// The stage: 20 x 15 blocks (the view's size) at hit level 10 (N = 10) and gravity 0.5,
// floor on row 11. The hero stands on (2, 10) at x1 = StagePx(2) + 8 + 0.5
// = 392.5 (a placed object sits half a pixel into its cell) and walks
// 25 tenths of a pixel a frame: 2.5 px a frame, 150 px in 60 frames.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/save_data.h"
#include "scenes/live_stage.h"

namespace {

using testutil::StagePx;

constexpr double kHeroStartX = StagePx(2) + 8 + 0.5;
constexpr WPARAM kHeroDefeatedSound = 8;

class TouchOutcomeTest : public testutil::LiveStageTest {
 protected:
  void SetUp() override {
    LiveStageTest::SetUp();
    AddFloor(11);
  }
};

// ---- Items

// The item on (5, 10), its 28 x 28 box at x 482..509; it adds 100 to the
// score and plays database sound 3 (entry 16 + 3) when taken. The hero
// walks right past it (its pick-up box from x1 + 0 to x1 + 15 meets the
// item from x1 = 466.5 to 509.5), then back left past it again.
struct TakeCase {
  const char* name;
  int8_t takeMode;
  int32_t scoreAfterFirstPass;
  int32_t scoreAfterReturn;
  size_t itemsLeft;
  int takenSounds;
};

const TakeCase kTakeCases[] = {
    // "1回だけ取れる": taken on the first touch and removed.
    {"Once", 0, 100, 100, 0, 1},
    // "何回でも取れる": taken again on every new touch, never removed.
    {"EveryTouch", 1, 100, 200, 1, 2},
    // "取れない": never taken.
    {"Never", 2, 0, 0, 1, 0},
};

class TakeModeTest : public TouchOutcomeTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakeModeTest, AnItemIsTakenAsItsTakeModeSays) {
  const TakeCase& c = GetParam();
  PlaceHero(2, 10);
  cItemDef& item = PlaceItem(5, 10);
  item.takeMode = c.takeMode;
  item.sound = 3;
  // "ステータスの操作": the system value score (subject 5, value 3), add (1)
  // the constant 100.
  item.commands = {testutil::ItemCommand(kCmdStatusOp, {0, 0, 0, 5, 3, 1, 0, 100})};
  Start();
  Play(60, kDirRight);
  EXPECT_EQ(SaveData.nScore, c.scoreAfterFirstPass);
  Play(60, kDirLeft);
  EXPECT_EQ(SaveData.nScore, c.scoreAfterReturn);
  EXPECT_EQ(ItemList.size(), c.itemsLeft);
  EXPECT_EQ(CountSound(16 + 3), c.takenSounds);
}

INSTANTIATE_TEST_SUITE_P(Modes, TakeModeTest, ::testing::ValuesIn(kTakeCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Block hit types

// One block on (5, 10) in the walker's way, or under a hero dropped from
// (5, 8). A wall on column 5 stops a walker with x2 on the last pixel
// before it, 479: x1 = 479 - 15 = 464 (its fraction .5 kept: 463.5).
// Landing on the block puts y2 on 447 + 32 x 6 = StagePx(10) - 1; without
// it the hero lands on the floor, y2 = StagePx(11) - 1.
struct HitCase {
  const char* name;
  int8_t hitType;
  int8_t passGroup;
  bool chara;    // a character walks (else the hero)
  bool dropped;  // the hero drops onto the block (else walks at it)
  double x1;     // after 60 frames (walking)
  double y2;     // after 60 frames (dropped)
  bool defeated;
};

constexpr double kPast = kHeroStartX + 150;
constexpr double kAtWall = 463.5;

const HitCase kHitCases[] = {
    {"NoneLetsTheHeroThrough", 0, -1, false, false, kPast, 0, false},
    {"SolidStopsTheHero", 1, -1, false, false, kAtWall, 0, false},
    {"DeadlyKillsTheHero", 2, -1, false, false, 0, 0, true},
    {"SolidPassesItsOwnGroup", 1, 0, false, false, kPast, 0, false},
    // A character's walk: the same speed; a deadly block is a wall for it.
    {"SolidStopsACharacter", 1, -1, true, false, kAtWall, 0, false},
    {"DeadlyIsAWallForACharacter", 2, -1, true, false, kAtWall, 0, false},
    {"NoneLetsTheDropThrough", 0, -1, false, true, 0, StagePx(11) - 1, false},
    {"SolidCatchesTheDrop", 1, -1, false, true, 0, StagePx(10) - 1, false},
    {"DeadlyKillsTheDrop", 2, -1, false, true, 0, 0, true},
};

class BlockHitTest : public TouchOutcomeTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BlockHitTest, ABlockStopsPassesOrKillsAsItsHitTypeSays) {
  const HitCase& c = GetParam();
  cBlockDef& block = AddBlock(5, 10);
  block.hitType = c.hitType;
  block.passGroup = c.passGroup;
  PlaceHero(c.chara ? 9 : 2, c.dropped ? 8 : 10);
  if (c.dropped) Stage.PlacedCharas.back().posX = 5;
  if (c.chara) PlaceChara(2, 10, {testutil::AlwaysFlow({testutil::StraightMove(3, 25, 1000)})});
  Start();
  Play(60, c.chara || c.dropped ? 0 : kDirRight);
  const cGameObj& walker = c.chara ? static_cast<const cGameObj&>(chara()) : hero();
  EXPECT_EQ(walker.m_bDefeated != 0, c.defeated);
  EXPECT_EQ(CountSound(kHeroDefeatedSound), c.defeated ? 1 : 0);
  if (c.defeated) return;
  if (c.dropped)
    EXPECT_NEAR(walker.m_Box.y2, c.y2, 0.5);
  else
    EXPECT_NEAR(walker.m_Box.x1, c.x1, 1.0);
}

INSTANTIATE_TEST_SUITE_P(HitTypes, BlockHitTest, ::testing::ValuesIn(kHitCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
