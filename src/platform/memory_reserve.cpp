#include "platform/memory_reserve.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Writes every page of the block; false when the system cannot give them.
// The kernel does it in one call and says so when memory runs short, where
// a page written by hand would have the process killed instead; kernels
// without that call get the pages written one by one.
bool Touch(void* block, size_t bytes) {
  if (madvise(block, bytes, MADV_POPULATE_WRITE) == 0) return true;
  if (errno != EINVAL) return false;
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (size_t at = 0; at < bytes; at += page) static_cast<volatile char*>(block)[at] = 0;
  return true;
}

}  // namespace

bool MemoryCanBeHad(size_t bytes) {
  if (bytes == 0) return true;
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return false;
  const bool touched = Touch(block, bytes);
  munmap(block, bytes);
  return touched;
}
