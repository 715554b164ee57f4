#pragma once
// The most heap memory a piece of code holds at once, for the tests that
// pin how much memory a damaged file may cost. Counted through the
// sanitizer's allocation hooks, so only in the sanitizer build (the test
// build); elsewhere there is no figure.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" {
// Declared weak: present only when a sanitizer runtime is linked in.
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void* pointer) __attribute__((weak));
}

namespace testutil {

// Counts from construction on: every allocation adds its size, every free
// takes its size away (a block made before counting too, so the balance may
// fall below zero); Peak is the highest balance seen.
class AllocationPeak {
 public:
  AllocationPeak() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    installed_ = installed;
    balance_ = 0;
    peak_ = 0;
    counting_ = true;
  }
  ~AllocationPeak() { counting_ = false; }
  AllocationPeak(const AllocationPeak&) = delete;
  AllocationPeak& operator=(const AllocationPeak&) = delete;

  // Bytes; nullopt without the sanitizer's hooks.
  std::optional<int64_t> Peak() const { return installed_ ? std::optional<int64_t>(peak_.load()) : std::nullopt; }

 private:
  static void OnMalloc(const volatile void* /*pointer*/, size_t size) {
    if (!counting_) return;
    const int64_t now = balance_ += static_cast<int64_t>(size);
    int64_t seen = peak_;
    while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
    }
  }
  static void OnFree(const volatile void* pointer) {
    if (counting_) balance_ -= static_cast<int64_t>(__sanitizer_get_allocated_size(pointer));
  }

  bool installed_ = false;
  static inline std::atomic<bool> counting_{false};
  static inline std::atomic<int64_t> balance_{0};
  static inline std::atomic<int64_t> peak_{0};
};

}  // namespace testutil
