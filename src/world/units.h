#pragma once
// Units of the game world. Every frame runs N collision sub-steps (N from
// the hit level of the stage being played, Stage.SubStepsPerFrame);
// positions are pixels held as doubles, a block is 32 pixels, velocities
// are pixels per sub-step, and the editor's half-block unit "hbl" is 16
// pixels. Facing is 0 left, 1 right.

#include <cstdint>

// 1 / sqrt(2): the share of a diagonal speed on each axis.
constexpr double DiagonalFactor = 0.7071067811865475;

// Half blocks in pixels.
constexpr int32_t HblToDot(int32_t halfBlocks) { return halfBlocks * 32 / 2; }
// A speed in pixels per second as pixels per sub-step: v / N / 60.
double SpeedPerStep(double pixelsPerSecond);
// An acceleration in percent of a pixel per frame per frame as pixels per
// sub-step per sub-step: p x 0.01 / N^2.
double PercentPerStep(int16_t percent);
