#pragma once
// Marks a hot pixel loop to be compiled once for each named processor
// level; the loader picks the version the processor runs. The picker runs
// before ThreadSanitizer has started (a picker that runs first crashes the
// program as it loads), so that build keeps one version.

#include <cstdint>

#if defined(__SANITIZE_THREAD__)
#define KORVANE_TARGET_CLONES(...)
#else
#define KORVANE_TARGET_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#endif

// The common pair: AVX2 and any x86-64 processor.
#define KORVANE_SIMD_CLONES KORVANE_TARGET_CLONES("avx2", "default")

// Code that only AVX-512 can express (stores of chosen lanes, which leave
// the other pixels unread): compiled for that level alone and called only
// where KorvaneRunsAvx512() holds.
#define KORVANE_TARGET_AVX512 __attribute__((target("arch=x86-64-v4")))

// The same for helpers and lambdas that must be inlined into such code
// (a lambda does not take the level of the function it is written in).
#define KORVANE_TARGET_AVX512_INLINE __attribute__((target("arch=x86-64-v4"), always_inline))

// AVX-512 with byte permutes across a whole vector (VBMI): 128-entry byte
// tables looked up 64 bytes at a time. Called only where
// KorvaneRunsAvx512Vbmi() holds.
#define KORVANE_TARGET_AVX512_VBMI __attribute__((target("arch=x86-64-v4,avx512vbmi")))

// All 16 lanes of a 512-bit vector of 32-bit words, for the masked forms
// of the shifts, widenings and narrowings: their plain forms start from an
// undefined vector, which GCC 12 reports as used uninitialised.
inline constexpr uint16_t kEverySixteenLanes = 0xFFFF;

inline bool KorvaneRunsAvx512() {
  static const bool runs = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  }();
  return runs;
}

inline bool KorvaneRunsAvx2() {
  static const bool runs = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
  }();
  return runs;
}

inline bool KorvaneRunsAvx512Vbmi() {
  static const bool runs = [] {
    __builtin_cpu_init();
    return KorvaneRunsAvx512() && __builtin_cpu_supports("avx512vbmi");
  }();
  return runs;
}
