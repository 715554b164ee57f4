#include <cmath>
#include <cstdint>
#include <vector>

#include "block_world.h"
#include "world/shot.h"

namespace {

using testutil::DrawBlockMap;
using testutil::Mover;

class KnockbackTest : public testutil::BlockWorldTest {
 protected:
  // The pixels a knock-back speed carries the object: applied every
  // sub-step, then decayed, until it is spent.
  static double TravelX(cGameObj& object) {
    double travelled = 0;
    for (int32_t step = 0; object.m_dKnockX != 0 && step < 10000; ++step) {
      travelled += object.m_dKnockX;
      object.DecayKnockbackX();
    }
    return travelled;
  }
};

// Each impact point carries 16 pixels at every hit level; 20 points at
// most, after the target's resistance.
TEST_F(KnockbackTest, AnImpactPointCarriesSixteenPixels) {
  struct Case {
    int32_t level, impact, resistance;
    double dx, dy, travelX;
  };
  for (const Case& c : {Case{1, 25, 3, 1, 0, 320}, Case{10, 25, 3, 1, 0, 320}, Case{1, -25, 3, 2, 0, -320},
                        Case{1, 10, 0, 3, -1, 120}, Case{4, 10, 0, -3, 1, -120}, Case{1, 5, 3, 1, 0, 32}}) {
    Stage.SetHitLevel(c.level);
    Mover object(700, 700, 20, 20);
    object.m_Def.impactResist = static_cast<int8_t>(c.resistance);
    object.ApplyImpact(c.impact, c.dx, c.dy);
    EXPECT_EQ(object.m_bKnockedBack, 1);
    EXPECT_EQ(std::signbit(object.m_dKnockY), c.dy < 0) << c.impact;
    EXPECT_NEAR(TravelX(object), c.travelX, 0.2) << c.level << " " << c.impact;
  }
  // Level 1, 20 points straight: (sqrt(2561) - 1) / 2.
  Stage.SetHitLevel(1);
  double vx = 0, vy = 0;
  cObject::ImpactToSpeed(20, 4, 0, vx, vy);
  EXPECT_DOUBLE_EQ(vx, (std::sqrt(2561.0) - 1) / 2);
  EXPECT_EQ(vy, 0);
  cObject::ImpactToSpeed(20, 0, 0, vx, vy);
  EXPECT_EQ(vx + vy, 0);
}

TEST_F(KnockbackTest, TheKnockBackClearsWhatPushesAgainstIt) {
  Stage.SetHitLevel(1);
  Mover object(700, 700, 20, 20);
  object.m_Def.impactResist = 5;
  object.ApplyImpact(3, 1, 0);  // resisted to nothing: no speed, still knocked back
  EXPECT_EQ(object.m_dKnockX + object.m_dKnockY, 0);
  EXPECT_EQ(object.m_bKnockedBack, 1);
  object.m_bKnockedBack = 0;
  object.ApplyImpact(0, 1, 0);
  EXPECT_EQ(object.m_bKnockedBack, 0);

  object.m_Def.impactResist = 0;
  object.m_dAccelX = -0.5;
  object.m_dAccelY = -1e-9;  // too small to have a direction
  object.m_dVY = -2;
  object.ApplyImpact(10, 1, 1);  // to the right and down
  EXPECT_EQ(object.m_dAccelX, 0);
  EXPECT_EQ(object.m_dAccelY, -1e-9);
  EXPECT_EQ(object.m_dVY, 0);
  object.m_dAccelX = 0.5;
  object.m_dVY = 2;
  object.ApplyImpact(10, 1, 1);
  EXPECT_EQ(object.m_dAccelX, 0.5);
  EXPECT_EQ(object.m_dVY, 2);
}

TEST_F(KnockbackTest, DecayStopsAtZero) {
  Stage.SetHitLevel(10);
  Mover object(700, 700, 20, 20);
  object.m_dKnockX = 0.25;
  object.m_dKnockY = -0.25;
  std::vector<double> x, y;
  for (int32_t step = 0; step < 4; ++step) {
    object.DecayKnockbackX();
    object.DecayKnockbackY();
    x.push_back(object.m_dKnockX);
    y.push_back(object.m_dKnockY);
  }
  EXPECT_NEAR(x[0], 0.15, 1e-12);
  EXPECT_NEAR(x[1], 0.05, 1e-12);
  EXPECT_EQ(x[2], 0);
  EXPECT_EQ(x[3], 0);
  EXPECT_NEAR(y[1], -0.05, 1e-12);
  EXPECT_EQ(y[2], 0);
}

// The vertical knock-back replaces last sub-step's push in vy; a flyer
// adds it; a walker pushed down onto the ground loses it.
TEST_F(KnockbackTest, TheVerticalKnockBackStep) {
  DrawBlockMap({".", "#"});
  struct Case {
    const char* name;
    int32_t flyMode;
    bool onGround;
    double knockY, prevKnockY, vy;
    double expectVY, expectKnockY;
  };
  for (const Case& c : {Case{"flyer", 2, false, 0.5, 0.25, 1, 1.5, 0.5},
                        Case{"walker in the air", 0, false, 0.5, 0.25, 1, 1.25, 0.5},
                        Case{"walker on the ground pushed down", 0, true, 0.5, 0.25, 1, 1, 0},
                        Case{"walker on the ground pushed up", 0, true, -0.5, 0.25, 1, 0.25, -0.5},
                        Case{"no knock-back", 0, false, 0, 0.25, 1, 1, 0}}) {
    Mover object(testutil::Px(0), testutil::Px(0), 20, 20, kKindChara, c.flyMode);
    object.m_nCellUnder = c.onGround ? BlockMap.CellOfBlock(0, 1) : kNoCell;
    object.m_dKnockY = c.knockY;
    object.m_dPrevKnockY = c.prevKnockY;
    object.m_dVY = c.vy;
    object.KnockbackYStep();
    EXPECT_EQ(object.m_dVY, c.expectVY) << c.name;
    EXPECT_EQ(object.m_dKnockY, c.expectKnockY) << c.name;
    EXPECT_EQ(object.m_dPrevKnockY, c.expectKnockY) << c.name;
  }
}

// A body hit pushes along the attacker's velocity, sideways only for a
// walker that is not falling fast; a swing pushes along its facing.
TEST_F(KnockbackTest, BodyAndAttackImpactsTakeTheirDirections) {
  Stage.Gravity = 0.5;
  Stage.SetHitLevel(1);  // a walker falls fast from 8 x 0.5 = 4 per sub-step
  struct Case {
    int32_t flying;
    double vy;
    bool pushedDown;
  };
  for (const Case& c : {Case{0, 3.5, false}, Case{0, 4, true}, Case{2, 0.5, true}}) {
    Mover attacker(700, 700, 20, 20);
    attacker.m_Def.flying = static_cast<int8_t>(c.flying);
    attacker.m_Def.bodyImpact = 10;
    attacker.m_dVX = -1;
    attacker.m_dVY = c.vy;
    Mover victim(700, 700, 20, 20);
    victim.ApplyBodyImpact(attacker);
    EXPECT_LT(victim.m_dKnockX, 0);
    EXPECT_EQ(victim.m_dKnockY > 0, c.pushedDown) << c.flying << " " << c.vy;
  }
  cShot swing;
  swing.m_Params.impact = 4;
  swing.m_nFacing = 0;
  swing.m_dVX = 5;
  swing.m_dVY = 5;
  Mover victim(700, 700, 20, 20);
  victim.ApplyAttackImpact(swing);
  EXPECT_LT(victim.m_dKnockX, 0);
  EXPECT_EQ(victim.m_dKnockY, 0);
  swing.m_bProjectile = 1;
  victim.ApplyAttackImpact(swing);
  EXPECT_GT(victim.m_dKnockX, 0);
  EXPECT_EQ(victim.m_dKnockX, victim.m_dKnockY);
}

}  // namespace
