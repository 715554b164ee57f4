#pragma once
// Counts every heap allocation of the benchmark program that includes it:
// include it from one source file of the program only, since it replaces
// the global allocation functions.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<int64_t> Allocations{0};

}  // namespace bench

// Out of line, so that the compiler never pairs an inlined malloc with an
// inlined free.
[[gnu::noinline]] void* operator new(std::size_t size) {
  bench::Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }
