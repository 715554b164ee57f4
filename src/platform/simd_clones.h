#pragma once
// Marks a hot pixel loop to be compiled twice, for AVX2 and for any x86-64
// processor; the loader picks the version the processor runs. The picker
// runs before ThreadSanitizer has started, so that build keeps one version.

#if defined(__SANITIZE_THREAD__)
#define KORVANE_SIMD_CLONES
#else
#define KORVANE_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#endif
