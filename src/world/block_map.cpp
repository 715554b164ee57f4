#include "world/block_map.h"

// Stand-ins: no cell, and every cell empty.
int32_t cBlockMap::CellOfColumnRow(int64_t /*cx*/, int64_t /*cy*/) const { return -1; }

int8_t cBlockMap::GetHitType(int32_t /*index*/, int32_t /*group*/) { return kHitNone; }
