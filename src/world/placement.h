#pragma once
// Placing objects on the block grid: what stage set-up and the placement
// of the stage's characters and items share.

#include <cstdint>

#include "data/stage_settings.h"
#include "world/object.h"

// The centre of stage block b (without the margin) in map pixels.
inline double BlockCentre(int32_t b) {
  return static_cast<double>((int64_t{b} + kMapMarginBlocks) * kBlockPixels + kBlockPixels / 2);
}

// Moves the object's position box by (dx, dy).
inline void ShiftBox(cObject& object, double dx, double dy) {
  object.m_Box.x1 += dx;
  object.m_Box.x2 += dx;
  object.m_Box.y1 += dy;
  object.m_Box.y2 += dy;
}
