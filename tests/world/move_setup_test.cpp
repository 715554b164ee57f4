/*
 * Checks how a game object turns a move command into a velocity, a turn request, an angle or an
 * offset. The fixture holds one object and one command; tests edit the command through move(),
 * call a setup method and read the results from reference arguments or from the command's run
 * entry. Positive y points down, and a request of 1 turns left, 2 turns right and 0 asks for no
 * turn. The derived fixtures add what their moves depend on: scroll positions and a placed box for
 * moves to a point, and a stage size and a screen rectangle for avoiding moves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "data/flow_cmd.h"
#include "data/stage.h"
#include "world/direction.h"
#include "world/game_obj.h"
#include "world_test_util.h"

namespace {

// The sine and cosine of 45 degrees, so a diagonal move at speed 2 gets about 1.414 on each axis
// and keeps its total speed.
constexpr double kDiagonal = 0.7071067811865475;

class MoveSetupTest : public testutil::WorldTest {
 protected:
  MoveSetupTest() {
    object_.Init(1, kKindChara, 0, 1, 0, nullptr, 0, 4, 0, 24, 32, 32, 32, 1, 0, 0);
    object_.InitFlows(nullptr, 0, 0, 0);
    // Must be 0 here: with 1, the setup methods leave the turn request as it was.
    object_.m_Def.facingFixed = 0;
    command_.move = std::make_shared<cEdMove>();
    // The entry only points at command_, so the two must live together in the fixture.
    entry_.m_pCmd = &command_;
  }

  cEdMove& move() { return *command_.move; }

  struct Velocity {
    double vx;
    double vy;
    int32_t request;
  };
  // The velocity starts at 9, a value no case expects, so a setup that forgets to write an axis is
  // noticed.
  Velocity Dir(int32_t code, int32_t request = -1) {
    Velocity v{9, 9, request};
    object_.SetupDirMove(v.vx, v.vy, v.request, 2.0, code);
    return v;
  }
  Velocity Angle(int32_t code, int32_t angle) {
    Velocity v{9, 9, -1};
    object_.SetupAngleMove(v.vx, v.vy, v.request, 2.0, code, angle);
    return v;
  }

  cGameObj object_;
  cFlowCmd command_;
  cFlowCmdRun entry_;
};

// The angle is the command's own plus the clone number times the step per clone. Mirroring takes
// 360 minus that, and the remainder by 360 follows: -400 mirrored is 760, which gives 40. Without
// mirroring a negative angle keeps its sign, so -30 stays -30.
TEST_F(MoveSetupTest, CommandAnglesMirrorByTheFirstFacingAndStayBelow360) {
  const struct {
    int16_t angle;
    int16_t perClone;
    int16_t clone;
    int8_t mirror;
    int8_t firstFacing;
    int32_t expected;
  } cases[] = {
      {350, 20, 1, 0, 0, 10},  {-30, 0, 0, 0, 0, -30},  {30, 0, 0, 1, 1, 330},   {30, 0, 0, 1, 0, 30},
      {-30, 0, 0, 1, 1, 30},   {0, 0, 0, 1, 1, 0},      {720, 0, 0, 0, 0, 0},    {100, 100, 30, 0, 0, 220},
      {-400, 0, 0, 1, 1, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " + " << c.perClone << " x " << c.clone);
    move().angle = c.angle;
    move().anglePerClone = c.perClone;
    move().angleMirror = c.mirror;
    object_.m_nClone = c.clone;
    object_.m_Def.initialFacing = c.firstFacing;
    object_.m_nFacing = 1 - c.firstFacing;  // the facing now does not count
    object_.GetCommandAngle(entry_);
    EXPECT_EQ(entry_.m_nAngle, c.expected);
  }
}

// A block is 32 pixels, so x is 2 x 32 + 5 = 69 and y is -32 + 3 = -29. An axis is negated only
// when its mirror flag is set and the first facing is 1.
TEST_F(MoveSetupTest, CommandOffsetsMirrorEachAxisByTheFirstFacing) {
  move().targetXBlocks = 2;
  move().targetXDots = 5;
  move().targetYBlocks = -1;
  move().targetYDots = 3;
  const struct {
    int8_t firstFacing;
    int8_t mirrorX;
    int8_t mirrorY;
    int32_t x;
    int32_t y;
  } cases[] = {{0, 1, 1, 69, -29}, {1, 1, 0, -69, -29}, {1, 0, 1, 69, 29}, {1, 0, 0, 69, -29}};
  for (const auto& c : cases) {
    object_.m_Def.initialFacing = c.firstFacing;
    move().mirrorX = c.mirrorX;
    move().mirrorY = c.mirrorY;
    object_.GetCommandOffset(entry_);
    EXPECT_EQ(entry_.m_nOfsX, c.x);
    EXPECT_EQ(entry_.m_nOfsY, c.y);
  }
}

TEST_F(MoveSetupTest, DirectionMovesByCodeFacingAndFlying) {
  object_.m_nFacing = 1;
  const double d = 2.0 * kDiagonal;
  // Code -> velocity and request for a flyer; a walker keeps only vx.
  const struct {
    int32_t code;
    double vx;
    double vy;
    int32_t request;
  } cases[] = {
      {0, 2, 0, 2},  {1, -2, 0, 1},  {2, -2, 0, 1}, {3, 2, 0, 2},  {4, 0, 2, 0},   {5, 0, -2, 0},
      {6, 0, -2, 0}, {7, 0, 2, 0},   {8, -d, -d, 1}, {9, -d, d, 1}, {10, d, -d, 2}, {11, d, d, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    object_.m_bFlying = 1;
    Velocity v = Dir(c.code);
    EXPECT_DOUBLE_EQ(v.vx, c.vx);
    EXPECT_DOUBLE_EQ(v.vy, c.vy);
    EXPECT_EQ(v.request, c.request);
    object_.m_bFlying = 0;
    v = Dir(c.code);
    EXPECT_DOUBLE_EQ(v.vx, c.vx);
    EXPECT_EQ(v.vy, 0);
    EXPECT_EQ(v.request, c.request) << "up or down on the ground clears the request";
  }
  for (int32_t code : {13, -1}) {
    const Velocity v = Dir(code, 5);
    // No direction still writes the velocity, replacing the starting 9s with 0.
    EXPECT_EQ(v.vx + v.vy, 0);
    EXPECT_EQ(v.request, 5) << "no direction leaves the request alone";
  }
}

// The object still moves left at full speed; only the request, 7 on entry, must come back
// unchanged from all three kinds of setup.
TEST_F(MoveSetupTest, MovesNeverTurnAnObjectThatOnlyTurnsByCommand) {
  object_.m_Def.facingFixed = 1;
  object_.m_bFlying = 1;
  const Velocity dir = Dir(kDirCodeLeft, 7);
  EXPECT_EQ(dir.vx, -2);
  EXPECT_EQ(dir.request, 7);
  Velocity angled{0, 0, 7};
  object_.SetupAngleMove(angled.vx, angled.vy, angled.request, 2, kDirCodeUpRight, 0);
  EXPECT_EQ(angled.request, 7);
  Velocity point{0, 0, 7};
  int32_t frames = 0;
  move().pointMode = 1;
  object_.SetupPointMove(point.vx, point.vy, point.request, 2, -50, 0, move(), frames);
  EXPECT_EQ(point.vx, -2);
  EXPECT_EQ(point.request, 7);
}

// Angles count from left at 0 through up at 90 and right at 180 to down at 270, and the command's
// angle is added to that of the code. The request follows the code's side and not the final
// velocity: front while facing left, turned by 180, moves right but still asks for left.
TEST_F(MoveSetupTest, AngledMovesTurnTheCodesAngle) {
  object_.m_bFlying = 1;
  object_.m_nFacing = 0;
  const double s = 2.0 * kDiagonal;
  const struct {
    int32_t code;
    int32_t angle;
    double vx;
    double vy;
    int32_t request;
  } cases[] = {
      {kDirCodeUpRight, 0, s, -s, 2},           // 135 degrees: up and to the right
      {kDirCodeLeft, 90, 0, -2, 1},             // left turned by 90: up
      {kDirCodeFront, 180, 2, 0, 1},            // front (left) turned back
      {kDirCodeDown, 0, 0, 2, 0},
      {kDirCodeRight, 0x10000 + 90, 0, 2, 2},   // only the low 16 bits: 180 + 90
      {kDirCodeRight, 65536 - 90, 0, -2, 2},    // -90 as a 16-bit value: 90
      {13, 180, 2, 0, -1},                  // no direction: from 0 degrees, no request
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.angle);
    const Velocity v = Angle(c.code, c.angle);
    // Sine and cosine leave tiny remainders where the exact value is 0, hence the tolerance.
    EXPECT_NEAR(v.vx, c.vx, 1e-12);
    EXPECT_NEAR(v.vy, c.vy, 1e-12);
    EXPECT_EQ(v.request, c.request);
  }
  object_.m_bFlying = 0;
  const Velocity walker = Angle(kDirCodeUpRight, 0);
  EXPECT_EQ(walker.vy, 0) << "no vertical part on the ground";
}

class PointMoveTest : public MoveSetupTest {
 protected:
  PointMoveTest() {
    field_.m_ScrollX.m_dPos = 300;
    field_.m_ScrollY.m_dPos = 200;
    // Ten blocks of 32 pixels put the stage corner 320 pixels into the map, which is the 320 taken
    // off in the absolute case.
    field_.m_ScrollX.m_nMarginBlocks = field_.m_ScrollY.m_nMarginBlocks = 10;
    // Box at (412, 300): its picture starts 4 pixels left of it, so the
    // picture left on screen is 108 and the centre 108 + 12 + 300 = 420.
    object_.m_Box = {412, 300, 435, 331};
    object_.m_dStartX = 500;
    object_.m_dStartY = 250;
    // Must follow the scroll positions and the box, since the screen rectangle is derived from
    // both.
    object_.UpdateScreenRect();
    move().stopAtTarget = 0;
  }
  Velocity Point(int32_t ofsX, int32_t ofsY, int32_t& frames, double speed = 2.0) {
    Velocity v{9, 9, -1};
    object_.SetupPointMove(v.vx, v.vy, v.request, speed, ofsX, ofsY, move(), frames);
    return v;
  }
};

TEST_F(PointMoveTest, ReferencesOfThePoint) {
  // The centre is (420, 316); every case aims 30 right and 40 down of it
  // (a 3-4-5 triangle), or at the centre itself.
  const struct {
    int8_t mode;
    int32_t ofsX;
    int32_t ofsY;
  } cases[] = {
      {0, 420 + 30 - 500, 316 + 40 - 250},           // from the placed position
      {1, 30, 40},                                   // relative
      {2, 420 + 30 - 320 - 16, 316 + 40 - 320 - 16},  // absolute, from the map's stage corner
      {3, 120 + 30 - 16, 116 + 40 - 16},             // a point of the view
  };
  // All four offsets name the point (450, 356). In mode 3, for example, x is 134 + 16 + the scroll
  // of 300 = 450. The distance is 50, so speed 2 splits into 1.2 and 1.6.
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.mode});
    move().pointMode = c.mode;
    int32_t frames = -1;
    const Velocity v = Point(c.ofsX, c.ofsY, frames);
    EXPECT_DOUBLE_EQ(v.vx, 2.0 * 0.6);
    EXPECT_DOUBLE_EQ(v.vy, 2.0 * 0.8);
    EXPECT_EQ(v.request, 2);
    EXPECT_EQ(frames, -1) << "frames only with stop-at-target";
  }
}

TEST_F(PointMoveTest, AxesLocksAndTheFramesToTheTarget) {
  move().pointMode = 1;
  move().stopAtTarget = 1;
  int32_t frames = 0;
  Velocity v = Point(-30, 40, frames);
  EXPECT_DOUBLE_EQ(v.vx, -1.2);
  EXPECT_EQ(v.request, 1);
  // Distance 50 at 2 pixels a step takes 25 steps.
  EXPECT_EQ(frames, 25);
  move().lockX = 1;
  v = Point(-30, 40, frames);
  EXPECT_EQ(v.vx, 0) << "a locked axis keeps the distance but not the speed";
  // Still 1.6 and not 2, because the speed is split by the full distance before the locked axis is
  // dropped.
  EXPECT_DOUBLE_EQ(v.vy, 1.6);
  EXPECT_EQ(v.request, 0);
  move().lockX = 0;
  move().useY = 0;
  v = Point(-30, 40, frames);
  EXPECT_DOUBLE_EQ(v.vx, -2);
  EXPECT_EQ(v.vy, 0);
  // An unused axis, unlike a locked one, leaves the distance too: 30 pixels at speed 2 take 15
  // steps.
  EXPECT_EQ(frames, 15);
  frames = 99;
  Point(-30, 40, frames, 0);
  EXPECT_EQ(frames, 99) << "a speed of 0 leaves the frames";
}

TEST_F(PointMoveTest, APointAtTheOwnCentreGivesNoVelocityAndNoFrames) {
  move().pointMode = 1;
  move().stopAtTarget = 1;
  int32_t frames = 7;
  // The distance is 0, so dividing by it would give NaN. The stale 7 in frames must be overwritten
  // as well.
  const Velocity v = Point(0, 0, frames);
  EXPECT_EQ(v.vx, 0);
  EXPECT_EQ(v.vy, 0);
  EXPECT_EQ(v.request, 0);
  EXPECT_EQ(frames, 0);
  // Stop-when-reached also stops a move that would overshoot in one step.
  move().stopWhenReached = 1;
  // The target is about 1.41 pixels away, less than one step of 2.
  const Velocity near = Point(1, 1, frames);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(near.vx, 0);
  EXPECT_EQ(near.vy, 0);
  EXPECT_EQ(near.request, 0);
  move().lockY = 1;
  const Velocity locked = Point(1, 1, frames);
  EXPECT_EQ(locked.vx, 0);
  EXPECT_EQ(locked.vy, 0) << "a locked axis has no speed to stop";
}

class AvoidMoveTest : public MoveSetupTest {
 protected:
  AvoidMoveTest() {
    entry_.m_dSpeed = 3;
    // Well beyond the 640 by 480 view, so the scrolling cases have room to move.
    Stage.PixelWidth = 3200;
    Stage.PixelHeight = 2400;
  }
  // The velocity for direction `code` with the picture at x, y on screen.
  std::pair<double, double> Avoid(int8_t code, int32_t x, int32_t y) {
    move().direction = code;
    // Sets the screen rectangle directly, bypassing the box and the scroll. Its edges are
    // inclusive, so x + 31 makes the picture 32 pixels wide.
    object_.m_rcScreen = {x, y, x + 31, y + 31};
    entry_.m_dVelX = entry_.m_dVelY = 9;
    object_.SetupAvoidMove(entry_, move());
    return {entry_.m_dVelX, entry_.m_dVelY};
  }
};

// A left move acts only when the picture's left edge is past 640 - 32 = 608, and a right move only
// when its right edge is below 32. The vertical axis works alike, with 449 past 480 - 32 = 448. A
// diagonal gets the full 3 on both axes, not split as in the direction moves.
TEST_F(AvoidMoveTest, BackTowardTheScreenFromTheSideOppositeTheDirection) {
  using V = std::pair<double, double>;
  object_.m_nFacing = 1;
  EXPECT_EQ(Avoid(kDirCodeLeft, 609, 100), (V{-3, 0}));
  EXPECT_EQ(Avoid(kDirCodeLeft, 608, 100), (V{0, 0}));
  EXPECT_EQ(Avoid(kDirCodeBack, 700, 100), (V{-3, 0})) << "back of a mover facing right is left";
  EXPECT_EQ(Avoid(kDirCodeRight, 0, 100), (V{3, 0})) << "its right edge at 31";
  EXPECT_EQ(Avoid(kDirCodeRight, 1, 100), (V{0, 0}));
  EXPECT_EQ(Avoid(kDirCodeUpLeft, 700, 449), (V{-3, -3}));
  EXPECT_EQ(Avoid(kDirCodeDownRight, -40, -40), (V{3, 3}));
  EXPECT_EQ(Avoid(kDirCodeFrontY, 100, -40), (V{0, 3})) << "front in y of a mover facing right is down";
  EXPECT_EQ(Avoid(kDirCodeInput, 700, 700), (V{0, 0})) << "the input direction is not resolved";
}

TEST_F(AvoidMoveTest, WithTheScreenScrollingTheMoverKeepsUpWhileTheViewHasRoom) {
  using V = std::pair<double, double>;
  cScrollAxis& axis = field_.m_ScrollX;
  axis.m_dAutoSpeed = 2;
  axis.m_dPos = 1000;
  // Left: beyond 608 - |2 + 1| = 605 it moves at the scroll speed less its own.
  EXPECT_EQ(Avoid(kDirCodeLeft, 606, 100), (V{-1, 0}));
  EXPECT_EQ(Avoid(kDirCodeLeft, 605, 100), (V{0, 0}));
  axis.m_dPos = 3200 - 640 - 1;  // no room to scroll on
  // The view is within a pixel of the stage's end, so even a picture far off the right side gets
  // no velocity.
  EXPECT_EQ(Avoid(kDirCodeLeft, 700, 100), (V{0, 0}));
  axis.m_dPos = 1000;
  // The scroll's 2 plus the mover's 3: it keeps pace with the view and gains 3 pixels a step on
  // it.
  EXPECT_EQ(Avoid(kDirCodeRight, -100 + 3 + 31, 100), (V{5, 0})) << "right edge below |2 + 1| + 32";
  axis.m_bAtLimit = 1;
  // 606 passed the scrolling limit of 605 above but is short of the plain limit of 608.
  EXPECT_EQ(Avoid(kDirCodeLeft, 606, 100), (V{0, 0})) << "a stopped scroll takes the plain rule";
  EXPECT_EQ(Avoid(kDirCodeLeft, 609, 100), (V{-3, 0}));
}

}  // namespace
