#pragma once
// The lens's per-point arithmetic, in its own file: compiled without errno
// for the maths functions (build setting), its square roots vectorise.
// Internal to draw/.

#include <cstddef>
#include <cstdint>

// The source offsets (a, b) of n points (first + k, j), all inside the
// lens: trunc(offset x depth / z + 0.5) with z = sqrt(heightSquared - (i^2 +
// j^2)), or the offset itself where z is 0.
void DDLensOffsets(int64_t first, size_t n, int64_t j, int64_t depth, double heightSquared, int32_t* a, int32_t* b);
