// The movement kinds: a shot fired to the right at 2 pixels per frame
// from (1032, 1008), one sub-step a frame.

#include <cmath>

#include <gtest/gtest.h>

#include "shot_test_util.h"
#include "world/direction.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

class ShotMovementTest : public testutil::ShotTest {
 protected:
  ShotMovementTest() { firer_->m_nFacing = 1; }

  cShot& FireMoving(int8_t movement, int16_t q1 = 0, int16_t q2 = 0, int16_t q3 = 0) {
    params_.movement = movement;
    params_.movementParams[0] = q1;
    params_.movementParams[1] = q2;
    params_.movementParams[2] = q3;
    Fire();
    return Shot();
  }

  // A character of `group` whose 32 x 32 picture stands at (x, y), active
  // and on screen.
  cChara& Chara(int32_t group, double x, double y) {
    cChara& chara = AddChara();
    Place(chara, x, y);
    chara.m_bActive = chara.m_bOnScreen = 1;
    field_.m_GroupList[group].push_back(&chara);
    return chara;
  }

  // The direction of the own velocity, in radians, y down.
  static double Course(const cShot& shot) { return std::atan2(shot.m_dOwnVY, shot.m_dOwnVX); }
  // The course from the shot's centre to an object's centre.
  static double CourseTo(const cShot& shot, const cObject& object) {
    return std::atan2(object.m_rcScreen.top + 16 - (shot.m_rcScreen.top + 8),
                      object.m_rcScreen.left + 16 - (shot.m_rcScreen.left + 8));
  }
};

TEST_F(ShotMovementTest, HomingTurnsBetweenItsStartAndEndDistances) {
  // (start, end) in half-blocks -> the sub-steps flown straight, then homing
  // (end 999 is beyond the test).
  const struct {
    int16_t start, end;
    int32_t straight, homing;
  } cases[] = {{0, 999, 0, 30}, {0, 0, 30, 0}, {2, 999, 16, 14}, {0, 1, 0, 8}};
  for (const auto& c : cases) {
    cShot& shot = FireMoving(kShotHomeHero, c.start, c.end);
    int32_t turned = 0;
    int32_t firstTurn = -1;
    for (int32_t step = 0; step < 30; ++step) {
      // The hero jumps about, so every homing sub-step turns the shot.
      Place(hero(), 1000 + 97 * (step % 3), 1300 - 53 * (step % 5));
      const double before = Course(shot);
      shot.Move();
      if (Course(shot) != before) {
        if (firstTurn < 0) firstTurn = step;
        ++turned;
        EXPECT_NEAR(Course(shot), CourseTo(shot, hero()), 1e-9);
        EXPECT_NEAR(std::hypot(shot.m_dOwnVX, shot.m_dOwnVY), 2, 1e-9) << "the speed stays";
      }
    }
    EXPECT_EQ(turned, c.homing) << c.start << " " << c.end;
    if (c.homing > 0) {
      EXPECT_EQ(firstTurn, c.straight) << c.start << " " << c.end;
    }
    ShotList::Clear(field_);
  }
}

TEST_F(ShotMovementTest, WithAccelerationHomingTakesTheAimOnceAndThenOnlyCurves) {
  params_.accelOn = 1;
  params_.accel = 60;  // 0.1 pixel per sub-step per sub-step
  Place(hero(), 1032, 1208);
  cShot& shot = FireMoving(kShotHomeHero, 0, 999);
  shot.Move();
  const double aimX = shot.m_dOwnVX - shot.m_dAccelX;
  const double aimY = shot.m_dOwnVY - shot.m_dAccelY;
  EXPECT_NEAR(std::hypot(aimX, aimY), 2, 1e-9);
  EXPECT_NEAR(std::atan2(shot.m_dAccelY, shot.m_dAccelX), CourseTo(shot, hero()), 1e-9);
  // The hero moves far to the left: the shot only bends its way.
  Place(hero(), 200, 1008);
  const double vx = shot.m_dOwnVX;
  const double vy = shot.m_dOwnVY;
  shot.Move();
  EXPECT_NEAR(std::hypot(shot.m_dOwnVX - vx, shot.m_dOwnVY - vy), 0.1, 1e-9);
  EXPECT_LT(shot.m_dOwnVX, vx);
}

TEST_F(ShotMovementTest, NearestHomingFollowsWhicheverCharacterIsNearest) {
  for (const int8_t movement : {int8_t{kShotHomeNearest}, int8_t{kShotHomeNearestAny}}) {
    cChara& near = Chara(2, 1032, 1108);
    cChara& far = Chara(2, 1232, 1008);
    cShot& shot = FireMoving(movement, 0, 999, 2);
    shot.Move();
    EXPECT_NEAR(Course(shot), CourseTo(shot, near), 1e-9);
    near.m_bDefeated = 1;
    shot.Move();
    EXPECT_NEAR(Course(shot), CourseTo(shot, far), 1e-9);
    far.m_bDefeated = 1;
    const double course = Course(shot);
    shot.Move();
    EXPECT_EQ(Course(shot), course) << "none left: it keeps its course";
    ShotList::Clear(field_);
    field_.m_GroupList[2].clear();
  }
}

TEST_F(ShotMovementTest, ShotsMovedTogetherHomeOnTheCharacterNearestAtEachSubStep) {
  cChara& below = Chara(2, 1032, 1108);
  cChara& right = Chara(2, 1232, 1008);
  cShot& shot = FireMoving(kShotHomeNearest, 0, 999, 2);
  MoveShots(field_, false);
  EXPECT_NEAR(Course(shot), std::atan2(1124 - 1016, 1048 - 1040), 1e-9);
  // The character below moves away; the shot has moved 2 pixels down.
  Place(below, 1032, 1408);
  MoveShots(field_, false);
  EXPECT_NEAR(Course(shot), CourseTo(shot, right), 1e-9);
}

TEST_F(ShotMovementTest, AnAimingShotAimsOnceAndNeverAgain) {
  Place(hero(), 1032, 1208);
  cShot& atHero = FireMoving(kShotAimHero);
  atHero.Move();
  const double course = CourseTo(atHero, hero());
  EXPECT_NEAR(Course(atHero), course, 1e-9);
  Place(hero(), 200, 200);
  atHero.Move();
  EXPECT_NEAR(Course(atHero), course, 1e-9);
  ShotList::Clear(field_);

  // No character of group 3 when it aims: it flies straight on for good.
  cShot& atNearest = FireMoving(kShotAimNearest, 0, 3);
  atNearest.Move();
  Chara(3, 1032, 1208);
  for (int32_t i = 0; i < 5; ++i) atNearest.Move();
  EXPECT_EQ(atNearest.m_dOwnVX, 2);
  EXPECT_EQ(atNearest.m_dOwnVY, 0);
  ShotList::Clear(field_);

  // A group outside the lists finds nobody.
  cShot& nowhere = FireMoving(kShotAimNearest, 0, 9);
  nowhere.Move();
  EXPECT_EQ(nowhere.m_dOwnVY, 0);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(ShotMovementTest, AWaveSwingsAcrossTheCourseAndNeverFlipsAComponentAtOnce) {
  cShot& shot = FireMoving(kShotWave, 4, 4, 0);  // 64 pixels, 4 degrees per frame
  shot.Move();
  const double k = 4 * kRadiansPerDegree;
  EXPECT_NEAR(shot.m_dOwnVY, -64 * k, 1e-9) << "a wave starting at 0 degrees first swings up";
  EXPECT_NEAR(shot.m_dOwnVX, 2, 1e-9);
  bool stoppedAtZero = false;
  bool wentDown = false;
  for (int32_t step = 0; step < 200; ++step) {
    const double before = shot.m_dOwnVY;
    shot.Move();
    EXPECT_FALSE((before < 0 && shot.m_dOwnVY > 0) || (before > 0 && shot.m_dOwnVY < 0)) << step;
    stoppedAtZero = stoppedAtZero || shot.m_dOwnVY == 0;
    wentDown = wentDown || shot.m_dOwnVY > 0;
    EXPECT_NEAR(shot.m_dOwnVX, 2, 1e-9);
  }
  EXPECT_TRUE(stoppedAtZero);
  EXPECT_TRUE(wentDown);
  ShotList::Clear(field_);

  // Fired to the left the wave starts half a turn on, so it swings up too.
  firer_->m_nFacing = 0;
  cShot& leftward = FireMoving(kShotWave, 4, 4, 0);
  leftward.Move();
  EXPECT_NEAR(leftward.m_dOwnVY, -64 * k, 1e-9);
}

TEST_F(ShotMovementTest, AWaveOfSpeedZeroKeepsItsCourse) {
  cShot& shot = FireMoving(kShotWave, 4, 0, 90);
  for (int32_t step = 0; step < 10; ++step) shot.Move();
  EXPECT_EQ(shot.m_dOwnVX, 2);
  EXPECT_EQ(shot.m_dOwnVY, 0);
  EXPECT_EQ(shot.m_dVX, 2);
}

TEST_F(ShotMovementTest, AFallingShotStopsFlyingAtItsDistanceAndGravityTakesIt) {
  Stage.Gravity = 0.4;
  Stage.SetHitLevel(1);
  cShot& shot = FireMoving(kShotFall, 2);  // 32 pixels: 16 sub-steps
  for (int32_t step = 0; step < 16; ++step) MoveShots(field_, false);
  EXPECT_EQ(shot.m_bFlying, 1);
  EXPECT_EQ(shot.m_Box.y1, 1008);
  MoveShots(field_, false);
  MoveShots(field_, false);
  EXPECT_EQ(shot.m_bFlying, 0);
  EXPECT_DOUBLE_EQ(shot.m_dVY, 2 * Stage.GravityPerStep);
  EXPECT_GT(shot.m_Box.y1, 1008);
  EXPECT_EQ(shot.m_dVX, 2);
}

}  // namespace
