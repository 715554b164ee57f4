#pragma once
// Angles: the game counts them in whole degrees (0 left, 90 up, 180 right,
// 270 down); sines and cosines take radians.

#include <cstdint>

// The doubles nearest pi / 180 and 180 / pi.
inline constexpr double kRadiansPerDegree = 0.017453292519943295;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
// Degrees in a turn: an angle that counts up wraps to 0 here.
inline constexpr int32_t kFullCircle = 360;
// The diagonal of a square of side 1: a square turned to any angle stays
// within a circle of this diameter per unit of its side.
inline constexpr double kSqrt2 = 1.4142135623730951;
