#include "platform/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

size_t WholeLargePages(size_t bytes) { return (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1); }

}  // namespace

void* MapLargePages(size_t bytes) {
  const size_t length = WholeLargePages(bytes);
  if (length < bytes) throw std::bad_alloc();
  // One large page more than needed, so that an aligned start lies inside;
  // the ends beyond the aligned block are given back at once.
  const size_t mapped = length + kLargePageBytes;
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<uintptr_t>(area);
  const uintptr_t aligned = (begin + kLargePageBytes - 1) & ~(uintptr_t{kLargePageBytes} - 1);
  if (aligned > begin) munmap(area, aligned - begin);
  const uintptr_t end = begin + mapped;
  if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void UnmapLargePages(void* data, size_t bytes) { munmap(data, WholeLargePages(bytes)); }
