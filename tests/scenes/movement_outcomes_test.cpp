// The movement commands as a player sees them: one character on a tiny
// stage runs one command in a "常時" flow, the stage-play scene's frame
// plays it, and the character's position after so many frames is what
// the command's own rules give, worked out by hand below.
//
// Units, at hit level 10 (N = 10 sub-steps a frame) and gravity 0.5: a
// speed of 20 tenths of a pixel a frame is 2 px a frame, 0.2 px a
// sub-step; gravity per sub-step g = 0.005 px. A character's box is
// 16 x 24 standing on the bottom of its cell (16 x 16 centred when it
// flies). The stage: 20 x 15 blocks (the view's size), floor on row 11,
// one wall block at (2, 10), the hero standing at (8, 10). The command is
// followed by a long wait, so that a command that ends shows where it
// stopped.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/live_stage.h"

namespace {

using testutil::CharaCommand;
using testutil::MoveCommand;
using testutil::StagePx;
using testutil::StraightMove;

constexpr int16_t kLong = 1000;  // tenths: longer than any row plays

// Where the character is, relative to where it started, after `frames`.
struct Checkpoint {
  int32_t frames;
  double dx;
  double dy;
};

struct MoveCase {
  const char* name;
  cFlowCmd command;
  int8_t flying;  // 0 walks, 1 flies through blocks
  int8_t facing;  // 0 left, 1 right
  int32_t bx, by;
  std::vector<Checkpoint> checkpoints;
};

cFlowCmd WithMove(cFlowCmd command, void (*shape)(cEdMove&)) {
  shape(*command.move);
  return command;
}

// A movement of `kind` at 20 tenths of a pixel a frame.
cFlowCmd Move(int8_t kind) {
  cFlowCmd command = MoveCommand(kind, kLong);
  command.move->speed = 20;
  return command;
}

// "円移動" over a whole turn (start angle 0, end angle 360) in 10 tenths
// (60 frames), radius 2 half blocks (32 px), turning `sense`.
cFlowCmd Circle(int8_t sense) {
  cFlowCmd command = MoveCommand(kCmdCircleMove, 10);
  command.move->direction = sense;
  command.move->homingLag = 2;
  command.move->distance = 360;
  return command;
}

// "ワープ" in direction `direction` by `halfBlocks`.
cFlowCmd Warp(int8_t direction, int16_t halfBlocks) {
  cFlowCmd command = MoveCommand(kCmdWarp, 0);
  command.move->direction = direction;
  command.move->distance = halfBlocks;
  return command;
}

// "ジャンプ" of a fixed height of 4 half blocks.
cFlowCmd FixedJump() { return CharaCommand(kCmdJump, 0, {kJumpFixed, 0, 4}); }

// Circle: the angle runs 0.6 degrees a sub-step (360 x N / (600 sub-steps)
// / N), 6 a frame: a quarter turn in 15 frames. The velocity is
// -R k cos(a + phase) da with R = 32, k = pi / 180: x = -R sin a; y = +R (cos a - 1)
// turning right (phase 270), -R (cos a - 1) turning left (phase 90). So a
// right turn from the bottom of its circle goes left and up, clockwise on
// the screen: (-32, -32) at a quarter, (0, -64) at a half, home at a
// whole turn; a left turn goes left and down. The running sum of the
// sub-steps lies within 0.4 px of these.
const MoveCase kMoveCases[] = {
    {"StraightRight", StraightMove(3, 20, kLong), 1, 0, 5, 3, {{30, 60, 0}}},
    {"StraightLeft", StraightMove(2, 20, kLong), 1, 0, 5, 3, {{30, -60, 0}}},
    {"StraightUpFlying", StraightMove(6, 20, kLong), 1, 0, 5, 3, {{30, 0, -60}}},
    // A walker never moves up by a straight move: it stays on the floor.
    {"StraightUpWalking", StraightMove(6, 20, kLong), 0, 0, 5, 10, {{30, 0, 0}}},
    // Down-right: 2 / sqrt(2) = 1.41421 px a frame on each axis.
    {"StraightDiagonal", StraightMove(11, 20, kLong), 1, 0, 5, 3, {{30, 42.43, 42.43}}},
    // Angle 90 on direction left: 0 + 90 degrees, (-cos 90, -sin 90) x s: up.
    {"StraightByAngle", WithMove(StraightMove(2, 20, kLong), [](cEdMove& m) { m.angle = 90; }), 1, 0, 5, 3,
     {{30, 0, -60}}},
    // Facing right mirrors the angle: 360 - 90 = 270 on direction left: down.
    {"StraightByAngleMirrored", WithMove(StraightMove(2, 20, kLong), [](cEdMove& m) { m.angle = 90; }), 1, 1, 5, 3,
     {{30, 0, 60}}},
    // To a point 2 blocks to the right: 64 px at 0.2 px a sub-step, 320
    // sub-steps (32 frames), then it stops there.
    {"StraightToPoint",
     WithMove(StraightMove(0, 20, kLong),
              [](cEdMove& m) {
                m.destMode = 1;
                m.pointMode = 1;
                m.targetXBlocks = 2;
              }),
     1, 0, 5, 3, {{20, 40, 0}, {40, 64, 0}}},
    // Walking left from x1 = StagePx(5) + 8 to the wall's right side,
    // x1 = StagePx(3) + 0: 72 px, 36 frames; then back right 2 px a frame.
    {"TurnBackAtAWall", Move(kCmdTurnBackMove), 0, 0, 5, 10,
     {{30, -60, 0}, {50, -72 + 28, 0}}},
    {"CircleRight", Circle(0), 1, 0, 5, 3, {{15, -32.17, -31.83}, {30, -0.34, -64}, {60, 0, 0}}},
    {"CircleLeft", Circle(1), 1, 0, 5, 3, {{15, -32.17, 31.83}, {30, -0.34, 64}, {60, 0, 0}}},
    // "左向きなら右回り": facing left it turns right.
    {"CircleRightWhenFacingLeft", Circle(2), 1, 0, 5, 3, {{15, -32.17, -31.83}}},
    // "左向きなら左回り": facing left it turns left.
    {"CircleLeftWhenFacingLeft", Circle(3), 1, 0, 5, 3, {{15, -32.17, 31.83}}},
    // Facing right with the mirror switch: the sense flips and the angles
    // start half a turn on: x = -R (sin a - sin 180), y = -R (cos a - cos 180)
    // turning left from a = 180: the right turn's path mirrored.
    {"CircleRightFacingRightMirrors", Circle(0), 1, 1, 5, 3, {{15, 32.17, -31.83}, {30, 0.34, -64}}},
    // Towards the hero's centre (592, 656) from the character's (496, 432):
    // (96, 224) / 243.7 x 2 px a frame, 60 px in 30 frames.
    {"HomingFlying", Move(kCmdHomingMove), 1, 0, 5, 3, {{30, 23.64, 55.15}}},
    {"ChargeFlying", Move(kCmdChargeMove), 1, 0, 5, 3, {{30, 23.64, 55.15}}},
    // A walker charges along x alone, right towards the hero.
    {"ChargeWalking", Move(kCmdChargeMove), 0, 0, 4, 10, {{30, 60, 0}}},
    // On screen there is nothing to avoid.
    {"AvoidOnScreen", Move(kCmdAvoidMove), 1, 0, 5, 3, {{30, 0, 0}}},
    // "ワープ" by direction and distance: 3 half blocks right, 48 px at once;
    // 6 half blocks left from x1 = StagePx(5) + 8.5 would end in the wall
    // on column 2, so it is undone.
    {"WarpRight", Warp(3, 3), 0, 0, 5, 10, {{5, 48, 0}}},
    {"WarpIntoAWallIsUndone", Warp(2, 6), 0, 0, 5, 10, {{5, 0, 0}}},
    // A walker in the air falls: g k (k + 1) / 2 after k sub-steps, 25.25 px
    // after 100; one whose movement is disabled neither moves nor falls.
    {"FallsWithoutACommand", CharaCommand(kCmdWait, kLong), 0, 0, 5, 3, {{10, 0, 25.25}}},
    {"DisabledDoesNotFall", CharaCommand(kCmdDisableMove, kLong), 0, 0, 5, 3, {{10, 0, 0}, {30, 0, 0}}},
    // A character's jump of 64 px: v = (-g - sqrt((8 x 64 + g) g)) / 2 =
    // -0.80250, rising while v + k g < 0: 64.00 px above the floor.
    {"JumpFixedHeight", FixedJump(), 0, 0, 5, 10, {{20, 0, -64.0}}},
};

class MovementOutcomeTest : public testutil::LiveStageTest, public ::testing::WithParamInterface<MoveCase> {
 protected:
  void SetUp() override {
    LiveStageTest::SetUp();
    AddFloor(11);
    AddBlock(2, 10);
    PlaceHero(8, 10);
  }
};

TEST_P(MovementOutcomeTest, TheCharacterIsWhereItsCommandTakesIt) {
  const MoveCase& c = GetParam();
  cCharaDef& def = PlaceChara(c.bx, c.by, {testutil::AlwaysFlow({c.command, CharaCommand(kCmdWait, kLong)})});
  def.flying = c.flying;
  def.initialFacing = c.facing;
  Start();
  ASSERT_EQ(CharaList.size(), 1u);
  const double x0 = chara().m_Box.x1;
  const double y0 = chara().m_Box.y1;
  double top = y0;
  int32_t played = 0;
  for (const Checkpoint& at : c.checkpoints) {
    for (; played < at.frames; ++played) {
      Play(1);
      top = std::min(top, chara().m_Box.y1);
    }
    SCOPED_TRACE("after " + std::to_string(at.frames) + " frames");
    EXPECT_NEAR(chara().m_Box.x1 - x0, at.dx, 1.0);
    // A jump is checked at its highest point.
    EXPECT_NEAR((at.dy < 0 && c.command.kind == kCmdJump ? top : chara().m_Box.y1) - y0, at.dy, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, MovementOutcomeTest, ::testing::ValuesIn(kMoveCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
