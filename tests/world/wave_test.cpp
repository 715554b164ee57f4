#include <cmath>
#include <cstdint>

#include "world_test_util.h"
#include "world/object.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

class WaveTest : public testutil::WorldTest {};

// A wave of amplitude A at f degrees per step: the offset is
// A k cos(k (a / N + phase)) / N and the speed -A k^2 sin(...) / N^2, with
// k = f in radians; the accumulator counts 1 / N degrees and wraps at a
// full turn.
TEST_F(WaveTest, OffsetAndSpeedFollowTheAngleAndWrapAtAFullTurn) {
  Stage.SetHitLevel(2);
  const double k = 3 * kRadiansPerDegree;
  struct Case {
    double accumulator, phase;
    double cosine, sine;  // of k (a / N + phase)
  };
  for (const Case& c : {Case{0, 0, 1, 0}, Case{60, 0, std::cos(30 * k), std::sin(30 * k)},
                        Case{0, 90, std::cos(90 * k), std::sin(90 * k)}}) {
    double a = c.accumulator;
    EXPECT_DOUBLE_EQ(cObject::WaveOffset(8, 3, a, 5, c.phase), 8 * k * c.cosine / 2) << c.accumulator;
    EXPECT_DOUBLE_EQ(a, c.accumulator + 5);
    a = c.accumulator;
    EXPECT_NEAR(cObject::WaveSpeed(8, 3, a, 5, c.phase), -8 * k * k * c.sine / 4, 1e-15) << c.accumulator;
    EXPECT_DOUBLE_EQ(a, c.accumulator + 5);
  }
  double a = 715;
  cObject::WaveOffset(8, 3, a, 5, 0);
  EXPECT_EQ(a, 0);
  a = 719;
  cObject::WaveSpeed(8, 3, a, 5, 0);
  EXPECT_EQ(a, 4);
  a = 714;
  cObject::WaveOffset(8, 3, a, 5, 0);
  EXPECT_EQ(a, 719);
}

}  // namespace
