#include "platform/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {
constexpr uintptr_t kLargePageBytes = uintptr_t{2} << 20;
}  // namespace

void AdviseLargePages(void* data, size_t bytes) {
  const auto begin = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (begin + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  const uintptr_t last = (begin + bytes) & ~(kLargePageBytes - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
