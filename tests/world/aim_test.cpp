#include "world/aim.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "block_world.h"
#include "data/flow_cmd.h"
#include "data/move_params.h"
#include "data/system_data.h"
#include "world/units.h"

namespace {

using testutil::Mover;

class AimTest : public testutil::WorldTest {
 protected:
  // The screen scrolls by itself at (sx, sy) per sub-step.
  void Scroll(double sx, double sy) {
    field_.m_ScrollX.m_dAutoSpeed = sx;
    field_.m_ScrollY.m_dAutoSpeed = sy;
  }
  struct Aim {
    double vx = 0, vy = 0;
    int32_t side = -1;
    int32_t result = -1;
  };
  static Aim AimFrom(const cObject* mover, double tx, double ty, double speed, int32_t relative = 0,
                     int32_t straight = 0, int32_t arrival = 1) {
    Aim aim;
    aim.result = AimVelocity(aim.vx, aim.vy, aim.side, mover, 100, 200, tx, ty, speed, relative, straight, arrival);
    return aim;
  }
};

TEST_F(AimTest, APlainAimHeadsForTheTargetAtTheSpeed) {
  const Aim aim = AimFrom(nullptr, 130, 160, 5);
  EXPECT_DOUBLE_EQ(aim.vx, 3);
  EXPECT_DOUBLE_EQ(aim.vy, -4);
  EXPECT_EQ(aim.side, 2);
  EXPECT_EQ(aim.result, 0);
  EXPECT_EQ(AimFrom(nullptr, 96, 205, 5).result, 1);
  EXPECT_EQ(AimFrom(nullptr, 96, 205, 5, 0, 0, 0).result, 0);
  EXPECT_EQ(AimFrom(nullptr, 94, 205, 5).side, 1);
}

// A negative speed flees along a diagonal, and a level target counts as
// above: the flight goes down. With the straight flag it aims backward.
TEST_F(AimTest, ANegativeSpeedFleesAlongADiagonal) {
  struct Case {
    double tx, ty;
    double vx, vy;
  };
  const double part = 2 * DiagonalFactor;
  for (const Case& c : {Case{90, 190, part, part}, Case{110, 210, -part, -part}, Case{100, 200, part, part},
                        Case{150, 200, -part, part}}) {
    const Aim aim = AimFrom(nullptr, c.tx, c.ty, -2);
    EXPECT_EQ(aim.vx, c.vx) << c.tx << "," << c.ty;
    EXPECT_EQ(aim.vy, c.vy) << c.tx << "," << c.ty;
    EXPECT_EQ(aim.side, c.vx > 0 ? 2 : 1);
    EXPECT_EQ(aim.result, 0);
  }
  const Aim straight = AimFrom(nullptr, 130, 160, -5, 0, 1);
  EXPECT_DOUBLE_EQ(straight.vx, -3);
  EXPECT_DOUBLE_EQ(straight.vy, 4);
}

// Who accounts for a screen scrolling by itself at (0.5, -0.25).
TEST_F(AimTest, TheScrollCorrection) {
  Scroll(0.5, -0.25);
  Mover synced(0, 0, 20, 20);
  synced.m_bScrollSync = 1;
  Mover free(0, 0, 20, 20);
  struct Case {
    const char* name;
    int32_t compat214;
    const cObject* mover;
    int32_t relative;
    double speed, scrollShare;  // the velocity is the plain one + share x scroll
  };
  const std::vector<Case> cases = {
      {"Compat214 adds the scroll", 1, &free, 0, 5, 1},
      {"Compat214, no mover", 1, nullptr, 0, 5, 1},
      {"no mover", 0, nullptr, 0, 5, 0},
      {"a mover off the scroll takes it off", 0, &free, 0, 5, -1},
      {"a synced mover with its own speeds keeps the plain velocity", 0, &synced, 1, 5, 0},
      {"fleeing, synced mover", 0, &synced, 0, -2, -1},
      {"fleeing, mover off the scroll, relative", 0, &free, 1, -2, -1},
      {"fleeing, mover off the scroll", 0, &free, 0, -2, 0},
      {"fleeing, synced mover, relative", 0, &synced, 1, -2, 0},
  };
  for (const Case& c : cases) {
    SystemData.Compat214 = c.compat214;
    Scroll(0, 0);
    const Aim plain = AimFrom(nullptr, 130, 160, c.speed);
    Scroll(0.5, -0.25);
    const Aim aim = AimFrom(c.mover, 130, 160, c.speed, c.relative);
    EXPECT_DOUBLE_EQ(aim.vx, plain.vx + c.scrollShare * 0.5) << c.name;
    EXPECT_DOUBLE_EQ(aim.vy, plain.vy - c.scrollShare * 0.25) << c.name;
  }
  // An axis that stopped at its limit does not scroll.
  SystemData.Compat214 = 1;
  field_.m_ScrollY.m_bAtLimit = 1;
  const Aim aim = AimFrom(&free, 130, 160, 5);
  EXPECT_DOUBLE_EQ(aim.vx, 3.5);
  EXPECT_DOUBLE_EQ(aim.vy, -4);
}

// A synced mover moving by its own rule gets a velocity whose course
// relative to the screen runs straight to the target. Toward larger
// coordinates on the axis of the larger distance it keeps the speed; the
// other way the root is negated rather than chosen again, so the speed
// drifts.
TEST_F(AimTest, ASyncedMoverSolvesForItsCourseOnTheScreen) {
  Mover synced(0, 0, 20, 20);
  synced.m_bScrollSync = 1;
  struct Case {
    double sx, sy, tx, ty, speed;
    double vx, vy;  // expected, or NaN where the speed holds
  };
  const double any = std::nan("");
  for (const Case& c : {Case{0.5, 0, 100, 300, 2, any, any}, Case{-1, 0.75, 400, 180, 3, any, any},
                        Case{0.5, -0.25, 130, 160, 5, 3.421247653315727, -4.144996871087636},
                        Case{0, 0.5, 20, 150, 1.5, -0.99540422116838, -0.12212763823023756}}) {
    Scroll(c.sx, c.sy);
    const Aim aim = AimFrom(&synced, c.tx, c.ty, c.speed);
    if (std::isnan(c.vx)) {
      EXPECT_NEAR(std::hypot(aim.vx, aim.vy), c.speed, 1e-9) << c.tx << "," << c.ty;
    } else {
      EXPECT_NEAR(aim.vx, c.vx, 1e-12) << c.tx << "," << c.ty;
      EXPECT_NEAR(aim.vy, c.vy, 1e-12) << c.tx << "," << c.ty;
    }
    const double dx = c.tx - 100, dy = c.ty - 200;
    const double rx = aim.vx - c.sx, ry = aim.vy - c.sy;  // the course on the screen
    EXPECT_NEAR(rx * dy - ry * dx, 0, 1e-9) << c.tx << "," << c.ty;
    EXPECT_GT(rx * dx + ry * dy, 0) << c.tx << "," << c.ty;
  }
  // Speed 1 against a scroll of 5 across the course: no such velocity.
  Scroll(5, 0);
  const Aim plain = AimFrom(&synced, 100, 210, 1);
  EXPECT_EQ(plain.vx, 0);
  EXPECT_EQ(plain.vy, 1);
  EXPECT_EQ(plain.side, 0);
  // At the target itself the course has no direction: the routine stops
  // with no side and no arrival.
  const Aim there = AimFrom(&synced, 100, 200, 1);
  EXPECT_EQ(there.result, 0);
  EXPECT_EQ(there.side, -1);
}

TEST_F(AimTest, ApproachAlongOneAxis) {
  struct Case {
    double position, target, speed;
    int32_t arrival;
    double velocity;
    int32_t side, result;
  };
  for (const Case& c : {Case{100, 150, 2, 1, 2, 2, 0}, Case{100, 100, 2, 1, -2, 1, 1}, Case{100, 98.5, 2, 1, -2, 1, 1},
                        Case{100, 98, 2, 1, -2, 1, 0}, Case{100, 101, 2, 0, 2, 2, 0}}) {
    double vx = 9, vy = 9;
    int32_t side = -1;
    EXPECT_EQ(cGameObj::ApproachAxis(vx, vy, side, nullptr, c.position, c.target, c.speed, 0, c.arrival), c.result);
    EXPECT_EQ(vx, c.velocity);
    EXPECT_EQ(vy, 0);
    EXPECT_EQ(side, c.side);
    EXPECT_EQ(cGameObj::ApproachAxisY(vx, vy, side, nullptr, c.position, c.target, c.speed, 0, c.arrival), c.result);
    EXPECT_EQ(vy, c.velocity);
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(side, 0);
  }
  // Only a synced mover with its own speeds under Compat214 moves with the
  // scroll.
  Scroll(0.5, 0.25);
  Mover synced(0, 0, 20, 20);
  synced.m_bScrollSync = 1;
  double vx = 0, vy = 0;
  int32_t side = 0;
  for (const int32_t compat214 : {0, 1}) {
    SystemData.Compat214 = compat214;
    cGameObj::ApproachAxis(vx, vy, side, &synced, 100, 150, 2, 0, 0);
    EXPECT_EQ(vx, compat214 != 0 ? 2.5 : 2);
    cGameObj::ApproachAxis(vx, vy, side, &synced, 100, 150, 2, 1, 0);
    EXPECT_EQ(vx, 2);
    cGameObj::ApproachAxisY(vx, vy, side, &synced, 100, 150, 2, 0, 0);
    EXPECT_EQ(vy, compat214 != 0 ? 2.25 : 2);
  }
}

// The target point of a move command is the picture's centre plus the
// command's offset on the axes its locks leave; on arrival a command
// that stops at its target puts the centre there and ends its move.
TEST_F(AimTest, MoveTargetsAndArrival) {
  Mover target(0, 0, 20, 20);
  target.m_rcScreen = {100, 50, 131, 97};
  target.m_nPicWidth = 32;
  target.m_nPicHeight = 48;
  cFlowCmd command;
  command.move = std::make_shared<cEdMove>();
  cFlowCmdRun entry;
  entry.m_pCmd = &command;
  entry.m_nOfsX = 10;
  entry.m_nOfsY = -5;
  struct Case {
    int8_t lockX, lockY;
    double x, y;
  };
  for (const Case& c : {Case{0, 0, 126, 69}, Case{1, 0, 116, 69}, Case{0, 1, 126, 74}, Case{1, 1, 126, 74}}) {
    command.move->lockX = c.lockX;
    command.move->lockY = c.lockY;
    double x = 0, y = 0;
    target.GetMoveTargetPoint(x, y, entry);
    EXPECT_EQ(x, c.x) << int{c.lockX} << int{c.lockY};
    EXPECT_EQ(y, c.y) << int{c.lockX} << int{c.lockY};
  }

  Mover mover(500, 300, 20, 20);
  mover.m_nPicWidth = mover.m_nPicHeight = 20;
  mover.UpdateScreenRect();  // the view at 0, 0: the centre is 510, 310
  entry.m_dSpeed = 3;
  entry.m_dVelX = entry.m_dVelY = 1;
  EXPECT_EQ(mover.ApproachTargetX(entry, &mover, 520, 0, 1), 0);
  EXPECT_EQ(entry.m_dVelX, 3);
  EXPECT_EQ(entry.m_nDirType, 2);
  EXPECT_EQ(mover.ApproachTargetY(entry, &mover, 312, 0, 1), 1);
  EXPECT_EQ(entry.m_dVelX + entry.m_dVelY, 0);  // stopped
  EXPECT_EQ(mover.m_Box.y1, 302);
  entry.m_dVelX = entry.m_dVelY = 1;
  command.move->stopAtTarget = 0;
  EXPECT_EQ(mover.ApproachTargetXY(entry, &mover, 511, 311, 0, 1), 1);
  EXPECT_NE(entry.m_dVelX, 0);  // arrived, but the command does not stop there
  EXPECT_EQ(mover.m_Box.x1, 500);
}

}  // namespace
