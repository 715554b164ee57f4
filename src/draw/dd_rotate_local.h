#pragma once
// The rotation's row kernel: the points of one destination row whose
// source pixels all lie inside the source, copied in one pass. Internal to
// draw/.

#include <cstddef>
#include <cstdint>

// Where a turned row reads: pixel (originX + (u >> 10), originY + (t >> 10))
// of the locked source for the terms u and t of a point, in 1/1024 fixed
// point. With `keyed`, a pixel whose bits under keyMask equal key is left
// out.
struct cTurnSource {
  const uint8_t* bits;
  int64_t pitch;  // bytes from one row to the next
  int64_t height;
  int bytes;  // 1, 2 or 4, the destination's too
  int64_t originX, originY;
  bool keyed;
  uint32_t keyMask, key;
};

// n points from `out` on; point k reads at the terms u + k x du and t + k x
// dt, and every one of them lies inside the source.
struct cTurnedRow {
  uint8_t* out;
  size_t n;
  int64_t u, t, du, dt;
};

void DDTurnRow(const cTurnedRow& row, const cTurnSource& src);
