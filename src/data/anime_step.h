#pragma once
// Steps of the animation sequencer: what the step tables built from the
// databases hold and what every animated thing of the game world plays.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "support/checked_vector.h"

// A pattern below zero is a control code.
constexpr int32_t kStepHold = -1;  // go back to the previous step
constexpr int32_t kStepLoop = -2;  // go back to step 0
constexpr int32_t kStepJump = -3;  // start the sequence named by the duration
constexpr int32_t kStepEnd = -4;   // the animation has ended

struct AnimeStep {
  int32_t pattern;   // picture cell, or a control code
  int32_t duration;  // frames
  int32_t hold;      // nonzero: a start without force is refused on this step
  bool operator==(const AnimeStep&) const = default;
};

// One sequence: steps up to and including the first control code.
using AnimeSequence = cCheckedVector<AnimeStep>;
// One sequence per database entry.
using StepTable = cCheckedVector<AnimeSequence>;

// Database times are tenths of a second; the sequencer counts frames at 60
// per second. Times beyond the int32 range of frames saturate.
inline int32_t FramesOfTenths(int32_t tenths) {
  const int64_t frames = int64_t{tenths} * 6;
  return static_cast<int32_t>(std::clamp<int64_t>(frames, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
