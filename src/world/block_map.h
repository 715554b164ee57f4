#pragma once
// The block map: the blocks of the stage being played in a grid of 32-pixel
// cells. Stand-in until the block map is built: a map without blocks.

#include <cstdint>

// Values of a block's hit type for an object.
constexpr int8_t kHitNone = 0;
constexpr int8_t kHitSolid = 1;
constexpr int8_t kHitDeadly = 2;

class cBlockMap {
 public:
  // The cell of cell column and row (cx, cy), or -1 outside the grid.
  int32_t CellOfColumnRow(int64_t cx, int64_t cy) const;
  // The hit type of cell `index` for an object of `group`.
  int8_t GetHitType(int32_t index, int32_t group);
};

// The block map of the stage being played; rebuilt at every stage start.
extern cBlockMap BlockMap;
