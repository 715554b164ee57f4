#pragma once
// The lens's per-point arithmetic, in its own file: compiled without errno
// for the maths functions (build setting), its square roots vectorise.
// Internal to draw/.

#include <cstddef>
#include <cstdint>

// The reach of the lens's row t: the last column i with i^2 + t^2 <= r2.
// The square root can put a point on the rim a hair inside; the exact test
// decides.
int64_t DDLensReach(int64_t r2, int64_t t);

// The source offsets of the points (±i, ±j) of a lens, for n columns i from
// first >= 0 and one j >= 0, all inside the lens: with z = sqrt(heightSquared
// - (i^2 + j^2)), a = trunc(±i x depth / z + 0.5) and b = trunc(±j x depth / z
// + 0.5), or the offsets themselves where z is 0. The four points share z;
// the quotient of -i (-j) is exactly the negation of that of i (j), since
// converting an integer and dividing round x and -x alike, so one square
// root and two divisions serve all four. b does not depend on the sign of i.
struct cLensHalfRow {
  int32_t* aPlus;   // a at column first + k
  int32_t* aMinus;  // a at column -(first + k)
  int32_t* bPlus;   // b at +j
  int32_t* bMinus;  // b at -j
};
void DDLensOffsets(int64_t first, size_t n, int64_t j, int64_t depth, double heightSquared, const cLensHalfRow& out);

struct cLensTable;

// The offsets of a lens's rows, row pair by row pair. Lenses of the same
// radius and depth share them, so the offsets of a lens up to
// kLargestKeptRadius are worked out once for the whole lens and kept, the
// last few such lenses at most; a larger one works out only the columns it
// asks for, row by row.
class cLensOffsetRows {
 public:
  static constexpr int64_t kLargestKeptRadius = 200;

  cLensOffsetRows(int64_t radius, int64_t depth, double heightSquared);

  // The offsets of the points (i, ±t) for the columns i from `from` to `to`
  // (from <= to, inside -reach..reach, reach = DDLensReach of t): a, and b
  // at +t and at -t, each at column from + k. Valid until the next call.
  struct cRow {
    const int32_t* a;
    const int32_t* bPlus;
    const int32_t* bMinus;
  };
  cRow Row(int64_t t, int64_t from, int64_t to);

 private:
  int64_t depth_;
  double heightSquared_;
  const cLensTable* table_;  // null: worked out row by row
};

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
