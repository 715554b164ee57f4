#pragma once
// The game's frame rate: the frame step runs 60 times a second, and the
// times the data gives in seconds or tenths of a second count frames at this
// rate whatever the stage's sub-steps.

#include <cstdint>

inline constexpr int32_t kFramesPerSecond = 60;
inline constexpr int32_t kFramesPerTenth = kFramesPerSecond / 10;
