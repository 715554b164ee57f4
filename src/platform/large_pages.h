#pragma once
// Memory that a loader fills in one go: a large stage's lists and block map
// and the file they are read from are megabytes of new memory each. Taken
// in 4 KB pages, every page faults on its first touch, and on a virtual
// machine those faults cost far more than filling the memory; taken in
// whole 2 MB large pages, the first touch faults once for each 2 MB.

#include <cstddef>
#include <cstdint>
#include <new>

// Blocks of this size and above are whole large pages of their own.
constexpr size_t kLargePageBytes = size_t{2} << 20;

// A fresh mapping of `bytes` rounded up to whole large pages, aligned to
// one and with large pages asked for (a system without them gives small
// pages: only the cost differs). Throws std::bad_alloc when there is no
// memory for it.
void* MapLargePages(size_t bytes);
// Gives back a mapping of MapLargePages made for `bytes`.
void UnmapLargePages(void* data, size_t bytes);

// An allocator for containers that may grow to megabytes: blocks below
// kLargePageBytes come from operator new as usual, larger ones are
// mappings of whole large pages.
template <typename T>
class cLargePageAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

 public:
  using value_type = T;

  cLargePageAllocator() = default;
  template <typename U>
  cLargePageAllocator(const cLargePageAllocator<U>& /*other*/) {}  // NOLINT(google-explicit-constructor)

  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = count * sizeof(T);
    return static_cast<T*>(bytes >= kLargePageBytes ? MapLargePages(bytes) : ::operator new(bytes));
  }
  void deallocate(T* data, size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes >= kLargePageBytes)
      UnmapLargePages(data, bytes);
    else
      ::operator delete(data);
  }

  template <typename U>
  bool operator==(const cLargePageAllocator<U>& /*other*/) const {
    return true;
  }
};
