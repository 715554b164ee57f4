#pragma once
// The one conversion of a double to an int in the game: truncation toward
// zero, as the processor the games were made for converts. NaN and values
// outside the int32 range give INT32_MIN (the processor's "integer
// indefinite"), where a plain cast would be undefined.

#include <cstdint>
#include <limits>

constexpr int32_t DoubleToInt(double value) {
  // Both bounds are exact doubles; every value strictly between them
  // truncates into the int32 range. NaN fails both comparisons.
  constexpr double kBelowMin = -2147483649.0;
  constexpr double kAboveMax = 2147483648.0;
  if (!(value > kBelowMin && value < kAboveMax)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
