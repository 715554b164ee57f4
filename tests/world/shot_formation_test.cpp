// The formations' start layouts, pinned to the pixel: the firer's 32 x 32
// picture stands at (1000, 1000) of an unscrolled view, shots are 16 x 16
// and fly at 2 pixels per frame.

#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/system_data.h"
#include "shot_test_util.h"
#include "world/direction.h"

namespace {

using testutil::ShotTest;

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDiagonal = 1.414213562373095;  // 2 pixels per frame on each axis of a diagonal

// A position in whole pixels, or the step between two positions.
struct Spot {
  int32_t x, y;
};

// Where a line of objects starts and how it steps, and its velocity.
struct LineCase {
  int32_t direction;
  Spot start, step;
  double vx, vy;
};

class FormationTest : public ShotTest {
 protected:
  std::vector<Spot> Spots() {
    std::vector<Spot> spots;
    // The cast cuts fractions toward zero, so comparisons through Spots are less strict than those
    // on the box itself.
    for (const cShot* shot : Shots())
      spots.push_back({static_cast<int32_t>(shot->m_Box.x1), static_cast<int32_t>(shot->m_Box.y1)});
    return spots;
  }

  // Shot i must stand at start + i * step exactly, while the velocities may differ by rounding.
  void ExpectLine(const LineCase& c) {
    const std::vector<cShot*> shots = Shots();
    ASSERT_EQ(shots.size(), 3u) << "direction " << c.direction;
    for (int32_t i = 0; i < 3; ++i) {
      const cShot& shot = *shots[static_cast<size_t>(i)];
      EXPECT_EQ(shot.m_Box.x1, c.start.x + i * c.step.x) << "direction " << c.direction << " shot " << i;
      EXPECT_EQ(shot.m_Box.y1, c.start.y + i * c.step.y) << "direction " << c.direction << " shot " << i;
      EXPECT_NEAR(shot.m_dOwnVX, c.vx, 1e-12) << "direction " << c.direction;
      EXPECT_NEAR(shot.m_dOwnVY, c.vy, 1e-12) << "direction " << c.direction;
    }
  }

  // Fires a three-shot line at `gap` half-blocks between shots in each of
  // the cases' directions.
  void ExpectLines(int8_t formation, const std::vector<LineCase>& cases) {
    params_.formation = formation;
    params_.count = 3;
    // Two half-blocks are 32 pixels of gap. With the shot's own 16, neighbours stand 48 apart.
    params_.formationParams[0] = 2;
    for (const LineCase& c : cases) {
      params_.direction = static_cast<int8_t>(c.direction);
      Fire();
      // A failed ASSERT in ExpectLine returns from that method only, so the clearing below still
      // runs and the remaining directions are tried.
      ExpectLine(c);
      // Without this the next direction would find six shots instead of three.
      ShotList::Clear(field_);
    }
  }

  // Velocity angle of a shot in degrees, 0 left, 90 up.
  static double Heading(const cShot& shot) {
    // The result lies between -180 and 180, so straight down reads -90, not 270.
    return std::atan2(-shot.m_dOwnVY, -shot.m_dOwnVX) / kRadiansPerDegree;
  }
};

// Three shots of 16 with two gaps of 32 span 112 pixels; centred on the firer's middle at 1016
// they start at 960. On the left they overlap the firer by one pixel, 1000 - 16 + 1 = 985, while
// on the right they start flush at 1032. On a diagonal the step is 48 / 1.414 = 33.9, cut to 33
// before it is multiplied, so the third shot is 66 pixels away, not 67.
TEST_F(FormationTest, StraightALinesUpAcrossTheDirectionCentredBesideTheFirer) {
  ExpectLines(kFormStraightA, {
                                  {kDirCodeLeft, {985, 960}, {0, 48}, -2, 0},
                                  {kDirCodeRight, {1032, 960}, {0, 48}, 2, 0},
                                  {kDirCodeUp, {960, 984}, {48, 0}, 0, -2},
                                  {kDirCodeDown, {960, 1032}, {48, 0}, 0, 2},
                                  {kDirCodeUpLeft, {957, 1024}, {33, -33}, -kDiagonal, -kDiagonal},
                                  {kDirCodeDownLeft, {957, 990}, {33, 33}, -kDiagonal, kDiagonal},
                                  {kDirCodeUpRight, {990, 957}, {33, 33}, kDiagonal, -kDiagonal},
                                  {kDirCodeDownRight, {990, 1057}, {33, -33}, kDiagonal, kDiagonal},
                              });
}

// The lowest shot stands on the firer's bottom edge, 1032 - 16 = 1016, and the others go up by 48.
// A direction with a sideways part chooses the side; straight up and down leave the choice to the
// facing, so facing 1 gives 1032 and facing 0 gives 985.
TEST_F(FormationTest, StraightBStacksAColumnOnTheFirersFeetOnTheSideOfTravel) {
  firer_->m_nFacing = 1;
  ExpectLines(kFormStraightB, {
                                  {kDirCodeLeft, {985, 1016}, {0, -48}, -2, 0},
                                  {kDirCodeDownRight, {1032, 1016}, {0, -48}, kDiagonal, kDiagonal},
                                  {kDirCodeUp, {1032, 1016}, {0, -48}, 0, -2},
                              });
  firer_->m_nFacing = 0;
  ExpectLines(kFormStraightB, {{kDirCodeDown, {985, 1016}, {0, -48}, 0, 2}});
}

TEST_F(FormationTest, ARotatedLineTurnsWithTheAngleAroundTheFirer) {
  // A firer 48 high; the line turned 30 degrees up from 左.
  firer_->m_nHeight = firer_->m_nPicHeight = 48;
  Place(*firer_, 1000, 1000);
  // Turns the line's layout along with the flight angle. The 48-pixel step becomes 48 * sin 30
  // across and 48 * cos 30 = 41.57 up. In doubles the sine of 30 degrees falls just short of 0.5,
  // so the cut yields 23, not 24.
  params_.rotateLayout = 1;
  params_.angle = 30;
  ExpectLines(kFormStraightA, {{kDirCodeLeft, {957, 1046}, {23, -41}, -2 * std::cos(30 * kRadiansPerDegree),
                                -2 * std::sin(30 * kRadiansPerDegree)}});
}

// All shots share one start and are 30 degrees apart, symmetric about the direction. The first
// lies (count - 1) * 30 / 2 before it: two shots give -15 and 15, three give -30, 0 and 30. A
// single shot flies straight.
TEST_F(FormationTest, SpreadFansOutFromOnePointAroundTheBaseAngle) {
  params_.formation = kFormSpread;
  params_.formationParams[0] = 30;
  const struct {
    int32_t direction, count;
    Spot start;
    std::vector<double> headings;
  } cases[] = {
      {kDirCodeLeft, 2, {985, 1008}, {-15, 15}},
      {kDirCodeLeft, 3, {985, 1008}, {-30, 0, 30}},
      {kDirCodeUp, 1, {1008, 984}, {90}},
      {kDirCodeDownRight, 2, {1024, 1024}, {-135 - 15, -135 + 15}},
  };
  for (const auto& c : cases) {
    params_.direction = static_cast<int8_t>(c.direction);
    params_.count = static_cast<int8_t>(c.count);
    Fire();
    const std::vector<cShot*> shots = Shots();
    ASSERT_EQ(shots.size(), c.headings.size());
    for (size_t j = 0; j < shots.size(); ++j) {
      EXPECT_EQ(shots[j]->m_Box.x1, c.start.x);
      EXPECT_EQ(shots[j]->m_Box.y1, c.start.y);
      EXPECT_NEAR(Heading(*shots[j]), c.headings[j], 1e-9) << c.direction << " shot " << j;
    }
    ShotList::Clear(field_);
  }
}

// The circle is divided by the count, so four shots fly 90 degrees apart, starting with the
// command's direction. Their 16-pixel boxes centred on 1016 have their corner at 1008.
TEST_F(FormationTest, BurstFliesOutFromTheFirersCentreAllRound) {
  params_.formation = kFormBurst;
  params_.count = 4;
  params_.direction = kDirCodeLeft;
  Fire();
  const std::vector<cShot*> shots = Shots();
  ASSERT_EQ(shots.size(), 4u);
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(shots[j]->m_Box.x1, 1008);
    EXPECT_EQ(shots[j]->m_Box.y1, 1008);
    // Heading gives -90 where the expected angle is 270, so the difference is taken modulo 360.
    EXPECT_NEAR(std::remainder(Heading(*shots[j]) - 90.0 * static_cast<double>(j), 360), 0, 1e-9) << j;
  }
}

TEST_F(FormationTest, SurroundPlacesARingAroundTheReferenceThatConverges) {
  params_.formation = kFormSurround;
  params_.count = 8;
  // Six half-blocks of 16 pixels make the radius.
  params_.formationParams[0] = 6;  // 96 pixels
  params_.refObject = 2;           // the firer
  params_.direction = kDirCodeLeft;
  Fire();
  // Shot 0 flies left and so starts on the right, at 1008 + 96 = 1104; the rest follow in steps of
  // 45 degrees.
  const Spot expected[] = {{1104, 1008}, {1076, 1076}, {1008, 1104}, {941, 1076},
                           {913, 1008},  {941, 941},   {1008, 913},  {1076, 941}};
  const std::vector<Spot> spots = Spots();
  ASSERT_EQ(spots.size(), 8u);
  for (size_t j = 0; j < 8; ++j) {
    EXPECT_EQ(spots[j].x, expected[j].x) << j;
    EXPECT_EQ(spots[j].y, expected[j].y) << j;
    // Every shot flies straight at the ring's centre (truncation toward
    // zero pulls the ring's left and upper half in by up to a pixel).
    const cShot& shot = *Shots()[j];
    // Corner to corner: a 16-pixel shot centred on the reference has its corner at 1008, so no
    // half sizes are needed.
    const double toX = 1008 - shot.m_Box.x1;
    const double toY = 1008 - shot.m_Box.y1;
    EXPECT_NEAR(std::hypot(toX, toY), 96, 1.5) << j;
    // The cross product is near zero when the velocity lies along the line to the centre. A start
    // one pixel off at speed 2 accounts for a value of up to 2. The dot product below then rules
    // out flying away from the centre.
    EXPECT_NEAR(shot.m_dOwnVX * toY - shot.m_dOwnVY * toX, 0, 2) << j;
    EXPECT_GT(shot.m_dOwnVX * toX + shot.m_dOwnVY * toY, 0) << j;
  }
}

// Each of the three columns holds `count` shots, so two give six in all, listed row by row. The
// columns are 32 pixels apart with their middles at 984, 1016 and 1048, around the firer's centre.
// The first row stands on the top edge of the view.
TEST_F(FormationTest, ThunderBoltsEnterFromTheEdgeInColumnsCentredOnTheReference) {
  params_.formation = kFormThunder;
  params_.count = 2;
  params_.refObject = 2;
  params_.direction = kDirCodeDown;
  params_.formationParams[1] = 3;  // columns
  params_.formationParams[2] = 2;  // 32 pixels apart
  // The gap between the shots of a bolt, unless the old layout ignores it.
  const struct {
    int16_t gap;
    int32_t compat, rowStep;
  } cases[] = {{0, 0, 16}, {1, 0, 32}, {1, 1, 16}};
  // Rows are 16 pixels of shot plus 16 per gap unit, so a gap of 1 gives 32. With Compat555 set,
  // the same gap gives 16.
  for (const auto& [gap, compat, rowStep] : cases) {
    params_.formationParams[0] = gap;
    SystemData.Compat555 = compat;
    Fire();
    const std::vector<Spot> spots = Spots();
    ASSERT_EQ(spots.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(spots[i].x, 976 + 32 * static_cast<int32_t>(i % 3)) << i;
      EXPECT_EQ(spots[i].y, rowStep * static_cast<int32_t>(i / 3)) << i;
    }
    EXPECT_NEAR(Shots()[0]->m_dOwnVY, 2, 1e-12);
    ShotList::Clear(field_);
  }
}

TEST_F(FormationTest, DiagonalBoltsEnterWhereTheDiagonalThroughTheReferenceLeavesTheScreen) {
  // The reference's centre at (116, 316) of the view.
  Place(*firer_, 100, 300);
  params_.formation = kFormThunder;
  params_.refObject = 2;
  params_.formationParams[1] = 1;
  // Each start follows the flight backwards from the centre until the shot's box touches an edge.
  // For up-left that is 156 pixels down and right: the shot's middle is at (272, 472), its corner
  // at (264, 464) and its lower edge at 480.
  const struct {
    int32_t direction;
    Spot start;
  } cases[] = {
      {kDirCodeUpLeft, {264, 464}},     // from the bottom edge
      {kDirCodeDownLeft, {416, 0}},     // from the top edge
      {kDirCodeUpRight, {0, 416}},      // from the left edge
      {kDirCodeDownRight, {0, 200}},    // from the left edge
  };
  for (const auto& c : cases) {
    params_.direction = static_cast<int8_t>(c.direction);
    Fire();
    ASSERT_EQ(Spots().size(), 1u);
    EXPECT_EQ(Spots()[0].x, c.start.x) << c.direction;
    EXPECT_EQ(Spots()[0].y, c.start.y) << c.direction;
    ShotList::Clear(field_);
  }
}

TEST_F(FormationTest, AReferenceThatIsMissingOrUnknownFiresNothing) {
  params_.direction = kDirCodeDown;
  params_.formationParams[1] = 1;
  // Both formations are laid out around a reference object, so without one there is no place to
  // fire from.
  for (const int8_t formation : {int8_t{kFormThunder}, int8_t{kFormSurround}}) {
    params_.formation = formation;
    params_.count = 4;
    params_.refObject = 0;  // the empty target slot
    Fire();
    params_.refObject = 3;
    Fire();
  }
  EXPECT_TRUE(field_.m_ShotList.empty());
  // With the hero list empty, reference 1 has nothing to point at. The formation is still the
  // surround left by the loop.
  Player.clear();
  params_.refObject = 1;  // no hero
  Fire();
  EXPECT_TRUE(field_.m_ShotList.empty());
}

TEST_F(FormationTest, AimingTurnsTheVolleyTowardTheTargetsCentre) {
  cChara& target = AddChara();
  Place(target, 900, 1100);
  firer_->SetTarget(0, &target, 1);
  params_.formation = kFormSpread;
  // A single spread shot adds no angle of its own, so the heading is the aim alone. The aim is
  // kept in whole degrees: 127.6 + 180 = 307.6 becomes 308, and 360 is taken off to match the
  // range of Heading.
  params_.aimAtTarget = 1;
  params_.direction = kDirCodeLeft;
  Fire();
  // From (993, 1016) to (916, 1116): atan2 gives 127.6 degrees, so 308.
  EXPECT_NEAR(Heading(Shot()), 308 - 360, 1e-9);

  ShotList::Clear(field_);
  firer_->SetTarget(0, nullptr, 1);
  // With the slot empty, aiming falls back on the facing: 0 flies left, 1 flies right, even though
  // the command's direction is left.
  const std::pair<int32_t, double> noTarget[] = {{0, 0.0}, {1, 180.0}};
  for (const auto& [facing, heading] : noTarget) {
    firer_->m_nFacing = facing;
    Fire();
    // Straight right can read as 180 or -180, depending on the sign of a tiny vertical part, so
    // the sign is dropped.
    EXPECT_NEAR(std::fabs(Heading(Shot())), heading, 1e-9) << "no target, facing " << facing;
    ShotList::Clear(field_);
  }
}

}  // namespace
