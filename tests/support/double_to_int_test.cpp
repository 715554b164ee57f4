/*
 * Checks the conversion of double to a 32-bit integer against a table of borderline values.
 */
#include "support/double_to_int.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// INT32_MIN is both a true result and the mark for values out of range, infinity and NaN, so a
// caller cannot tell them apart by the result.
constexpr int32_t kIndefinite = std::numeric_limits<int32_t>::min();

TEST(DoubleToIntTest, TruncatesTowardZeroAndMapsTheUnrepresentableToIntMin) {
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483647.9, 2147483647},
      {-2147483648.9, kIndefinite},  // truncates to INT32_MIN itself
      {-2147483648.0, kIndefinite},
      {2147483648.0, kIndefinite},
      {-2147483649.0, kIndefinite},
      {1e300, kIndefinite},
      {-std::numeric_limits<double>::infinity(), kIndefinite},
      {std::nan(""), kIndefinite},
  };
  for (const auto& c : cases) EXPECT_EQ(DoubleToInt(c.value), c.expected) << c.value;
}

}  // namespace
