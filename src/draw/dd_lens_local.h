#pragma once
// The lens's per-point arithmetic, in its own file: compiled without errno
// for the maths functions (build setting), its square roots vectorise.
// Internal to draw/.

#include <cstddef>
#include <cstdint>

// The source offsets of the points (i, j) and (i, -j) of a lens, for n
// columns i from first and one j >= 0, all inside the lens: with z =
// sqrt(heightSquared - (i^2 + j^2)), a = trunc(i x depth / z + 0.5) and
// b = trunc(±j x depth / z + 0.5), or the offsets themselves where z is 0.
// The two points share z and a, and their quotients for b differ only in
// sign, exactly, so one square root and two divisions serve both.
struct cLensOffsets {
  int32_t* a;       // a at column first + k
  int32_t* bPlus;   // b at +j
  int32_t* bMinus;  // b at -j
};
void DDLensOffsets(int64_t first, size_t n, int64_t j, int64_t depth, double heightSquared, const cLensOffsets& out);

// One row of a lens onto a 32-bit destination by the Direct3D rule: for k
// < n, the texel at (u0 + a[k], v0 + b[k]) of the source (width x height,
// its pitch in bytes) goes to out[k] when it lies inside the source and
// its alpha is not 0; otherwise out[k] is set to 0 when `clear`, else left.
struct cLensSource32 {
  const uint8_t* bits;
  int64_t pitch;  // bytes from one row to the next
  int64_t width, height;
};
void DDLensRow32(uint8_t* out, size_t n, const cLensSource32& src, int64_t u0, int64_t v0, const int32_t* a,
                 const int32_t* b, bool clear);
