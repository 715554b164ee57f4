#include <cmath>

#include "draw/dd_lens_local.h"
#include "platform/simd_clones.h"
#include "support/double_to_int.h"

// The loop has no branch and its square root's argument is never negative,
// so that, errno aside, it vectorises.
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void DDLensOffsets(int64_t first, size_t n,
                                                                                       int64_t j, int64_t depth,
                                                                                       double heightSquared, int32_t* a,
                                                                                       int32_t* b) {
  for (size_t k = 0; k < n; ++k) {
    const int64_t i = first + static_cast<int64_t>(k);
    const double z = std::sqrt(heightSquared - static_cast<double>(i * i + j * j));
    const double divisor = z != 0 ? z : 1;
    const int32_t scaledI = DoubleToInt(static_cast<double>(i * depth) / divisor + 0.5);
    const int32_t scaledJ = DoubleToInt(static_cast<double>(j * depth) / divisor + 0.5);
    a[k] = z != 0 ? scaledI : static_cast<int32_t>(i);
    b[k] = z != 0 ? scaledJ : static_cast<int32_t>(j);
  }
}
