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

// Worked for 4 half blocks (64 pixels) at 3 sub-steps a frame: with
// g = gravity / 9 the speed is -(g + sqrt((512 + g) g)) / 2, and the hero's
// is that times 0.99 - 0.025 x gravity (0.98 and 0.965 here).
TEST_F(JumpTest, TheHeroJumpsLowerTheStrongerTheGravity) {
  struct Case {
    double gravity;
    double speed;
    double heroSpeed;
  };
  for (const Case& c : {Case{0.4, -2.4074649176411564, -2.359315619288333},
                        Case{1.0, -3.8272009049985947, -3.6932488733236437}}) {
    SetGravity(c.gravity, 3);
    Mover chara(700, 700, 20, 20);
    Mover hero(700, 700, 20, 20, kKindHero);
    EXPECT_NEAR(chara.JumpSpeedHbl(4), c.speed, 1e-12) << c.gravity;
    EXPECT_NEAR(hero.JumpSpeedHbl(4), c.heroSpeed, 1e-12) << c.gravity;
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
