#include <cmath>
#include <cstdint>

#include "block_world.h"

namespace {

using testutil::Mover;

class JumpTest : public testutil::WorldTest {
 protected:
  static void SetGravity(double gravity, int32_t level) {
    Stage.Gravity = gravity;
    Stage.SetHitLevel(level);
  }
};

// Gravity is added before each step; the speed rises the height asked
// for, and the apex time counts the rising sub-steps plus N.
TEST_F(JumpTest, AJumpRisesItsHeightAndPeaksAtItsApexTime) {
  struct Case {
    double gravity;
    int32_t level;
    double height;
  };
  for (const Case& c : {Case{0.4, 1, 16}, Case{0.4, 1, 160}, Case{1, 2, 32}, Case{0.4, 10, 48}, Case{1, 10, 160}}) {
    SetGravity(c.gravity, c.level);
    Mover chara(700, 700, 20, 20);
    double speed = chara.JumpSpeed(c.height);
    const int32_t apex = chara.JumpApexTime(speed);
    double rise = 0;
    int32_t steps = 0;
    for (speed += Stage.GravityPerStep; speed < 0; speed += Stage.GravityPerStep, ++steps) rise -= speed;
    EXPECT_NEAR(rise, c.height, 0.2) << c.gravity << " " << c.level << " " << c.height;
    EXPECT_NEAR(apex - Stage.SubStepsPerFrame, steps, 1) << c.gravity << " " << c.level << " " << c.height;
  }
}

TEST_F(JumpTest, TheHeroJumpsLowerTheStrongerTheGravity) {
  for (const double gravity : {0.4, 1.0}) {
    SetGravity(gravity, 3);
    Mover chara(700, 700, 20, 20);
    Mover hero(700, 700, 20, 20, kKindHero);
    EXPECT_DOUBLE_EQ(hero.JumpSpeedHbl(4), chara.JumpSpeed(64) * (0.99 - gravity * 0.025)) << gravity;
  }
}

TEST_F(JumpTest, JumpFramesAreTheRiseInTenthsOfASecond) {
  SetGravity(0.4, 1);
  Mover chara(700, 700, 20, 20);
  struct Case {
    int8_t halfBlocks;
    int32_t frames;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{10, 5}})
    EXPECT_EQ(chara.JumpFrames(c.halfBlocks), c.frames) << int{c.halfBlocks};
  SetGravity(0.4, 10);
  EXPECT_EQ(chara.JumpFrames(0), 1);
  EXPECT_EQ(chara.JumpFrames(10), 5);
}

// Without gravity, or for a negative height, there is no jump: no NaN and
// no division by zero.
TEST_F(JumpTest, NoGravityMeansNoJumpArc) {
  for (const double gravity : {0.0, -0.5, std::nan("")}) {
    SetGravity(gravity, 2);
    Mover hero(700, 700, 20, 20, kKindHero);
    EXPECT_EQ(hero.JumpSpeedHbl(6), 0) << gravity;
    EXPECT_EQ(hero.JumpApexTime(-3), 2) << gravity;
    EXPECT_EQ(hero.JumpFrames(6), 1) << gravity;
  }
  SetGravity(0.4, 1);
  Mover chara(700, 700, 20, 20);
  EXPECT_EQ(chara.JumpSpeedHbl(-3), 0);
}

}  // namespace
