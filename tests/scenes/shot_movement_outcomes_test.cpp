// The movements of shots as a player sees them: a flying character on a
// tiny stage fires one shot with one movement kind, the stage-play
// scene's frame plays it, and the shot's way is what the movement's own
// rules give, worked out by hand below.
//
// Units, at hit level 10 (N = 10 sub-steps a frame) and gravity 0.5: the
// shot's speed of 20 tenths of a pixel a frame is v = 2 px a frame,
// 0.2 px a sub-step; g = 0.005 px a sub-step. The firer flies at (5, 3)
// facing left and fires once, on the first sub-step, one shot of
// "直進A" to its left; the shot moves in the sub-step it is fired, so
// after the first frame it has made one frame of its way. The hero stands
// on (1, 10), its picture's centre at (StagePx(1) + 16, StagePx(10) + 16).

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/shot_params.h"
#include "scenes/live_stage.h"
#include "world/shot.h"

namespace {

using testutil::StagePx;


struct ShotCase {
  const char* name;
  int8_t movement;
  int16_t params[3];
  int32_t frames;  // played after the first frame
  // The expected move over those frames, from where the shot was after the
  // first frame; `towardHero` turns (dx, dy) into v x frames along the line
  // to the hero's centre.
  double dx, dy;
  bool towardHero;
};

// Wave: amplitude A = q1 x 16 = 32 px, phase s = q2 = 6 degrees a frame
// from a0 = q3 + 180 = 180 (the shot faces left), across the way: the
// cross direction of a shot flying left (180 degrees) is 180 - 90 = 90
// degrees, down the screen. After f frames of its way the shot is
// A sin(180 + 6 f degrees) = -32 sin(6 f degrees) below its line: 3.34
// above it after the first frame, 32 above after 15, on it after 30; a
// shot to the right swings the mirror way.
//
// Fall: from q1 = 0 sub-steps on it keeps its own velocity across and
// gravity pulls it down: after k sub-steps g k (k + 1) / 2; from k = 10 to
// k = 110: 0.005 x (110 x 111 - 10 x 11) / 2 = 30.25 px.
const ShotCase kShotCases[] = {
    // "直進": it keeps its launch velocity, 2 px a frame to the left.
    {"Straight", 0, {0, 0, 0}, 20, -40, 0, false},
    // "主人公を狙う" at once: straight to the hero's centre, 2 px a frame.
    {"AimAtTheHero", 1, {0, 0, 0}, 20, 0, 0, true},
    // "主人公へ誘導" from 0 to 999 half blocks: it turns to the hero at once.
    {"HomeOnTheHero", 4, {0, 999, 0}, 20, 0, 0, true},
    // A homing end of 0: it never turns.
    {"HomingThatEndsAtOnce", 4, {0, 0, 0}, 20, -40, 0, false},
    {"WaveQuarter", 8, {2, 6, 0}, 14, -28, -32 + 3.34, false},
    {"WaveHalf", 8, {2, 6, 0}, 29, -58, 0 + 3.34, false},
    {"Fall", 9, {0, 0, 0}, 10, -20, 30.25, false},
};

class ShotMovementTest : public testutil::LiveStageTest, public ::testing::WithParamInterface<ShotCase> {
 protected:
  void SetUp() override {
    LiveStageTest::SetUp();
    AddFloor(11);
    PlaceHero(1, 10);
  }

  const cShot& Shot() { return scene().m_ShotList.front(); }
};

TEST_P(ShotMovementTest, TheShotGoesTheWayItsMovementSays) {
  const ShotCase& c = GetParam();
  cFlowCmd fire = testutil::CharaCommand(kCmdShot, 100);
  fire.shot = std::make_shared<cEdShot>();
  cEdShot& shot = *fire.shot;
  shot.count = 1;
  shot.direction = 2;
  shot.graphic = 1;
  shot.speed = 20;
  shot.passBlocks = 1;
  shot.movement = c.movement;
  for (int i = 0; i < 3; ++i) shot.movementParams[i] = c.params[i];
  PlaceChara(5, 3, {testutil::AlwaysFlow({fire})}).flying = 1;
  Start();
  Play(1);
  ASSERT_EQ(scene().m_ShotList.size(), 1u);
  const double x0 = Shot().m_Box.x1;
  const double y0 = Shot().m_Box.y1;
  double dx = c.dx;
  double dy = c.dy;
  if (c.towardHero) {
    const double toX = StagePx(1) + 16 - (x0 + Shot().m_nWidth / 2.0);
    const double toY = StagePx(10) + 16 - (y0 + Shot().m_nHeight / 2.0);
    const double length = std::hypot(toX, toY);
    dx = 2.0 * c.frames * toX / length;
    dy = 2.0 * c.frames * toY / length;
  }
  Play(c.frames);
  ASSERT_EQ(scene().m_ShotList.size(), 1u);
  EXPECT_NEAR(Shot().m_Box.x1 - x0, dx, 1.0);
  EXPECT_NEAR(Shot().m_Box.y1 - y0, dy, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Movements, ShotMovementTest, ::testing::ValuesIn(kShotCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
