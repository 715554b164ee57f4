// The blocks under the hero's feet: the special blocks by kind over the
// frame they last, and the item blocks giving their item once a second.

#include <gtest/gtest.h>

#include "data/common_palette.h"
#include "data/stage.h"
#include "sound/sound_request_recorder.h"
#include "sound/sound_requests.h"
#include "world/block_map.h"
#include "world/hero.h"
#include "play_test_util.h"

namespace {

constexpr int32_t kSubSteps = 2;  // hit level 2

// The play fixture's hero, at two sub-steps a frame.
class FootBlockTest : public testutil::PlayTest {
 protected:

  // A floor of `block` under the hero, which stands on its first cell.
  void StandOn(const cBlockDef& block) {
    cStage stage;
    stage.Width = 4;
    stage.Height = 4;
    for (int16_t bx = 0; bx < stage.Width; ++bx) {
      cBlockDef placed = block;
      placed.graphicNo = 1;
      placed.hitType = kHitSolid;
      placed.posX = bx;
      placed.posY = 3;
      stage.PlacedBlocks.push_back(placed);
    }
    BlockMap.Build(stage);
    hero().m_nCellUnder = hero().m_nLandedCell = hero().m_nPrevLandedCell = BlockMap.CellOfBlock(0, 3);
    hero().m_bAirborne = 0;  // it has landed there
  }
  testutil::SoundRequestRecorder sounds_;
};

struct SpecialCase {
  const char* name;
  int8_t effect;
  int32_t value;
  double vxAfter;  // from vx 4 after the first sub-step
  int32_t noJump;
};

class SpecialBlockTest : public FootBlockTest, public ::testing::WithParamInterface<SpecialCase> {};

// Speed and pushes work on every sub-step of one frame; the hero is then
// pressed onto the ground again.
TEST_P(SpecialBlockTest, EachKindWorksOnTheHeroForOneFrame) {
  const SpecialCase& c = GetParam();
  cBlockDef block;
  block.footEffect = c.effect;
  block.footValue = c.value;
  StandOn(block);
  hero().m_bNoJump = 1 - c.noJump;
  hero().m_dVX = 4;
  EXPECT_EQ(field_.SpecialBlockUnderHero(hero()), 0);
  EXPECT_DOUBLE_EQ(hero().m_dVX, c.vxAfter);
  EXPECT_EQ(hero().m_bNoJump, c.noJump);
  if (c.effect == 2) return;
  hero().m_nCellUnder = kNoCell;  // off the block: the frame's effect goes on
  hero().m_dVX = 4;
  hero().m_dVY = 0;
  for (int32_t step = 1; step < kSubSteps; ++step) field_.SpecialBlockUnderHero(hero());
  EXPECT_DOUBLE_EQ(hero().m_dVX, c.vxAfter);
  EXPECT_DOUBLE_EQ(hero().m_dVY, 1.0);
  hero().m_dVX = 4;
  field_.SpecialBlockUnderHero(hero());
  EXPECT_DOUBLE_EQ(hero().m_dVX, 4) << "the frame is over";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialBlockTest,
                         ::testing::Values(SpecialCase{"SpeedFactor", 3, 50, 2.0, 0},
                                           SpecialCase{"PushLeft", 4, 10, 4 - 1.0 / kSubSteps, 0},
                                           SpecialCase{"PushRight", 5, 10, 4 + 1.0 / kSubSteps, 0},
                                           SpecialCase{"JumpBlock", 2, 0, 4, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FootBlockTest, ASpringThrowsTheHeroUpWithItsSoundAndAFlyingHeroFeelsNothing) {
  cBlockDef spring;
  spring.footEffect = 1;
  spring.footValue = 4;
  StandOn(spring);
  hero().m_bFlying = 1;
  field_.SpecialBlockUnderHero(hero());
  EXPECT_EQ(hero().m_dVY, 0);
  EXPECT_TRUE(sounds_.Take().empty());

  hero().m_bFlying = 0;
  field_.SpecialBlockUnderHero(hero());
  EXPECT_EQ(sounds_.Take(), (std::vector<int64_t>{kSoundSpring}));
  EXPECT_LT(hero().m_dVY, 0);
  EXPECT_EQ(hero().m_bJumping, 1);
  EXPECT_EQ(hero().m_bJumpLocked, 1);
}

// The item's sound tells that it was given.
TEST_F(FootBlockTest, AnItemBlockGivesItsItemOnceASecondWhileTheHeroStaysOnIt) {
  CommonPalette.ItemDefs.resize(2);
  CommonPalette.ItemDefs[1].graphicNo = 1;
  CommonPalette.ItemDefs[1].sound = 5;
  cBlockDef block;
  block.itemSource = 1;
  block.itemIndex = 1;
  StandOn(block);
  const int64_t given = 5 + 16;  // database sound 5
  int32_t gifts = 0;
  for (int32_t step = 0; step < 60 * kSubSteps + 1; ++step) {
    EXPECT_EQ(field_.ItemBlockUnderHero(hero()), 0);
    gifts += static_cast<int32_t>(sounds_.Take().size());
  }
  EXPECT_EQ(gifts, 2) << "at once, and again a second later";

  hero().m_nLandedCell = BlockMap.CellOfBlock(1, 3);  // landed on the next block
  field_.ItemBlockUnderHero(hero());
  field_.ItemBlockUnderHero(hero());
  EXPECT_EQ(sounds_.Take(), (std::vector<int64_t>{given}));
}

}  // namespace
